// Prints a valid tarvolt instance of one of a few families, as test data or as the instances of
// a problem package:
//
//   tarvolt-gen --slices N --family FAMILY --seed SEED
//
// The same arguments give the same bytes with any compiler on any platform: the numbers come
// from splitmix64, written out here in 64-bit integer arithmetic, and are drawn in a fixed order
// with no floating point and nothing from <random>, whose distributions differ between standard
// libraries. Every instance passes the console program's checks of an input file.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "checker/explain.h"
#include "checker/file_writer.h"
#include "checker/problem.h"
#include "common/command_line.h"
#include "gen/binary_output.h"

namespace {

using tarvolt::MAX_SLICES;
using tarvolt::MAX_STRENGTH;
using tarvolt::MAX_WEIGHT;
using tarvolt::MIN_SLICES;

constexpr int DONE = 0;
constexpr int FAILED = 1;
constexpr std::size_t SHOWN_ARGUMENT_LIMIT = 100;

const tarvolt::Program PROGRAM = {
    "tarvolt-gen", "Usage: tarvolt-gen --slices N --family FAMILY --seed SEED\n",
    "Prints a valid tarvolt instance; the same arguments give the same bytes everywhere.\n"
    "  --slices N       the number of slices, 2 to 20\n"
    "  --family FAMILY  one of these:\n"
    "      tight   random weights; each strength is exactly the weight above the slice\n"
    "              at the start\n"
    "      ample   random weights; every slice bears all the others at once\n"
    "      random  random weights; each strength anywhere from the weight above the slice\n"
    "              at the start to the weight of all the others\n"
    "      chain   weights 1, 2, 4, ... from the top, each strength exactly the weight above\n"
    "              the slice: only lighter slices may rest on a slice (the seed is not used)\n"
    "      limits  the smallest and largest weights and strengths an instance may have, and\n"
    "              a bottom slice that bears the most it may (the seed is not used)\n"
    "  --seed SEED      a whole number from 0 to 18446744073709551615\n"
    "  -h, --help       print this help and exit\n"
    "  -V, --version    print the version and exit\n"
    "\n"
    "Exit status: 0 once the instance is written, 1 if it cannot be, 2 for wrong usage.\n"};

enum class Family { Tight, Ample, Random, Chain, Limits };

struct FamilyName {
    const char* name;
    Family family;
};

constexpr FamilyName FAMILIES[] = {
    {"tight", Family::Tight}, {"ample", Family::Ample},   {"random", Family::Random},
    {"chain", Family::Chain}, {"limits", Family::Limits},
};

// splitmix64 (Steele, Lea and Flood): every step is defined unsigned 64-bit arithmetic, so it
// gives the same numbers everywhere.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

    /// A number from `low` to `high`, both included (0 <= low <= high), each as likely.
    std::int32_t between(std::int32_t low, std::int32_t high) {
        const std::uint64_t range = static_cast<std::uint64_t>(high - low) + 1;
        // The first 2^64 mod range numbers would make the small results likelier; drawing
        // again in their place leaves a whole number of rounds of every result.
        const std::uint64_t unfair = (0 - range) % range;
        std::uint64_t drawn = next();
        while (drawn < unfair) drawn = next();
        return low + static_cast<std::int32_t>(drawn % range);
    }

private:
    std::uint64_t state_;
};

struct Options {
    std::int32_t slices = 0;
    const FamilyName* family = nullptr;
    std::uint64_t seed = 0;
    bool seed_given = false;
};

// Only decimal digits, up to `largest`; no sign, no space, nothing after them.
bool parse_whole(const char* text, std::uint64_t largest, std::uint64_t& value) {
    if (*text == '\0') return false;
    value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(*c - '0');
        if (value > (largest - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

std::string shown(const char* argument) {
    return '"' + tarvolt::printable(argument, SHOWN_ARGUMENT_LIMIT) + '"';
}

int usage_error(const std::string& message) {
    return tarvolt::usage_error(PROGRAM, message);
}

// Reads the arguments into `options`. Returns -1 to go on, else the exit status to end with.
int parse_arguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const bool slices = std::strcmp(option, "--slices") == 0;
        const bool family = std::strcmp(option, "--family") == 0;
        const bool seed = std::strcmp(option, "--seed") == 0;
        if (!slices && !family && !seed) return usage_error("unknown argument " + shown(option));
        if (i + 1 == argc) return usage_error(std::string(option) + " needs a value");
        if ((slices && options.slices != 0) || (family && options.family) ||
            (seed && options.seed_given)) {
            return usage_error(std::string(option) + " is given twice");
        }
        const char* value = argv[++i];
        if (slices) {
            std::uint64_t n = 0;
            if (!parse_whole(value, MAX_SLICES, n) || n < MIN_SLICES) {
                return usage_error("--slices must be a whole number from 2 to 20, not " +
                                   shown(value));
            }
            options.slices = static_cast<std::int32_t>(n);
        } else if (family) {
            for (const FamilyName& known : FAMILIES) {
                if (std::strcmp(value, known.name) == 0) options.family = &known;
            }
            if (!options.family) {
                return usage_error("there is no family " + shown(value) +
                                   ": choose tight, ample, random, chain or limits");
            }
        } else {
            if (!parse_whole(value, UINT64_MAX, options.seed)) {
                return usage_error(
                    "--seed must be a whole number from 0 to 18446744073709551615, not " +
                    shown(value));
            }
            options.seed_given = true;
        }
    }
    if (options.slices == 0) return usage_error("--slices is missing");
    if (!options.family) return usage_error("--family is missing");
    if (!options.seed_given) return usage_error("--seed is missing");
    return -1;
}

// Weights for the random families, from 1 to a bound the seed picks: small bounds give many
// equal weights. No bound is above the strength limit shared by N - 1 slices, so that any N - 1
// slices together, the most that can rest on one, stay within that limit.
void draw_weights(SplitMix64& random, tarvolt::Problem& instance) {
    const std::int32_t n = instance.slice_count;
    const std::int32_t largest = MAX_STRENGTH / (n - 1);
    const std::int32_t bounds[] = {10, 1'000, 100'000, largest};
    std::int32_t heaviest = bounds[random.between(0, 3)];
    if (heaviest > largest) heaviest = largest;
    for (std::int32_t i = 0; i < n; ++i) instance.weight[i] = random.between(1, heaviest);
}

tarvolt::Problem generate(const Options& options) {
    tarvolt::Problem instance{};
    const std::int32_t n = options.slices;
    instance.slice_count = n;
    SplitMix64 random(options.seed);

    switch (options.family->family) {
    case Family::Tight:
    case Family::Ample:
    case Family::Random:
        draw_weights(random, instance);
        break;
    case Family::Chain:
        // The bottom one of 20 slices weighs 2^19 = 524,288, far below the weight limit.
        for (std::int32_t i = 0; i < n; ++i) instance.weight[i] = std::int32_t{1} << i;
        break;
    case Family::Limits:
        // Slices of weight 1, but the one above the bottom slice makes the load on the bottom
        // slice the strength limit exactly; the bottom slice has the largest weight.
        for (std::int32_t i = 0; i < n - 2; ++i) instance.weight[i] = 1;
        instance.weight[n - 2] = MAX_STRENGTH - (n - 2);
        instance.weight[n - 1] = MAX_WEIGHT;
        break;
    }

    std::int32_t total = 0;
    for (std::int32_t i = 0; i < n; ++i) total += instance.weight[i];
    std::int32_t above = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t others = total - instance.weight[i];
        std::int32_t& strength = instance.strength[i];
        switch (options.family->family) {
        case Family::Tight:
        case Family::Chain:
            strength = above;
            break;
        case Family::Ample:
            strength = random.between(others, MAX_STRENGTH);
            break;
        case Family::Random:
            strength = random.between(above, others);
            break;
        case Family::Limits:
            strength = i == 0 ? 0 : MAX_STRENGTH;
            break;
        }
        above += instance.weight[i];
    }
    return instance;
}

}  // namespace

int main(int argc, char** argv) {
    tarvolt::make_binary(stdout);
    if (const auto status = tarvolt::answer_help_or_version(argc, argv, PROGRAM)) return *status;
    Options options;
    if (const int status = parse_arguments(argc, argv, options); status >= 0) return status;

    const tarvolt::Problem instance = generate(options);
    std::string text = std::to_string(instance.slice_count) + "\n";
    for (std::int32_t i = 0; i < instance.slice_count; ++i) {
        text +=
            std::to_string(instance.weight[i]) + " " + std::to_string(instance.strength[i]) + "\n";
    }
    // A reader that has gone or a size limit is a failure said, not the end of the program.
    tarvolt::StandardOutput out;
    out.write(text);
    if (const int failure = out.finish(); failure != 0) {
        std::fprintf(stderr, "tarvolt-gen: cannot write the instance: %s\n",
                     std::strerror(failure));
        return FAILED;
    }
    return DONE;
}

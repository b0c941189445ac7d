// An input validator for judge systems of the ICPC kind (Kattis problem packages, DOMjudge):
//
//   tarvolt-input-validator [flags] < instance.in
//
// It holds the instance to its one exact layout (N on the first line, a "weight strength" line
// per slice, plain decimal numbers, each line ended by one "\n", nothing after) and then to the
// console program's checks of the values. Exit status 42 accepts the instance, 43 rejects it
// with what and where on standard error, 1 is the validator's own trouble: the instance could
// not be read. Standard output stays empty. The flag `lenient` reads the instance as the console
// program does instead, white space and all; the other flags that judge systems pass are
// ignored.

#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "checker/explain.h"
#include "checker/help_asked.h"
#include "checker/problem.h"
#include "common/version.h"
#include "judges/strict_instance.h"

namespace {

constexpr int ACCEPTED = 42;
constexpr int REJECTED = 43;
// Anything else is a fault of the validator to the judge systems.
constexpr int NOT_VALIDATED = 1;

const char* const USAGE =
    "usage: tarvolt-input-validator [flags] < instance.in\n"
    "Checks the instance on standard input: N on the first line, then a line\n"
    "\"weight strength\" for each slice, plain decimal numbers without sign or\n"
    "leading zeros, each line ended by one line feed and nothing after the last;\n"
    "then every check that tarvolt-checker makes of an input file. Exit status 42\n"
    "if it passes, 43 with what and where on standard error if not, 1 if standard\n"
    "input cannot be read.\n"
    "  lenient    read the instance as tarvolt-checker reads an input file instead:\n"
    "             any white space between the numbers, signs and leading zeros\n";

bool has_flag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) return true;
    }
    return false;
}

bool asked_for_version(int argc, char** argv) {
    return argc >= 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0);
}

int unreadable(const tarvolt::FileTrouble& trouble) {
    std::fprintf(stderr, "Cannot read the instance on standard input: %s.\n",
                 tarvolt::trouble_words(trouble).system.c_str());
    return NOT_VALIDATED;
}

int lenient(const tarvolt::Source& input) {
    using namespace tarvolt;
    const InputCheck check = judge_instance(input);
    switch (check.fault) {
    case InputFault::None:
        return ACCEPTED;
    case InputFault::NoFile:
    case InputFault::Unreadable:
        return unreadable(check.file);
    case InputFault::SliceCount:
    case InputFault::NotInteger:
    case InputFault::TooFewPairs:
    case InputFault::TooManyPairs:
    case InputFault::WeightRange:
    case InputFault::StrengthRange:
    case InputFault::TooWeak:
        break;
    }
    std::fprintf(stderr, "%s\n", verdict_text(check).c_str());
    return REJECTED;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolt;
    // A judge passes flags, never a first argument of --help or --version: that is a person
    // asking, and gets the answer with nothing read.
    if (asked_for_help(argc, argv)) {
        std::fputs(USAGE, stdout);
        return NOT_VALIDATED;
    }
    if (asked_for_version(argc, argv)) {
        std::fputs("tarvolt-input-validator " TARVOLT_VERSION "\n", stdout);
        return NOT_VALIDATED;
    }
#ifdef _WIN32
    // Text mode would hide the carriage returns that the exact layout refuses.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    const Source input = Source::standard_input();
    if (!input.file()) return unreadable(input.trouble());
    if (has_flag(argc, argv, "lenient")) return lenient(input);

    const StrictCheck check = judge_strict_instance(input.file());
    switch (check.outcome) {
    case StrictOutcome::Valid:
        return ACCEPTED;
    case StrictOutcome::Invalid:
        break;
    case StrictOutcome::Unreadable:
        return unreadable({OpenFailure::None, true, check.error_number});
    }
    std::fprintf(stderr, "%s\n", check.message.c_str());
    return REJECTED;
}

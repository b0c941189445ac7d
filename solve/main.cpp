// Prints a solution of a tarvolt instance, such as the answer files of a problem package:
//
//   tarvolt-solve instance.in     (or "-" for standard input)
//   tarvolt-solve --shortest [--budget SECONDS] [--memory MIB] [--threads T] [--json] instance.in
//
// The instance gets the console program's checks; a faulty one gets the console's message on
// standard error and exit status 1. The solution is the classic recursion of 2^N - 1 moves, one
// "from to" line each. Every valid instance admits it: each location always holds slices in
// their starting order, so no slice ever bears more than the slices above it at the start.
//
// With --shortest it is the solution with the fewest moves that a search finds within its time
// and memory budgets (solve/shortest.h); the last line of standard error says its length, the
// best lower bound and what proved it, and whether it is proven the fewest (or --json says it
// as one object), and when the search ends without proof, exit status 3 says so too.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "checker/explain.h"
#include "checker/file_writer.h"
#include "checker/problem.h"
#include "common/command_line.h"
#include "solve/shortest.h"
#include "solve/workers.h"

namespace {

constexpr int SOLVED = 0;
constexpr int FAILED = 1;
/// --shortest: the search ended at its time or memory budget, without proof.
constexpr int NOT_PROVEN = 3;
constexpr double DEFAULT_BUDGET = 5;
// A longer budget is surely a mistake, and this one still fits the clock.
constexpr double MAX_BUDGET = 1'000'000;
constexpr long DEFAULT_MEMORY = 4096;
constexpr long MAX_MEMORY = 65'536;
constexpr long MAX_THREADS = 1024;

const tarvolt::Program PROGRAM = {
    "tarvolt-solve",
    "Usage: tarvolt-solve INSTANCE\n"
    "       tarvolt-solve --shortest [--budget SECONDS] [--memory MIB] [--threads T] [--json]\n"
    "                     INSTANCE\n",
    "Prints a solution of the tarvolt puzzle in INSTANCE (- for standard input), one\n"
    "\"from to\" line per move: the standard one of 2^N - 1 moves, or with --shortest one\n"
    "with the fewest moves that the search can find and prove.\n"
    "\n"
    "Options:\n"
    "  --shortest        search for the fewest moves; say on standard error whether proven\n"
    "  --budget SECONDS  end the search after this long (default 5)\n"
    "  --memory MIB      end the search when its tables would take more (default 4096)\n"
    "  --threads T       search on T threads (default: one per core); the answer is the same\n"
    "  --json            end standard error with a JSON object of what the search found\n"
    "  -h, --help        print this help and exit\n"
    "  -V, --version     print the version and exit\n"
    "  --                what follows is the file name, even if it starts with -\n"
    "\n"
    "Exit status: 0 written (and proven, with --shortest); 1 a faulty instance or a write\n"
    "that failed; 2 wrong usage; 3 written, but not proven the fewest.\n"};

// A million lines go out through one buffer of whole lines, not a call per line.
class MoveWriter {
public:
    void add(char from, char to) {
        if (used_ == sizeof buffer_) flush();
        buffer_[used_++] = from;
        buffer_[used_++] = ' ';
        buffer_[used_++] = to;
        buffer_[used_++] = '\n';
    }

    /// 0 once every move is written, else the errno of the first write that failed.
    int finish() {
        flush();
        return out_.finish();
    }

private:
    static constexpr std::size_t LINE_LENGTH = 4;

    void flush() {
        out_.write(std::string_view(buffer_, used_));
        used_ = 0;
    }

    char buffer_[LINE_LENGTH * 16'384];
    std::size_t used_ = 0;
    // A reader gone or a size limit is a failure it says, not the end of the program.
    tarvolt::StandardOutput out_;
};

// Moves the top `count` slices at `from` to `to`.
void move_slices(MoveWriter& out, std::int32_t count, char from, char to, char via) {
    if (count == 0) return;
    move_slices(out, count - 1, from, via, to);
    out.add(from, to);
    move_slices(out, count - 1, via, to, from);
}

struct Arguments {
    const char* instance = nullptr;
    bool shortest = false;
    std::optional<double> budget;
    std::optional<long> memory;
    std::optional<long> threads;
    bool json = false;
};

// Seconds as plain decimal digits with at most one point, from 0 to MAX_BUDGET.
std::optional<double> seconds_of(const char* text) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || std::strspn(text, "0123456789.") != length ||
        std::strchr(text, '.') != std::strrchr(text, '.') || std::strcmp(text, ".") == 0) {
        return std::nullopt;
    }
    const double seconds = std::strtod(text, nullptr);
    if (seconds > MAX_BUDGET) return std::nullopt;
    return seconds;
}

// A whole number as plain decimal digits, from 1 to `most`.
std::optional<long> whole_of(const char* text, long most) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 7 || std::strspn(text, "0123456789") != length) return std::nullopt;
    const long number = std::strtol(text, nullptr, 10);
    if (number < 1 || number > most) return std::nullopt;
    return number;
}

// MiB as plain decimal digits, from 1 to MAX_MEMORY.
std::optional<long> mebibytes_of(const char* text) {
    return whole_of(text, MAX_MEMORY);
}

// The value of the option `name` at argv[i], given as "NAME=VALUE" or as "NAME VALUE", which
// moves i on; nullptr if argv[i] is not that option or its value is missing.
const char* value_of(const char* name, int argc, char** argv, int& i) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argv[i], name, length) != 0) return nullptr;
    if (argv[i][length] == '=') return argv[i] + length + 1;
    if (argv[i][length] == '\0' && i + 1 < argc) return argv[++i];
    return nullptr;
}

// What is wrong with an option that read_arguments could not take.
std::string wrong_option(const char* argument, const Arguments& arguments) {
    const std::string shown = '"' + tarvolt::printable(argument, tarvolt::SHOWN_NAME_LIMIT) + '"';
    for (const auto& [name, given] : {std::pair{"--shortest", arguments.shortest},
                                      std::pair{"--budget", arguments.budget.has_value()},
                                      std::pair{"--memory", arguments.memory.has_value()},
                                      std::pair{"--threads", arguments.threads.has_value()},
                                      std::pair{"--json", arguments.json}}) {
        const std::size_t length = std::strlen(name);
        if (std::strncmp(argument, name, length) != 0) continue;
        if (argument[length] != '\0' && argument[length] != '=') break;
        return given ? std::string(name) + " is given twice" : shown + " needs a value";
    }
    return "unknown option " + shown;
}

// False when the arguments do not fit the usage, with what is wrong in `error`.
bool read_arguments(int argc, char** argv, Arguments& arguments, std::string& error) {
    bool names_only = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* value = nullptr;
        if (names_only || std::strncmp(argument, "--", 2) != 0) {
            if (arguments.instance != nullptr) {
                error = "one instance at a time";
                return false;
            }
            arguments.instance = argument;
        } else if (std::strcmp(argument, "--") == 0) {
            names_only = true;
        } else if (std::strcmp(argument, "--shortest") == 0 && !arguments.shortest) {
            arguments.shortest = true;
        } else if (std::strcmp(argument, "--json") == 0 && !arguments.json) {
            arguments.json = true;
        } else if (!arguments.budget && (value = value_of("--budget", argc, argv, i))) {
            arguments.budget = seconds_of(value);
            if (!arguments.budget) {
                error = "--budget takes seconds from 0 to 1000000, not \"" +
                        tarvolt::printable(value, tarvolt::SHOWN_NAME_LIMIT) + "\"";
                return false;
            }
        } else if (!arguments.memory && (value = value_of("--memory", argc, argv, i))) {
            arguments.memory = mebibytes_of(value);
            if (!arguments.memory) {
                error = "--memory takes MiB from 1 to 65536, not \"" +
                        tarvolt::printable(value, tarvolt::SHOWN_NAME_LIMIT) + "\"";
                return false;
            }
        } else if (!arguments.threads && (value = value_of("--threads", argc, argv, i))) {
            arguments.threads = whole_of(value, MAX_THREADS);
            if (!arguments.threads) {
                error = "--threads takes a number from 1 to 1024, not \"" +
                        tarvolt::printable(value, tarvolt::SHOWN_NAME_LIMIT) + "\"";
                return false;
            }
        } else {
            error = wrong_option(argument, arguments);
            return false;
        }
    }
    if (arguments.instance == nullptr) {
        error = "no instance";
        return false;
    }
    if (!arguments.shortest &&
        (arguments.budget || arguments.memory || arguments.threads || arguments.json)) {
        error = "--budget, --memory, --threads and --json are for --shortest";
        return false;
    }
    return true;
}

const char* method_name(tarvolt::BoundMethod method) {
    switch (method) {
    case tarvolt::BoundMethod::LastMoves:
        break;
    case tarvolt::BoundMethod::PatternDatabases:
        return "pattern databases";
    case tarvolt::BoundMethod::MirrorSearch:
        return "mirror search";
    case tarvolt::BoundMethod::BestFirst:
        return "best-first search";
    }
    return "last moves";
}

const char* end_name(tarvolt::SearchEnd end) {
    switch (end) {
    case tarvolt::SearchEnd::Proven:
        break;
    case tarvolt::SearchEnd::TimeBudget:
        return "time";
    case tarvolt::SearchEnd::StateLimit:
        return "memory";
    case tarvolt::SearchEnd::Refused:
        return "memory refused";
    }
    return "proven";
}

// The search's verdict on standard error, once the moves are written: one line, or with --json
// one object, of the length, the best bound and what proved it, and why the search ended.
int report(const tarvolt::ShortestResult& result, const Arguments& arguments, double budget,
           long memory, double seconds) {
    using tarvolt::SearchEnd;
    // A search whose solution the core refused proved the fewest for moves not printed.
    const bool proven = result.end == SearchEnd::Proven && result.length == result.lower_bound;
    const char* const end =
        result.end == SearchEnd::Proven && !proven ? "solution refused" : end_name(result.end);
    if (arguments.json) {
        std::fprintf(
            stderr,
            "{\"length\": %lld, \"bound\": %lld, \"bound_method\": \"%s\", \"proven\": %s, "
            "\"states\": %zu, \"seconds\": %.3f, \"peak_memory_bytes\": %zu, "
            "\"end\": \"%s\"}\n",
            static_cast<long long>(result.length), static_cast<long long>(result.lower_bound),
            method_name(result.bound_method), proven ? "true" : "false", result.states, seconds,
            result.peak_memory_bytes, end);
        return proven ? SOLVED : NOT_PROVEN;
    }
    if (proven) {
        std::fprintf(stderr, "tarvolt-solve: %lld moves, proven the fewest (bound: %s)\n",
                     static_cast<long long>(result.length), method_name(result.bound_method));
        return SOLVED;
    }
    std::fprintf(stderr,
                 "tarvolt-solve: %lld moves, not proven the fewest: every solution has at least "
                 "%lld moves (bound: %s); ",
                 static_cast<long long>(result.length), static_cast<long long>(result.lower_bound),
                 method_name(result.bound_method));
    if (result.end == SearchEnd::TimeBudget) {
        std::fprintf(stderr, "the search ended at its time budget of %g s\n", budget);
    } else if (result.end == SearchEnd::StateLimit) {
        std::fprintf(stderr, "the search ran out of memory at its budget of %ld MiB\n", memory);
    } else if (result.end == SearchEnd::Refused) {
        std::fprintf(stderr, "the search ran out of memory: the system refused it more\n");
    } else {
        std::fprintf(stderr, "the search's own solution was refused\n");
    }
    return NOT_PROVEN;
}

// What the search knows, on one line of a terminal that the next overwrites, once it has taken
// more than a second.
class ProgressLine {
public:
    ProgressLine() : shown_(tarvolt::errors_to_terminal()), started_(Clock::now()) {}

    void show(const tarvolt::Progress& progress) {
        const Clock::time_point now = Clock::now();
        if (!shown_ || now - started_ < std::chrono::seconds(1) ||
            now - last_ < std::chrono::milliseconds(200)) {
            return;
        }
        last_ = now;
        const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        char line[160];
        std::snprintf(line, sizeof line,
                      "tarvolt-solve: %lld moves, at least %lld; %zu arrangement%s; %s; %.0f s",
                      static_cast<long long>(progress.length),
                      static_cast<long long>(progress.bound), progress.states,
                      progress.states == 1 ? "" : "s", progress.phase, seconds);
        // A line that wrapped would leave its first row behind when the next one overwrites it.
        const int columns = tarvolt::error_terminal_columns();
        if (columns > 1 && std::strlen(line) >= static_cast<std::size_t>(columns)) {
            line[columns - 1] = '\0';
        }
        std::fprintf(stderr, "\r\033[K%s", line);
        std::fflush(stderr);
        written_ = true;
    }

    void erase() {
        if (written_) std::fprintf(stderr, "\r\033[K");
        written_ = false;
    }

    double seconds() const {
        return std::chrono::duration<double>(Clock::now() - started_).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    bool shown_;
    bool written_ = false;
    Clock::time_point started_;
    Clock::time_point last_;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolt;
    if (const auto status = answer_help_or_version(argc, argv, PROGRAM)) return *status;
    Arguments arguments;
    std::string wrong;
    if (!read_arguments(argc, argv, arguments, wrong)) return usage_error(PROGRAM, wrong);

    const char* const name = arguments.instance;
    const InputCheck check = judge_instance(Source::argument(name));
    if (check.fault == InputFault::NoFile) {
        std::fprintf(stderr, "%s\n", file_error(PROGRAM, name, check.file).c_str());
        return FAILED;
    }
    if (check.fault != InputFault::None) {
        const std::string why = reason(check, printable(name, SHOWN_NAME_LIMIT));
        std::fprintf(stderr, "%s\n", verdict_text(check).c_str());
        if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
        return FAILED;
    }

    ShortestResult result;
    const double budget = arguments.budget.value_or(DEFAULT_BUDGET);
    ProgressLine progress;
    if (arguments.shortest) {
        SearchOptions options;
        options.budget_seconds = budget;
        options.memory_bytes = static_cast<std::size_t>(arguments.memory.value_or(DEFAULT_MEMORY))
                               << 20;
        options.threads =
            arguments.threads ? static_cast<int>(*arguments.threads) : hardware_threads();
        options.progress = [&progress](const Progress& now) { progress.show(now); };
        const Problem instance = problem;
        result = search_shortest(instance, options);
        progress.erase();
        // Every solution is judged by the checker core before it is printed; one it refused
        // would be a fault of the search, and the standard solution is printed instead.
        if (!result.moves.empty() && !core_accepts(instance, result.moves)) {
            std::fprintf(stderr,
                         "tarvolt-solve: the search's solution was refused; the standard "
                         "one is printed instead\n");
            result.moves.clear();
            result.length = (std::int64_t{1} << instance.slice_count) - 1;
        }
        problem = instance;
    }

    // Standard output that is the instance itself would lose it.
    const std::string onto_instance =
        same_file_as_input("", {{std::strcmp(name, "-") == 0 ? "" : name, "the instance file"}});
    if (!onto_instance.empty()) {
        std::fprintf(stderr, "tarvolt-solve: cannot write the moves: %s\n", onto_instance.c_str());
        return FAILED;
    }
    // Its 64 KiB buffer stays off the stack.
    static MoveWriter out;
    if (result.moves.empty()) {
        move_slices(out, problem.slice_count, '1', '3', '2');
    } else {
        for (const Move move : result.moves) {
            out.add(static_cast<char>('1' + move.from), static_cast<char>('1' + move.to));
        }
    }
    if (const int error = out.finish(); error != 0) {
        std::fprintf(stderr, "tarvolt-solve: cannot write the moves: %s\n", std::strerror(error));
        return FAILED;
    }
    return arguments.shortest
               ? report(result, arguments, budget, arguments.memory.value_or(DEFAULT_MEMORY),
                        progress.seconds())
               : SOLVED;
}

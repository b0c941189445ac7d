#include "console/dialogue.h"

#include <cstdint>
#include <cstdio>

#include "checker/moves.h"
#include "checker/problem.h"
#include "checker/source.h"
#include "console/key_wait.h"
#include "console/longest_path.h"

namespace tarvolt {

namespace {

void prompt(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Reads the next file name and opens it: a name longer than any path names no file.
Source open_named_file(std::string& name) {
    if (read_file_name(name)) return Source::named(name);
    return Source::failed(OpenFailure::NotFound);
}

// A run up to its verdict: returns once the verdict is printed.
void judge() {
    std::string name;
    name.reserve(NAME_CAPACITY);

    prompt("Enter Input File Name: ");
    const Source input_file = open_named_file(name);
    // A source that did not open is judged without a read: the core's NoFile outcome, which the
    // console words as its "Does Not Exist" line.
    if (!input_file.file()) {
        print_fault(judge_instance(input_file), stdout);
        return;
    }
    if (!read_problem(input_file.file()) || !validate_problem()) return;

    prompt("Enter Output File Name: ");
    const Source output_file = open_named_file(name);
    // An empty line parts the dialogue from the verdict, whichever it is.
    std::fputs("\n", stdout);
    if (!output_file.file()) {
        print_fault(judge_moves(output_file), stdout);
        return;
    }

    std::int32_t move_count = 0;
    if (check_moves(output_file.file(), move_count)) {
        char success[MESSAGE_CAPACITY];
        format_success(move_count, success);
        std::printf("%s\n", success);
    }
}

}  // namespace

bool read_file_name(std::string& name) {
    name.clear();
    const std::size_t limit = longest_path();
    int c;
    while ((c = next_byte(stdin)) != EOF && c != '\n') {
        // One byte past the longest path is enough to know; the rest is never read, as a name
        // that names no file ends the run.
        if (name.size() > limit) return false;
        name.push_back(static_cast<char>(c));
    }
    if (c == '\n' && !name.empty() && name.back() == '\r') name.pop_back();
    return name.size() <= limit;
}

int run_checker() {
    judge();
    std::fputs("\nPress any key to continue ...\n", stdout);
    std::fflush(stdout);
    wait_for_key();
    return 0;
}

}  // namespace tarvolt

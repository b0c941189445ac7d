#include "console/dialogue.h"

#include <cstdint>
#include <cstdio>

#include "checker/moves.h"
#include "checker/problem.h"
#include "checker/text_file.h"
#include "console/key_wait.h"

namespace tarvolt {

namespace {

void prompt(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// A run up to its verdict: returns once the verdict is printed.
void judge() {
    std::string name;
    name.reserve(NAME_CAPACITY);

    prompt("Enter Input File Name: ");
    read_file_name(name);
    const TextFile input_file = open_text_file(name);
    if (!input_file) {
        print_fault(InputCheck{InputFault::NoFile}, stdout);
        return;
    }
    if (!read_problem(input_file.get()) || !validate_problem()) return;

    prompt("Enter Output File Name: ");
    read_file_name(name);
    const TextFile output_file = open_text_file(name);
    // An empty line parts the dialogue from the verdict, whichever it is.
    std::fputs("\n", stdout);
    if (!output_file) {
        MoveCheck no_file;
        no_file.fault = MoveFault::NoFile;
        print_fault(no_file, stdout);
        return;
    }

    std::int32_t move_count = 0;
    if (check_moves(output_file.get(), move_count)) {
        char success[MESSAGE_CAPACITY];
        format_success(move_count, success);
        std::printf("%s\n", success);
    }
}

}  // namespace

void read_file_name(std::string& name) {
    name.clear();
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') name.push_back(static_cast<char>(c));
    if (c == '\n' && !name.empty() && name.back() == '\r') name.pop_back();
}

int run_checker() {
    judge();
    std::fputs("\nPress any key to continue ...\n", stdout);
    std::fflush(stdout);
    wait_for_key();
    return 0;
}

}  // namespace tarvolt

#include "console/dialogue.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "checker/moves.h"
#include "checker/problem.h"
#include "console/key_wait.h"

namespace tarvolt {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void prompt(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Opens a file for reading in text mode. A name that holds a NUL byte cannot name a file,
// and a directory is not a file to judge, so both count as missing.
File open_for_reading(const std::string& name) {
    if (name.find('\0') != std::string::npos) return nullptr;
    File file(std::fopen(name.c_str(), "r"));
    std::error_code error;
    if (file && std::filesystem::is_directory(name, error)) return nullptr;
    return file;
}

// A run up to its verdict: returns once the verdict is printed.
void judge() {
    std::string name;
    name.reserve(NAME_CAPACITY);

    prompt("Enter Input File Name: ");
    read_file_name(name);
    const File input_file = open_for_reading(name);
    if (!input_file) {
        std::fputs("\nInput File Does Not Exist.\n", stdout);
        return;
    }
    if (!read_problem(input_file.get()) || !validate_problem()) return;

    prompt("Enter Output File Name: ");
    read_file_name(name);
    const File output_file = open_for_reading(name);
    if (!output_file) {
        std::fputs("\nOutput File Does Not Exist.\n", stdout);
        return;
    }
    std::fputs("\n", stdout);

    std::int32_t move_count = 0;
    if (check_moves(output_file.get(), move_count)) {
        std::printf("You have moved the tarvolt in a valid way using %d moves.\n", move_count);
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

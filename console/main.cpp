// The console program takes no arguments: it asks for the two file names. It answers --help
// and --version, and refuses anything else before it asks for anything.

#include <string>

#include "common/command_line.h"
#include "console/dialogue.h"

namespace {

const tarvolt::Program PROGRAM = {
    "tarvolt-checker", "Usage: tarvolt-checker\n",
    "Asks for the name of a tarvolt puzzle file and of a moves file, checks the puzzle,\n"
    "replays the moves and prints one verdict, then waits for a key.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "Exit status: 0 whatever the verdict; 2 for any argument other than these.\n"};

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = tarvolt::answer_help_or_version(argc, argv, PROGRAM)) return *status;
    if (argc > 1) {
        return tarvolt::usage_error(PROGRAM, "unexpected argument '" + std::string(argv[1]) + "'");
    }
    return tarvolt::run_checker();
}

#pragma once

// What every program that a judge system runs takes for a person asking for help.

#include <cstring>

namespace tarvolt {

/// Whether a person asked for help: "--help" or "-h" as the first argument, where a judge
/// system always puts a file or a flag of its own. The program then prints its usage on
/// standard output, reads nothing, and exits as its protocol has it exit for wrong arguments.
inline bool asked_for_help(int argc, const char* const* argv) {
    return argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

}  // namespace tarvolt

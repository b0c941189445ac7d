#pragma once

#include <string>
#include <vector>

#include "common/command_line.h"

namespace tarvolt {

/// What tarvolt-check was asked to do, once --help and --version have been answered.
struct Options {
    bool quiet = false;
    ColourChoice colour = ColourChoice::Auto;
    std::string instance;
    std::vector<std::string> moves_files;  ///< "-" is standard input
};

/// Reads the command line. On wrong usage returns false with what is wrong in `error`.
bool parse_options(int argc, const char* const* argv, Options& options, std::string& error);

}  // namespace tarvolt

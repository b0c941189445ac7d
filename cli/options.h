#pragma once

#include <string>
#include <vector>

namespace tarvolt {

/// What tarvolt-check was asked to do.
struct Options {
    bool help = false;
    bool version = false;
    bool quiet = false;
    std::string instance;
    std::vector<std::string> moves_files;  ///< "-" is standard input
};

/// Reads the command line. On wrong usage returns false with what is wrong in `error`.
bool parse_options(int argc, const char* const* argv, Options& options, std::string& error);

}  // namespace tarvolt

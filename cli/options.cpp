#include "cli/options.h"

#include <algorithm>
#include <string_view>

namespace tarvolt {

bool parse_options(int argc, const char* const* argv, Options& options, std::string& error) {
    std::vector<std::string> operands;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (options_ended || argument == "-" || argument.empty() || argument[0] != '-') {
            operands.emplace_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "-q" || argument == "--quiet") {
            options.quiet = true;
        } else if (argument == "--color") {
            options.colour = ColourChoice::Always;
        } else if (argument.substr(0, 8) == "--color=") {
            const std::optional<ColourChoice> choice = parse_colour_choice(argument.substr(8));
            if (!choice) {
                error = "--color takes auto, always or never, not '" +
                        std::string(argument.substr(8)) + "'";
                return false;
            }
            options.colour = *choice;
        } else {
            error = "unknown option '" + std::string(argument) + "'";
            return false;
        }
    }
    if (operands.size() < 2) {
        error = operands.empty() ? "no instance and no moves files" : "no moves files";
        return false;
    }
    options.instance = operands.front();
    options.moves_files.assign(operands.begin() + 1, operands.end());
    // The instance is read once and moves are read after it, so standard input can only ever
    // hold one moves file.
    if (options.instance == "-") {
        error = "the instance must be a named file, not standard input";
        return false;
    }
    if (std::count(options.moves_files.begin(), options.moves_files.end(), "-") > 1) {
        error = "standard input ('-') can be read only once";
        return false;
    }
    return true;
}

}  // namespace tarvolt

#include "common/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/terminal.h"
#include "common/version.h"

namespace tarvolt {

namespace {

int printed(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

std::optional<int> answer_help_or_version(int argc, const char* const* argv, const Program& program,
                                          bool short_options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        if (argument == "--help" || (short_options && argument == "-h")) {
            return printed(std::string(program.usage) + "\n" + program.help);
        }
        if (argument == "--version" || (short_options && argument == "-V")) {
            return printed(std::string(program.name) + " " TARVOLT_VERSION "\n");
        }
    }
    return std::nullopt;
}

int usage_error(const Program& program, std::string_view what) {
    std::fprintf(stderr, "%s: %.*s\n%sTry '%s --help' for more.\n", program.name,
                 static_cast<int>(what.size()), what.data(), program.usage, program.name);
    return 2;
}

std::string file_error(const Program& program, std::string_view file, const FileTrouble& trouble) {
    return std::string(program.name) + ": " + std::string(file) + ": " +
           trouble_words(trouble).system;
}

std::optional<ColourChoice> parse_colour_choice(std::string_view when) {
    if (when == "auto") return ColourChoice::Auto;
    if (when == "always") return ColourChoice::Always;
    if (when == "never") return ColourChoice::Never;
    return std::nullopt;
}

bool colour_wanted(ColourChoice choice) {
    switch (choice) {
    case ColourChoice::Always:
        return true;
    case ColourChoice::Never:
        return false;
    case ColourChoice::Auto:
        break;
    }
    const char* no_color = std::getenv("NO_COLOR");
    if (no_color != nullptr && *no_color != '\0') return false;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
    return colour_terminal();
}

}  // namespace tarvolt

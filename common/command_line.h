#pragma once

// What every program that a person runs answers in the same way: --help and --version, wrong
// usage, a file it cannot use, and whether to colour its output.

#include <optional>
#include <string>
#include <string_view>

#include "checker/source.h"

namespace tarvolt {

/// A program's name and words for its command line.
struct Program {
    const char* name;
    /// One or more lines, each ending in a line end, starting "Usage: ".
    const char* usage;
    /// What follows the usage in --help, each line ending in a line end.
    const char* help;
};

/// If the arguments hold --help or --version (-h or -V where `short_options`), before any
/// "--", prints the usage and help, or the name and version, on standard output and returns
/// the exit status: 0, or 1 if standard output could not take it. Nothing otherwise: the
/// program goes on and reads no standard input before this has answered.
std::optional<int> answer_help_or_version(int argc, const char* const* argv, const Program& program,
                                          bool short_options = true);

/// Wrong usage: "NAME: WHAT", the usage and where to find more, on standard error. Returns the
/// exit status for it, 2.
int usage_error(const Program& program, std::string_view what);

/// "NAME: FILE: REASON" for a file that could not be opened or read, in the system's own words.
std::string file_error(const Program& program, std::string_view file, const FileTrouble& trouble);

/// How --color=WHEN asks for colour.
enum class ColourChoice {
    Auto,  ///< on a terminal whose TERM is not "dumb", unless NO_COLOR is set and not empty
    Always,
    Never,
};

/// Reads WHEN of --color=WHEN: "auto", "always" or "never". Nothing for any other word.
std::optional<ColourChoice> parse_colour_choice(std::string_view when);

/// Whether standard output gets colour.
bool colour_wanted(ColourChoice choice);

}  // namespace tarvolt

// tarvolt-check: judges moves files against one instance, as the console program reads and
// judges them, and says for each file why it is rejected. Made for people and for scripts:
//
//   tarvolt-check [options] INSTANCE MOVES...

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"
#include "cli/drawing.h"
#include "cli/options.h"
#include "common/command_line.h"

namespace {

using namespace tarvolt;

constexpr int ALL_ACCEPTED = 0;
constexpr int SOME_REJECTED = 1;
constexpr int CANNOT_JUDGE = 2;

const Program PROGRAM = {
    "tarvolt-check", "Usage: tarvolt-check [options] INSTANCE MOVES...\n",
    "Checks each MOVES file against the tarvolt puzzle in INSTANCE, reading and judging it as\n"
    "tarvolt-checker does, and prints FILE: VERDICT for each. A rejected file is followed by\n"
    "why, and by the three locations as they stood at the fault. A MOVES of - is standard\n"
    "input.\n"
    "\n"
    "Options:\n"
    "  -q, --quiet         print only the FILE: VERDICT lines\n"
    "  --color[=WHEN]      colour the verdicts: auto (the default), always or never\n"
    "  -h, --help          print this help and exit\n"
    "  -V, --version       print the version and exit\n"
    "  --                  what follows are file names, even if they start with -\n"
    "\n"
    "Exit status:\n"
    "  0  every moves file is accepted\n"
    "  1  some moves file is rejected\n"
    "  2  wrong usage, an instance that is missing or fails its checks, or a moves file that\n"
    "     cannot be read\n"
    "\n"
    "With --color=auto, verdicts are coloured on a terminal whose TERM is not dumb, unless the\n"
    "NO_COLOR environment variable is set and not empty.\n"};

constexpr const char* INDENT = "  ";

// A name as typed, except that control characters are shown as \xHH, so that each file's
// verdict stays on one line of its own.
std::string shown_name(const std::string& name) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (const char byte : name) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == 0x7f) {
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0xf];
        } else {
            shown += byte;
        }
    }
    return shown;
}

std::string indented(const std::string& text) {
    std::string lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines += INDENT + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return lines;
}

struct Tally {
    int accepted = 0;
    int rejected = 0;
    int unread = 0;
};

void report(const std::string& name, const MoveCheck& check, const Options& options, bool colour,
            Tally& tally) {
    const bool accepted = check.fault == MoveFault::None;
    const bool unread = !moves_were_read(check);
    ++(accepted ? tally.accepted : unread ? tally.unread : tally.rejected);

    const std::string shown = shown_name(name);
    std::string text = shown + ": ";
    const std::string verdict = verdict_text(check);
    if (colour) {
        text += (accepted ? "\x1b[32m" : "\x1b[31m") + verdict + "\x1b[0m";
    } else {
        text += verdict;
    }
    text += "\n";
    if (!options.quiet && !accepted) {
        text += indented(reason(check, shown));
        if (!unread) text += draw_locations(check, INDENT);
    }
    std::fputs(text.c_str(), stdout);
}

std::string count(int files, const char* what) {
    return std::to_string(files) + " " + what;
}

// A verdict that could not be written must not pass for one that was.
int ending(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("tarvolt-check: cannot write the verdicts to standard output\n", stderr);
        return CANNOT_JUDGE;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = answer_help_or_version(argc, argv, PROGRAM)) {
        return *status == 0 ? ALL_ACCEPTED : CANNOT_JUDGE;
    }
    Options options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) return usage_error(PROGRAM, error);

    const InputCheck input = judge_instance(Source::named(options.instance));
    if (input.fault != InputFault::None) {
        const std::string shown = shown_name(options.instance);
        std::fprintf(stderr, "tarvolt-check: %s: %s\n", shown.c_str(), verdict_text(input).c_str());
        const std::string why = reason(input, shown);
        if (!why.empty()) std::fprintf(stderr, "%s", indented(why).c_str());
        return CANNOT_JUDGE;
    }

    const bool colour = colour_wanted(options.colour);
    Tally tally;
    for (const std::string& name : options.moves_files) {
        report(name, judge_moves(Source::argument(name)), options, colour, tally);
    }

    if (!options.quiet && options.moves_files.size() > 1) {
        std::string summary = count(static_cast<int>(options.moves_files.size()), "files") + ": " +
                              count(tally.accepted, "accepted") + ", " +
                              count(tally.rejected, "rejected");
        if (tally.unread > 0) summary += ", " + count(tally.unread, "not read");
        std::fputs((summary + ".\n").c_str(), stdout);
    }
    if (tally.unread > 0) return ending(CANNOT_JUDGE);
    return ending(tally.rejected > 0 ? SOME_REJECTED : ALL_ACCEPTED);
}

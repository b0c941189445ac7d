// Writes a page that plays a moves file in a browser on the checker's own verdict:
//
//   tarvolt-replay INSTANCE MOVES -o PAGE
//
// Either file may be "-", standard input, and PAGE may be "-", standard output. Exit status 0
// once the page is written, whatever the verdict on the moves; 2 when there is no page: wrong
// arguments, an instance that fails its checks, moves that cannot be opened or read, or a page
// that cannot be written. The reason goes to standard error.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checker/explain.h"
#include "checker/file_writer.h"
#include "checker/moves.h"
#include "checker/problem.h"
#include "common/command_line.h"
#include "replay/page.h"
#include "replay/recording.h"

namespace {

using namespace tarvolt;

constexpr int NO_PAGE = 2;

const Program PROGRAM = {
    "tarvolt-replay", "Usage: tarvolt-replay INSTANCE MOVES -o PAGE\n",
    "Checks MOVES against the tarvolt puzzle in INSTANCE as tarvolt-checker does and writes\n"
    "PAGE, one HTML file that plays the moves in a browser, opening at the fault. INSTANCE or\n"
    "MOVES may be - for standard input, PAGE - for standard output.\n"
    "\n"
    "Options:\n"
    "  -o PAGE        the page to write\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "Exit status: 0 once the page is written, whatever the verdict; 2 for no page.\n"};

int refuse(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return NO_PAGE;
}

bool is_standard_stream(const char* name) {
    return std::string_view(name) == "-";
}

// The files the page is made from, which it must never take the place of, however named.
std::vector<InputFile> page_sources(const char* const (&files)[2]) {
    std::vector<InputFile> sources;
    for (const auto& [name, called] :
         {std::pair{files[0], "the instance file"}, std::pair{files[1], "the moves file"}}) {
        sources.push_back({is_standard_stream(name) ? "" : name, called});
    }
    return sources;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = answer_help_or_version(argc, argv, PROGRAM)) return *status;
    const char* files[2] = {nullptr, nullptr};
    int file_count = 0;
    const char* page_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-o") {
            if (i + 1 == argc) return usage_error(PROGRAM, "-o needs the page to write");
            if (page_path) return usage_error(PROGRAM, "one page at a time");
            page_path = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usage_error(PROGRAM, "unknown option '" + std::string(argument) + "'");
        } else if (file_count < 2) {
            files[file_count++] = argv[i];
        } else {
            return usage_error(PROGRAM, "more than two files");
        }
    }
    if (file_count != 2) return usage_error(PROGRAM, "an instance and a moves file, please");
    if (!page_path) return usage_error(PROGRAM, "no page named: -o PAGE");
    if (is_standard_stream(files[0]) && is_standard_stream(files[1])) {
        return usage_error(PROGRAM, "standard input ('-') can be read only once");
    }

    // Refused before anything is read, and again when it is written.
    const std::vector<InputFile> sources = page_sources(files);
    const std::string shown_page =
        is_standard_stream(page_path) ? "the page to standard output" : page_path;
    const std::string unfit =
        same_file_as_input(is_standard_stream(page_path) ? "" : page_path, sources);
    if (!unfit.empty()) {
        return refuse(std::string(PROGRAM.name) + ": cannot write " + shown_page + ": " + unfit);
    }

    const InputCheck input = judge_instance(Source::argument(files[0]));
    if (input.fault == InputFault::NoFile) {
        return refuse(file_error(PROGRAM, files[0], input.file));
    }
    if (input.fault != InputFault::None) {
        const std::string why = reason(input, printable(files[0], SHOWN_NAME_LIMIT));
        return refuse(verdict_text(input) + (why.empty() ? "" : "\n" + why));
    }

    Recording recording;
    const MoveCheck check = judge_moves(Source::argument(files[1]), recording);
    if (check.fault == MoveFault::NoFile) {
        return refuse(file_error(PROGRAM, files[1], check.file));
    }
    // Moves that could not be read have no verdict to show.
    if (!moves_were_read(check)) {
        return refuse(verdict_text(check) + "\n" +
                      reason(check, printable(files[1], SHOWN_NAME_LIMIT)));
    }

    const std::string page = render_page(files[0], files[1], recording, check);
    if (is_standard_stream(page_path)) {
        StandardOutput out;
        out.write(page);
        if (const int failure = out.finish(); failure != 0) {
            return refuse(std::string(PROGRAM.name) + ": cannot write " + shown_page + ": " +
                          std::strerror(failure));
        }
        return 0;
    }
    std::string error;
    if (!write_whole_file(page_path, page, error, Keeping::Kept, sources)) {
        return refuse(std::string(PROGRAM.name) + ": " + error);
    }
    return 0;
}

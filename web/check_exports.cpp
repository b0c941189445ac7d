// What the checking page calls in the core. The page's worker serves each file through a file
// descriptor, read as the core asks for it, so the check is the console's own, read loop and
// all; these functions only hand the page the words and the replay page that it shows.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"
#include "checker/text_file.h"
#include "replay/page.h"
#include "replay/recording.h"

namespace {

using namespace tarvolt;

// What the last check found, kept until the next one so that the page can read it.
std::string verdict;
std::string explanation;
std::string replay_page;

void check(int instance_fd, int moves_fd, std::string_view instance_name,
           std::string_view moves_name) {
    verdict.clear();
    explanation.clear();
    replay_page.clear();

    // A file that the browser could not read at all has a negative descriptor, which to the
    // console is a file it cannot open.
    const InputCheck input = judge_instance(Source::descriptor(instance_fd));
    if (input.fault != InputFault::None) {
        verdict = verdict_text(input);
        explanation = reason(input, printable(instance_name, SHOWN_NAME_LIMIT));
        return;
    }

    Recording recording;
    const MoveCheck moves = judge_moves(Source::descriptor(moves_fd), recording);
    verdict = verdict_text(moves);
    explanation = reason(moves, printable(moves_name, SHOWN_NAME_LIMIT));
    // Moves that could not be opened or read have no verdict on them to replay.
    if (moves_were_read(moves)) {
        replay_page =
            render_page(std::string(instance_name), std::string(moves_name), recording, moves);
    }
}

}  // namespace

extern "C" {

__attribute__((export_name("tv_alloc"))) void* tv_alloc(std::size_t size) {
    return std::malloc(size);
}

__attribute__((export_name("tv_free"))) void tv_free(void* pointer) {
    std::free(pointer);
}

/// Checks the instance served on `instance_fd` and the moves on `moves_fd` as the console does;
/// a negative descriptor is a file the browser could not read. The names are the files' own,
/// UTF-8, for the explanation and the replay page.
__attribute__((export_name("tv_check"))) void tv_check(int instance_fd, int moves_fd,
                                                       const char* instance_name,
                                                       std::size_t instance_name_length,
                                                       const char* moves_name,
                                                       std::size_t moves_name_length) {
    check(instance_fd, moves_fd, {instance_name, instance_name_length},
          {moves_name, moves_name_length});
}

/// The console's verdict line on the last check, with no line end.
__attribute__((export_name("tv_verdict"))) const char* tv_verdict() {
    return verdict.c_str();
}

/// Why, as tarvolt-check says it; "" for a pass and for faults whose verdict says all.
__attribute__((export_name("tv_explanation"))) const char* tv_explanation() {
    return explanation.c_str();
}

/// The replay page of the last check's moves; "" when the moves were not judged.
__attribute__((export_name("tv_replay_page"))) const char* tv_replay_page() {
    return replay_page.c_str();
}

}  // extern "C"

// What the checking page calls in the core. The page's worker serves each file through a file
// descriptor, read as the core asks for it, so the check is the console's own, read loop and
// all; these functions only hand the page the words and the replay page that it shows.

#include <cerrno>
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

constexpr std::size_t SHOWN_NAME_LIMIT = 200;

// What the last check found, kept until the next one so that the page can read it.
std::string verdict;
std::string explanation;
std::string replay_page;

// The descriptor the page gives for a file that was not there when it was read (deleted or
// renamed after it was chosen); any other negative one is a file the browser could not read.
constexpr int MISSING_FD = -2;

// A file that the browser could not read at all is, to the console, a file it cannot open.
TextFile open_descriptor(int fd, OpenFailure& failure, int& error_number) {
    TextFile file;
    if (fd >= 0) file.reset(fdopen(fd, "r"));
    if (!file) {
        failure = fd == MISSING_FD ? OpenFailure::NotFound : OpenFailure::OtherError;
        error_number = fd >= 0 ? errno : fd == MISSING_FD ? ENOENT : EIO;
    }
    return file;
}

// Judges the instance alone, as the console does before it asks for the moves; on a fault the
// verdict and the explanation say it.
bool judge_input(int instance_fd, std::string_view instance_name) {
    InputCheck input;
    {
        const TextFile file = open_descriptor(instance_fd, input.opening, input.open_error);
        if (file) {
            input = judge_instance(file.get());
        } else {
            input.fault = InputFault::NoFile;
        }
    }
    if (input.fault == InputFault::None) return true;
    verdict = verdict_text(input);
    explanation = reason(input, printable(instance_name, SHOWN_NAME_LIMIT));
    return false;
}

void check(int instance_fd, int moves_fd, std::string_view instance_name,
           std::string_view moves_name) {
    verdict.clear();
    explanation.clear();
    replay_page.clear();
    if (!judge_input(instance_fd, instance_name)) return;

    MoveCheck moves;
    Recording recording;
    {
        const TextFile file = open_descriptor(moves_fd, moves.opening, moves.open_error);
        if (file) {
            moves = judge_moves(file.get(), recording);
        } else {
            moves.fault = MoveFault::NoFile;
        }
    }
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
/// a negative descriptor is a file the browser could not read, -2 one that was not there. The names
/// are the files' own, UTF-8, for the explanation and the replay page.
__attribute__((export_name("tv_check"))) void tv_check(int instance_fd, int moves_fd,
                                                       const char* instance_name,
                                                       std::size_t instance_name_length,
                                                       const char* moves_name,
                                                       std::size_t moves_name_length) {
    check(instance_fd, moves_fd, {instance_name, instance_name_length},
          {moves_name, moves_name_length});
}

/// Checks the instance served on `instance_fd` alone, before any moves file is chosen: its
/// slice count when it passes, else 0, with the verdict and the explanation of its fault.
__attribute__((export_name("tv_check_instance"))) int tv_check_instance(
    int instance_fd, const char* instance_name, std::size_t instance_name_length) {
    verdict.clear();
    explanation.clear();
    replay_page.clear();
    if (!judge_input(instance_fd, {instance_name, instance_name_length})) return 0;
    return problem.slice_count;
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

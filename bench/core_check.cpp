// The checking page's work on one pair of files, done natively in this process, for
// bench/web_bench.py to set the WebAssembly core against:
//
//   core_check INSTANCE MOVES [RUNS]
//
// Three kinds of run, taking turns, the best of RUNS (default 10) of each printed in
// milliseconds, one "kind time" line each:
//   check  the moves judged as checker_bench times them: the instance read once beforehand, no
//          listener;
//   judge  the instance and the moves judged with the recording that the page keeps: the part
//          of the page's check that reads the files;
//   page   all that the page's core call does: judge, word the verdict and render the replay
//          page.
// Then "verdict" and the verdict line. The files are read from disk, through the page cache.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"
#include "checker/source.h"
#include "replay/page.h"
#include "replay/recording.h"

namespace {

using namespace tarvolt;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* instance_path = nullptr;
const char* moves_path = nullptr;

// The page's sources are descriptors; these files are named, which comes to the same reading.
Source open_or_die(const char* path) {
    Source source = Source::named(path);
    if (!source.file()) {
        std::fprintf(stderr, "cannot open %s\n", path);
        std::exit(1);
    }
    return source;
}

// What the result is kept in, so that the work cannot be optimised away.
volatile std::size_t kept = 0;

void run_check() {
    const MoveCheck moves = judge_moves(open_or_die(moves_path));
    kept = kept + static_cast<std::size_t>(moves.moves_made);
}

// The page's check is the judging, with the recording, and then the words and the replay page.
std::string run_judge(bool render) {
    const InputCheck input = judge_instance(open_or_die(instance_path));
    if (input.fault != InputFault::None) return verdict_text(input);
    // The page knows the files by their names alone.
    const std::string instance_name = fs::path(instance_path).filename().string();
    const std::string moves_name = fs::path(moves_path).filename().string();
    Recording recording;
    const MoveCheck moves = judge_moves(open_or_die(moves_path), recording);
    kept = kept + recording.packed_moves().size();
    if (!render) return "";
    const std::string verdict = verdict_text(moves);
    kept = kept + reason(moves, printable(moves_name, SHOWN_NAME_LIMIT)).size();
    kept = kept + render_page(instance_name, moves_name, recording, moves).size();
    return verdict;
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: core_check INSTANCE MOVES [RUNS]\n");
        return 2;
    }
    instance_path = argv[1];
    moves_path = argv[2];
    const int runs = argc == 4 ? std::atoi(argv[3]) : 10;
    if (runs < 1) {
        std::fprintf(stderr, "RUNS must be a positive number\n");
        return 2;
    }

    const InputCheck input = judge_instance(open_or_die(instance_path));
    if (input.fault != InputFault::None) {
        std::fprintf(stderr, "the instance fails its checks: %s\n", verdict_text(input).c_str());
        return 1;
    }
    const std::string verdict = run_judge(true);
    double best[3] = {0, 0, 0};
    for (int i = 0; i < runs; ++i) {
        for (int kind = 0; kind < 3; ++kind) {
            const Clock::time_point start = Clock::now();
            if (kind == 0) {
                run_check();
            } else {
                run_judge(kind == 2);
            }
            const double time = milliseconds(Clock::now() - start);
            if (i == 0 || time < best[kind]) best[kind] = time;
        }
    }
    std::printf("check %.3f\njudge %.3f\npage %.3f\nverdict %s\n", best[0], best[1], best[2],
                verdict.c_str());
    return 0;
}

// A checker for judge systems that call checkers the testlib way (Polygon, Codeforces and
// their kin):
//
//   tarvolt-testlib-checker instance.in moves.out answer [report] [--testset X] [--group Y]
//
// The answer file is not read and need not exist. Exit status 0 accepts, 1 is a wrong answer,
// 2 a presentation error (moves that are not pairs of integers, or no moves file), 3 a judge
// failure. One line on standard error, starting with the verdict word, says which and why;
// the same line goes to the report file when one is named.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"

namespace {

struct Outcome {
    const char* word;
    int status;
};
constexpr Outcome OK{"ok", 0};
constexpr Outcome WRONG_ANSWER{"wrong answer", 1};
constexpr Outcome PRESENTATION_ERROR{"wrong output format", 2};
constexpr Outcome FAIL{"FAIL", 3};

// The explanation's lines, joined so that the verdict stays one line.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

int conclude(const Outcome& outcome, const std::string& text, const char* report) {
    const std::string line = std::string(outcome.word) + " " + one_line(text) + "\n";
    std::fputs(line.c_str(), stderr);
    if (report) {
        std::FILE* file = std::fopen(report, "w");
        const bool written = file && std::fputs(line.c_str(), file) >= 0;
        if ((file && std::fclose(file) != 0) || !written) {
            std::fprintf(stderr, "FAIL cannot write the report file %s\n", report);
            return FAIL.status;
        }
    }
    return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolt;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--testset") == 0 || std::strcmp(argv[i], "--group") == 0) {
            ++i;  // and its value
        } else {
            files.push_back(argv[i]);
        }
    }
    const char* report = files.size() == 4 ? files[3] : nullptr;
    if (files.size() < 3 || files.size() > 4) {
        return conclude(
            FAIL, "usage: tarvolt-testlib-checker instance.in moves.out answer [report]", nullptr);
    }

    std::FILE* instance = std::fopen(files[0], "r");
    if (!instance) {
        return conclude(FAIL, std::string("cannot open the instance file ") + files[0], report);
    }
    InputCheck input = judge_input_file(instance);
    std::fclose(instance);
    if (input.fault == InputFault::None) input = judge_problem();
    if (input.fault != InputFault::None) {
        return conclude(FAIL, "the instance file fails its checks. " + verdict_text(input), report);
    }

    std::FILE* output = std::fopen(files[1], "r");
    if (!output) {
        return conclude(PRESENTATION_ERROR,
                        std::string("Output File Does Not Exist. Cannot open ") + files[1] + ".",
                        report);
    }
    const MoveCheck moves = judge_moves(output);
    std::fclose(output);
    switch (moves.fault) {
    case MoveFault::None:
        return conclude(OK, std::to_string(moves.move_count) + " moves", report);
    case MoveFault::Unreadable:
        return conclude(FAIL, "the moves file could not be read", report);
    case MoveFault::NotAPair:
        return conclude(PRESENTATION_ERROR, verdict_text(moves) + " " + explain(moves), report);
    default:
        return conclude(WRONG_ANSWER, verdict_text(moves) + " " + explain(moves), report);
    }
}

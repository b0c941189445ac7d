// An output validator for judge systems of the ICPC kind (Kattis problem packages, DOMjudge):
//
//   tarvolt-validator instance.in answer_file feedback_dir [extra args] < solver_moves
//
// The answer file is not read. Exit status 42 accepts the moves, 43 rejects them, and 1 says
// the judge's side is at fault (the arguments, or an instance that fails its checks). The
// verdict goes to feedback_dir/judgemessage.txt; standard output stays empty.

#include <cstdio>
#include <string>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"

namespace {

constexpr int ACCEPTED = 42;
constexpr int WRONG_ANSWER = 43;
constexpr int JUDGE_ERROR = 1;

std::string in_folder(std::string folder, const char* name) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + name;
}

// Writes the verdict for the judge and returns `status`, or the judge error status if the
// message cannot be written, since a verdict nobody can read must not count.
int conclude(const std::string& feedback_dir, const std::string& message, int status) {
    const std::string path = in_folder(feedback_dir, "judgemessage.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    const bool written = file && std::fputs((message + "\n").c_str(), file) >= 0;
    if (file && std::fclose(file) != 0) return JUDGE_ERROR;
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return JUDGE_ERROR;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolt;
    if (argc < 4) {
        std::fputs("usage: tarvolt-validator instance.in answer_file feedback_dir < moves\n",
                   stderr);
        return JUDGE_ERROR;
    }
    const std::string feedback_dir = argv[3];

    std::FILE* instance = std::fopen(argv[1], "r");
    if (!instance) {
        return conclude(feedback_dir,
                        std::string("Judge error: cannot open the instance file ") + argv[1] + ".",
                        JUDGE_ERROR);
    }
    InputCheck input = judge_input_file(instance);
    std::fclose(instance);
    if (input.fault == InputFault::None) input = judge_problem();
    if (input.fault != InputFault::None) {
        return conclude(feedback_dir,
                        "Judge error: the instance file fails its checks. " + verdict_text(input),
                        JUDGE_ERROR);
    }

    const MoveCheck moves = judge_moves(stdin);
    switch (moves.fault) {
    case MoveFault::None:
        return conclude(feedback_dir, verdict_text(moves), ACCEPTED);
    case MoveFault::Unreadable:
        return conclude(feedback_dir, "Judge error: the solver's moves could not be read.",
                        JUDGE_ERROR);
    default:
        return conclude(feedback_dir, verdict_text(moves) + "\n" + explain(moves), WRONG_ANSWER);
    }
}

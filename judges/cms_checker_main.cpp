// A checker for CMS, which runs its checker manager as
//
//   tarvolt-cms-checker input correct_output contestant_output
//
// The correct output is not read. Standard output gets the score, 1.0 for accepted moves and
// 0.0 otherwise; standard error one line, translate:success or the verdict and why. Both exit
// with status 0. A fault on the judge's side (the arguments, an instance that fails its checks,
// moves that cannot be read) exits with status 1 and the reason on standard error, which CMS
// reports as a failure of the checker.

#include <cstdio>
#include <string>

#include "judges/front_end.h"

namespace {

constexpr int JUDGED = 0;
constexpr int JUDGE_ERROR = 1;

int judge_error(const std::string& reason) {
    std::fprintf(stderr, "Judge error: %s\n", reason.c_str());
    return JUDGE_ERROR;
}

// The score first: if CMS cannot have it, the verdict must not stand.
int conclude(const char* score, const std::string& message) {
    if (std::fputs(score, stdout) < 0 || std::fflush(stdout) != 0) {
        return judge_error("cannot write the score on standard output.");
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    return JUDGED;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolt;
    if (argc != 4) {
        std::fputs("usage: tarvolt-cms-checker input correct_output contestant_output\n", stderr);
        return JUDGE_ERROR;
    }
    std::string trouble;
    if (!load_instance(argv[1], trouble)) return judge_error(trouble);

    const MoveCheck moves = judge_moves_file(argv[3]);
    const std::string message = one_line(explained(moves, argv[3]));
    switch (verdict_of(moves)) {
    case Verdict::Accepted:
        return conclude("1.0\n", "translate:success");
    case Verdict::JudgeError:
        return judge_error(message);
    case Verdict::WrongAnswer:
    case Verdict::PresentationError:
        break;
    }
    return conclude("0.0\n", message);
}

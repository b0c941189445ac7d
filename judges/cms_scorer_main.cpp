// A scorer for CMS, for the puzzle run as an optimisation problem:
//
//   tarvolt-cms-scorer input correct_output contestant_output [ignored]
//
// The correct output holds the setter's solution of R moves. Accepted moves, M of them, score
// min(1, R/M) on standard output, with translate:success on standard error when M is R, and
// otherwise how the moves compare with the answer's. Rejected moves score 0.0 with the verdict
// and why, as tarvolt-cms-checker gives them. A correct output that is missing, unreadable or not
// an accepted solution exits with status 1, as does every other fault on the judge's side.

#include "judges/cms_protocol.h"

int main(int argc, char** argv) {
    return tarvolt::run_cms(argc, argv, tarvolt::Task::Score);
}

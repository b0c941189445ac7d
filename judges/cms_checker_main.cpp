// A checker for CMS, which runs its checker manager as
//
//   tarvolt-cms-checker input correct_output contestant_output [ignored]
//
// The correct output is not read, nor a fourth argument, which CMS passes in some task types.
// Standard output gets the score, 1.0 for accepted moves and 0.0 otherwise; standard error one
// line, translate:success or the verdict and why. Both exit with status 0. A fault on the
// judge's side (the arguments, an instance that fails its checks, moves that cannot be read)
// exits with status 1 and the reason on standard error, which CMS reports as a failure of the
// checker.

#include "judges/cms_protocol.h"

int main(int argc, char** argv) {
    return tarvolt::run_cms(argc, argv, tarvolt::Task::Check);
}

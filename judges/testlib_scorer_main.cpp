// A scorer for judge systems that call checkers the testlib way (Polygon, Codeforces and their
// kin), for the puzzle run as an optimisation problem:
//
//   tarvolt-testlib-scorer [--testset X] [--group Y] instance.in moves.out answer
//                          [report [-appes|-APPES]]
//
// The answer file holds the setter's solution of R moves. Accepted moves, M of them, get
// testlib's points verdict, min(1, R/M): exit status 7 and "points X message". Rejected moves
// get the testlib checker's verdict, and an answer that is missing, unreadable or not an
// accepted solution is a judge failure (3), as is every other fault on the judge's side.
//
// Built with -DEJUDGE, the rejections and failures take ejudge's exit statuses (5, 4, 6) and
// the arguments after the answer are ignored; points stay 7, as testlib.h keeps them. Built
// with -DCMS, it is tarvolt-cms-scorer.

#include "judges/cms_protocol.h"
#include "judges/testlib_protocol.h"

int main(int argc, char** argv) {
    using namespace tarvolt;
#if defined(CMS)
    return run_cms(argc, argv, Task::Score);
#elif defined(EJUDGE)
    return run_testlib(argc, argv, EJUDGE_CODES, Task::Score);
#else
    return run_testlib(argc, argv, TESTLIB_CODES, Task::Score);
#endif
}

// A checker for judge systems that call checkers the testlib way (Polygon, Codeforces,
// ejudge and their kin):
//
//   tarvolt-testlib-checker [--testset X] [--group Y] instance.in moves.out answer
//                           [report [-appes|-APPES]]
//
// The answer file is not read and need not exist. Exit status 0 accepts, 1 is a wrong answer,
// 2 a presentation error (moves that are not pairs of integers, or no moves file), 3 a judge
// failure. With no report named, one line on standard error gives the verdict word and the
// message. A named report holds the message alone, or with -appes the XML result that such
// judges read, and standard error only points to it.
//
// Its single source is built by judges as testlib checkers are: with -DEJUDGE it takes
// ejudge's exit statuses (0, 5 wrong answer, 4 presentation error, 6 failure) and ignores the
// arguments after the answer; with -DCMS, as CMS's import of Polygon packages builds it, it is
// tarvolt-cms-checker.

#include "judges/cms_protocol.h"
#include "judges/testlib_protocol.h"

int main(int argc, char** argv) {
    using namespace tarvolt;
#if defined(CMS)
    return run_cms(argc, argv, Task::Check);
#elif defined(EJUDGE)
    return run_testlib(argc, argv, EJUDGE_CODES, Task::Check);
#else
    return run_testlib(argc, argv, TESTLIB_CODES, Task::Check);
#endif
}

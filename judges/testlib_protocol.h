#pragma once

// The protocol of testlib checkers, for the testlib programs (Polygon, Codeforces, ejudge and
// their kin):
//
//   PROGRAM [--testset X] [--group Y] instance.in moves.out answer [report [-appes|-APPES]]
//
// The verdict goes to standard error, or to the report in one of two forms, and the exit status
// says which it is. A build for ejudge reads no report: it ignores every argument after the
// answer, as testlib.h does there, and uses ejudge's exit statuses.

#include "judges/scoring.h"

namespace tarvolt {

/// The exit statuses of a testlib program, which differ by the judge system it is built for.
struct TestlibCodes {
    int ok;
    int wrong_answer;
    int presentation_error;
    int fail;
    int points;
    bool reports;  ///< the arguments after the answer name a report; otherwise they are ignored
};
inline constexpr TestlibCodes TESTLIB_CODES{0, 1, 2, 3, 7, true};
inline constexpr TestlibCodes EJUDGE_CODES{0, 5, 4, 6, 7, false};

/// Judges the moves file named on the command line, and with Task::Score scores it by the
/// answer file's moves; returns the exit status.
int run_testlib(int argc, char** argv, const TestlibCodes& codes, Task task);

}  // namespace tarvolt

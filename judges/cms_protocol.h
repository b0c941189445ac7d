#pragma once

// The protocol of CMS's checker manager, for the CMS programs and for the testlib programs'
// single sources, which CMS's import of Polygon packages builds with -DCMS and runs as its own:
//
//   PROGRAM input correct_output contestant_output [ignored]
//
// Standard output gets the score, standard error one line for the contestant, and both exit
// with status 0; a fault on the judge's side exits with status 1 and the reason on standard
// error, which CMS reports as a failure of the checker.

#include "judges/scoring.h"

namespace tarvolt {

/// Judges the contestant's output named on the command line, and with Task::Score scores it by
/// the correct output's moves; returns the exit status.
int run_cms(int argc, char** argv, Task task);

}  // namespace tarvolt

#pragma once

// The instance in its one exact layout, which judges hold their own test data to: N on the first
// line, then one line "weight strength" per slice, every number plain decimal digits with no
// sign and no leading zero, every line ended by one "\n", nothing after the last. The values then
// get the console's checks, through the core, so that the two cannot drift apart.

#include <cstdio>
#include <string>

namespace tarvolt {

/// How reading an instance in its exact layout went.
enum class StrictOutcome {
    Valid,
    Invalid,     ///< `message` says what is wrong and on which line
    Unreadable,  ///< a read error stopped the reading; `error_number` has its errno
};

struct StrictCheck {
    StrictOutcome outcome = StrictOutcome::Valid;
    /// "line 3: ...", one line with no line end; "" for a valid instance.
    std::string message;
    int error_number = 0;
};

/// Reads the instance from `file` into `problem`, in its exact layout, then checks its values as
/// the console does. Reads no further than the line of the first fault. Prints nothing.
StrictCheck judge_strict_instance(std::FILE* file);

}  // namespace tarvolt

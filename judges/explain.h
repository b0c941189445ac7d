#pragma once

// What the judge front ends say about a verdict: the checker's own message, then why, in plain
// ASCII words. The console program says none of this.

#include <string>

#include "checker/moves.h"
#include "checker/problem.h"

namespace tarvolt {

/// The checker's message for a fault, without its surrounding line ends.
std::string verdict_text(const InputCheck& check);
std::string verdict_text(const MoveCheck& check);

/// Why the moves were refused, in one sentence, then where the slices stood: a line each.
std::string explain(const MoveCheck& check);

}  // namespace tarvolt

#pragma once

#include <string>

#include "checker/moves.h"

namespace tarvolt {

/// The three locations where the check ended (before the faulty move, or after the last one),
/// as a text table under a line that says which: each slice with its number, weight, load and
/// strength, top to bottom, and for a refused move the moving slice and the slice that could
/// not bear it marked. Every line starts with `indent` and ends in a line end.
std::string draw_locations(const MoveCheck& check, const std::string& indent);

}  // namespace tarvolt

#pragma once

// The arrangement where a check ended, as one SVG image drawn the way the replay page draws
// it: the same colours, read from the page's own style sheet, and the same blocks, bars and
// marks for the refused move, the slice that cannot bear it and the arrangement wanted.

#include <cstdint>
#include <string>

#include "checker/moves.h"

namespace tarvolt {

/// `n` as the page writes a number: 9066 as "9,066".
std::string grouped(std::int64_t n);

/// The image of `check` on the instance in `problem`, after `applied` moves were made. A
/// non-empty `answer_line` is drawn above the verdict, for the judges' image only.
std::string render_image(const MoveCheck& check, std::int32_t applied,
                         const std::string& answer_line);

}  // namespace tarvolt

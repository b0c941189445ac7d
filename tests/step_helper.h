#pragma once

#include <cstddef>
#include <cstdint>

#include "checker/moves.h"

namespace tarvolt::testing {

/// Makes a move through step(), as every program does, from location indices 0 to 2, with no
/// move limit in the way; true if the load rule let it be made.
inline bool made_move(StackState& state, std::size_t from, std::size_t to) {
    Refusal refusal;
    return step(state, 0, static_cast<std::int32_t>(from + 1), static_cast<std::int32_t>(to + 1),
                refusal) == MoveFault::None;
}

}  // namespace tarvolt::testing

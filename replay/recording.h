#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checker/moves.h"

namespace tarvolt {

/// Moves made between two checkpoints: the page replays at most this many to show any move.
/// The check tells its arrangement after each batch of moves, which makes the checkpoint.
inline constexpr std::int32_t CHECKPOINT_INTERVAL = static_cast<std::int32_t>(MOVE_BATCH);

/// Keeps the moves that the check applies, three to a byte, and the arrangement every
/// CHECKPOINT_INTERVAL moves, so that a page can show any move without replaying them all.
class Recording final : public MoveListener {
public:
    /// Starts from the starting arrangement of the instance in `problem`.
    Recording();

    void moved(const std::uint8_t* moves, std::size_t count, const StackState& after) override;

    std::int32_t move_count() const { return move_count_; }
    /// Move i (from 0) is digit i % 3, in base 6, of byte i / 3; a digit is from * 2 + j, where
    /// j counts the other two locations in order.
    const std::vector<std::uint8_t>& packed_moves() const { return packed_; }
    /// One per CHECKPOINT_INTERVAL moves, the first at move 0: the number of slices at each
    /// location, then the slices (from 0) of location 1, 2 and 3, each from top to bottom.
    const std::vector<std::uint8_t>& checkpoints() const { return checkpoints_; }

private:
    void add_checkpoint(const StackState& state);

    std::int32_t move_count_ = 0;
    std::vector<std::uint8_t> packed_;
    std::vector<std::uint8_t> checkpoints_;
};

}  // namespace tarvolt

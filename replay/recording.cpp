#include "replay/recording.h"

namespace tarvolt {

namespace {

constexpr std::uint8_t PLACE_VALUE[3] = {1, 6, 36};

}  // namespace

Recording::Recording() {
    StackState start;
    init_stacks(start);
    add_checkpoint(start);
}

void Recording::moved(int from, int to, const StackState& after) {
    const int other = to < from ? to : to - 1;
    const auto code = static_cast<std::uint8_t>(from * 2 + other);
    const std::int32_t digit = move_count_ % 3;
    if (digit == 0) packed_.push_back(0);
    packed_.back() = static_cast<std::uint8_t>(packed_.back() + code * PLACE_VALUE[digit]);

    // The checkpoints are the checker's own arrangement, as it stands after the move.
    ++move_count_;
    if (move_count_ % CHECKPOINT_INTERVAL == 0) add_checkpoint(after);
}

void Recording::add_checkpoint(const StackState& state) {
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        checkpoints_.push_back(static_cast<std::uint8_t>(state.count(location)));
    }
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        for (int level = state.count(location); level-- > 0;) {
            checkpoints_.push_back(static_cast<std::uint8_t>(state.slice_at(location, level)));
        }
    }
}

}  // namespace tarvolt

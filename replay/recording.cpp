#include "replay/recording.h"

namespace tarvolt {

namespace {

constexpr std::uint8_t PLACE_VALUE[3] = {1, 6, 36};

// A move's digit, from * 2 + j where j counts the other two locations in order, by the move as
// the check tells it, from * 3 + to; a move to its own location is never told.
constexpr std::uint8_t DIGIT[LOCATION_COUNT * LOCATION_COUNT] = {0, 0, 1, 2, 0, 3, 4, 5, 0};

}  // namespace

Recording::Recording() {
    StackState start;
    init_stacks(start);
    add_checkpoint(start);
}

void Recording::moved(const std::uint8_t* moves, std::size_t count, const StackState& after) {
    // Room for the byte the first move goes into and every byte the others start, zeroed.
    std::size_t digit = static_cast<std::size_t>(move_count_ % 3);
    const std::size_t first = packed_.size() - (digit == 0 ? 0 : 1);
    packed_.resize(first + (digit + count + 2) / 3);
    std::uint8_t* byte = packed_.data() + first;
    const auto add = [&](std::uint8_t move) {
        *byte = static_cast<std::uint8_t>(*byte + DIGIT[move] * PLACE_VALUE[digit]);
        if (++digit == 3) {
            digit = 0;
            ++byte;
        }
    };
    std::size_t i = 0;
    while (i < count && digit != 0) add(moves[i++]);
    // Whole bytes at a time, where the bytes are most of the work of the check's recording.
    for (; i + 3 <= count; i += 3) {
        *byte++ = static_cast<std::uint8_t>(DIGIT[moves[i]] + DIGIT[moves[i + 1]] * 6 +
                                            DIGIT[moves[i + 2]] * 36);
    }
    while (i < count) add(moves[i++]);
    move_count_ += static_cast<std::int32_t>(count);
    // A full batch ends at a checkpoint, as the last one, which holds the rest, cannot.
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

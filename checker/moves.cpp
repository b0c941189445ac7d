#include "checker/moves.h"

#include <algorithm>
#include <limits>

#include "checker/int_reader.h"

namespace tarvolt {

namespace {

constexpr std::int32_t EMPTY_ROOM = std::numeric_limits<std::int32_t>::max();

// Puts slice s on top of a location; the weight on every slice there grows by its weight.
void push(StackState& state, std::int8_t s, int location) {
    state.below[s] = state.top[location];
    state.top[location] = s;
    state.room_beneath[s] = state.room[location];
    state.room[location] = std::min(problem.strength[s], state.room[location] - problem.weight[s]);
}

bool output_unreadable() {
    std::fputs("The output file could not be read.\n", stdout);
    return false;
}

}  // namespace

void init_stacks(StackState& state) {
    std::ranges::fill(state.top, NO_SLICE);
    std::ranges::fill(state.below, NO_SLICE);
    std::ranges::fill(state.room, EMPTY_ROOM);
    std::ranges::fill(state.room_beneath, EMPTY_ROOM);
    for (std::int32_t s = problem.slice_count - 1; s >= 0; --s) {
        push(state, static_cast<std::int8_t>(s), 0);
    }
}

bool can_move(const StackState& state, int from, int to) {
    const std::int8_t moving = state.top[from];
    if (moving == NO_SLICE || from == to) return false;
    return problem.weight[moving] <= state.room[to];
}

void apply_move(StackState& state, int from, int to) {
    const std::int8_t moving = state.top[from];
    state.top[from] = state.below[moving];
    state.room[from] = state.room_beneath[moving];
    push(state, moving, to);
}

bool check_moves(std::FILE* output_file, std::int32_t& move_count) {
    move_count = 0;
    StackState state;
    init_stacks(state);
    IntReader reader(output_file);

    for (;;) {
        std::int32_t from = 0;
        std::int32_t to = 0;
        ReadStatus status = reader.read(from);
        if (status == ReadStatus::End) break;
        if (status == ReadStatus::Error) return output_unreadable();

        ++move_count;
        if (move_count > MAX_MOVES) {
            std::fputs("Number of moves must not exceed 3,000,000.\n", stdout);
            return false;
        }
        if (status == ReadStatus::Number) status = reader.read(to);
        if (status == ReadStatus::Error) return output_unreadable();
        if (status != ReadStatus::Number) {
            std::printf("Move #%d (1-indexed) is not a pair of integers.\n", move_count);
            return false;
        }
        if (from < 1 || from > LOCATION_COUNT || to < 1 || to > LOCATION_COUNT) {
            std::printf("Invalid stack index at move %d (1-indexed).\n", move_count);
            return false;
        }
        if (!can_move(state, from - 1, to - 1)) {
            std::printf("Move #%d (1-indexed) is invalid.\n", move_count);
            return false;
        }
        apply_move(state, from - 1, to - 1);
    }

    if (state.top[0] != NO_SLICE || state.top[1] != NO_SLICE) {
        std::fputs("By the end of your moves, some slice(s) are not at the new location .\n",
                   stdout);
        return false;
    }
    std::int8_t s = state.top[2];
    for (std::int32_t k = 0; k < problem.slice_count; ++k, s = state.below[s]) {
        if (s != k) {
            std::fputs(
                "By the end of your moves, the slices at the new location are not "
                "ordered in the same way as the original location.\n",
                stdout);
            return false;
        }
    }
    return true;
}

}  // namespace tarvolt

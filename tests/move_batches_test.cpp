// The moves a check tells its listener, a batch at a time, and the recording that the replay
// pages are drawn from, against the same moves replayed here one by one.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checker/moves.h"
#include "replay/recording.h"
#include "step_helper.h"
#include "test_files.h"

namespace tarvolt {
namespace {

using testing::file_holding;

struct Move {
    int from;
    int to;
    bool operator==(const Move& other) const { return from == other.from && to == other.to; }
};

// Every stacking of the two slices is allowed, so every move from a location that holds one
// stands.
const char* const TWO_EQUAL = "2\n1 1\n1 1\n";

void load_problem(const char* input) {
    problem = Problem{};
    const auto file = file_holding(input);
    ASSERT_TRUE(read_problem(file.get()) && validate_problem()) << input;
}

// `count` moves that all stand, the same on every run.
std::vector<Move> standing_moves(std::size_t count) {
    StackState state;
    init_stacks(state);
    std::vector<Move> moves;
    std::uint32_t seed = 12345;
    while (moves.size() < count) {
        seed = seed * 1103515245 + 12345;
        const int from = static_cast<int>((seed >> 16) % 3);
        const int to = (from + 1 + static_cast<int>((seed >> 20) % 2)) % 3;
        if (testing::made_move(state, static_cast<std::size_t>(from),
                               static_cast<std::size_t>(to))) {
            moves.push_back({from, to});
        }
    }
    return moves;
}

// The moves as a file; every seventh is split over two lines, which the check reads by its
// slower path.
std::string file_text(const std::vector<Move>& moves) {
    std::string text;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        text += std::to_string(moves[i].from + 1) + (i % 7 == 3 ? "\n" : " ") +
                std::to_string(moves[i].to + 1) + "\n";
    }
    return text;
}

std::vector<std::int8_t> arrangement(const StackState& state) {
    std::vector<std::int8_t> slices;
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        slices.push_back(static_cast<std::int8_t>(-1 - state.count(location)));
        for (int level = 0; level < state.count(location); ++level) {
            slices.push_back(state.slice_at(location, level));
        }
    }
    return slices;
}

class Keeper final : public MoveListener {
public:
    void moved(const std::uint8_t* moves, std::size_t count, const StackState& after) override {
        for (std::size_t i = 0; i < count; ++i) {
            told.push_back({moves[i] / LOCATION_COUNT, moves[i] % LOCATION_COUNT});
        }
        batches.push_back(count);
        afters.push_back(arrangement(after));
    }

    std::vector<Move> told;
    std::vector<std::size_t> batches;
    std::vector<std::vector<std::int8_t>> afters;
};

// A number of moves that stand, then, at `refused_at` if that is within them, a move from a
// location to itself, which is refused, and the rest.
struct Case {
    std::size_t standing;
    std::size_t refused_at;
};

const std::size_t NONE = static_cast<std::size_t>(-1);
const Case cases[] = {
    {0, NONE},
    {1, NONE},
    {MOVE_BATCH - 1, NONE},
    {MOVE_BATCH, NONE},
    {MOVE_BATCH + 1, NONE},
    {3 * MOVE_BATCH + 2, NONE},
    {3 * MOVE_BATCH + 2, 0},
    {3 * MOVE_BATCH + 2, MOVE_BATCH},
    {3 * MOVE_BATCH + 2, 2 * MOVE_BATCH + 5},
};

TEST(MoveBatches, EveryMoveThatStandsIsToldOnceInOrderWithTheArrangementItMade) {
    load_problem(TWO_EQUAL);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.standing) + " moves, refused at " +
                     std::to_string(static_cast<long long>(c.refused_at)));
        std::vector<Move> moves = standing_moves(c.standing);
        std::vector<Move> in_file = moves;
        if (c.refused_at != NONE) {
            in_file.insert(in_file.begin() + static_cast<std::ptrdiff_t>(c.refused_at), {1, 1});
            moves.resize(c.refused_at);
        }

        Keeper keeper;
        Recording recording;
        const MoveCheck check =
            judge_moves(Source::stream(file_holding(file_text(in_file)).get()), keeper);
        judge_moves(Source::stream(file_holding(file_text(in_file)).get()), recording);
        EXPECT_EQ(check.fault == MoveFault::Refused, c.refused_at != NONE);
        EXPECT_EQ(check.faulty_move,
                  c.refused_at != NONE ? static_cast<std::int32_t>(moves.size()) + 1 : 0);
        ASSERT_EQ(keeper.told, moves);
        EXPECT_EQ(check.moves_made, static_cast<std::int32_t>(moves.size()));

        // Whole batches but the last, each with the arrangement after its last move, as the
        // same moves replayed here make it; the check's own arrangement at the end.
        StackState replayed;
        init_stacks(replayed);
        std::vector<std::vector<std::int8_t>> at_checkpoints{arrangement(replayed)};
        std::size_t at = 0;
        for (std::size_t batch = 0; batch < keeper.batches.size(); ++batch) {
            const std::size_t size = keeper.batches[batch];
            EXPECT_TRUE(size == MOVE_BATCH || (batch + 1 == keeper.batches.size() && size > 0))
                << "batch " << batch << " of " << size;
            for (std::size_t i = 0; i < size; ++i, ++at) {
                testing::made_move(replayed, static_cast<std::size_t>(moves[at].from),
                                   static_cast<std::size_t>(moves[at].to));
            }
            EXPECT_EQ(keeper.afters[batch], arrangement(replayed)) << "batch " << batch;
            if (size == MOVE_BATCH) at_checkpoints.push_back(arrangement(replayed));
        }
        EXPECT_EQ(arrangement(check.state), arrangement(replayed));

        // The recording holds the same moves, three to a byte, and an arrangement every
        // CHECKPOINT_INTERVAL moves, from the start.
        ASSERT_EQ(recording.move_count(), static_cast<std::int32_t>(moves.size()));
        const std::vector<std::uint8_t>& packed = recording.packed_moves();
        ASSERT_EQ(packed.size(), (moves.size() + 2) / 3);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            int digit = packed[i / 3];
            for (std::size_t d = i % 3; d > 0; --d) digit /= 6;
            digit %= 6;
            const int from = digit / 2;
            const int other = digit % 2;
            const Move decoded{from, other < from ? other : other + 1};
            ASSERT_EQ(decoded, moves[i]) << "move " << i;
        }
        std::vector<std::vector<std::int8_t>> recorded;
        const std::vector<std::uint8_t>& points = recording.checkpoints();
        for (std::size_t p = 0; p < points.size();) {
            std::vector<std::int8_t> slices;
            const std::size_t counts[] = {points[p], points[p + 1], points[p + 2]};
            p += 3;
            for (std::size_t count : counts) {
                slices.push_back(static_cast<std::int8_t>(-1 - static_cast<int>(count)));
                // Top to bottom in the recording.
                for (std::size_t level = count; level-- > 0;) {
                    slices.push_back(static_cast<std::int8_t>(points[p + level]));
                }
                p += count;
            }
            recorded.push_back(slices);
        }
        EXPECT_EQ(recorded, at_checkpoints);
    }
}

}  // namespace
}  // namespace tarvolt

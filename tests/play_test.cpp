// Play mode's exports, called natively as the page calls them: every move goes through the
// core's step, so the page refuses exactly what the console program refuses.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" {
const char* tv_play_start(const char* text, std::size_t length);
const char* tv_play_move(int from, int to);
int tv_play_undo();
std::int32_t tv_play_count();
int tv_play_solved();
}

namespace {

std::string start(std::string_view instance) {
    return tv_play_start(instance.data(), instance.size());
}

std::string move(int from, int to) {
    return tv_play_move(from, to);
}

TEST(Play, MovesAreJudgedAsTheFileCheckJudgesThem) {
    // Slice 2 bears slice 1 (weight 1, strength 1), slice 1 bears nothing.
    ASSERT_EQ(start("2\n1 0\n1 1\n"), "");
    struct Case {
        const char* name;
        int from;
        int to;
        const char* said;
    };
    const Case cases[] = {
        {"a location below 1", 0, 2, "The move reads 0 2; locations are numbered 1 to 3."},
        {"a location above 3", 1, 4, "The move reads 1 4; locations are numbered 1 to 3."},
        {"an empty source", 2, 1, "There is no slice at location 2 to move."},
        {"the same location", 1, 1, "A slice cannot be moved onto its own location."},
        {"a move that stands", 1, 3, ""},
        {"onto a slice that bears nothing", 1, 3,
         "Slice 1 (1-indexed) at location 3 would bear 1 against its strength of 0 if slice 2 "
         "were put there."},
        {"to the spare location", 1, 2, ""},
        {"onto a slice that bears just its weight", 3, 2, ""},
        {"onto slices of which the lower one gives way", 1, 2,
         "There is no slice at location 1 "
         "to move."},
    };
    std::int32_t made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(move(c.from, c.to), c.said);
        if (std::string_view(c.said).empty()) ++made;
        EXPECT_EQ(tv_play_count(), made);
    }
}

// The 3,000,001st move is refused, as the console refuses a file of 3,000,001 pairs, whatever it
// is; one undone makes room for one more.
TEST(Play, MoveLimit) {
    ASSERT_EQ(start("2\n1 1\n1 1\n"), "");
    for (std::int32_t k = 0; k < 3'000'000; k += 2) {
        ASSERT_EQ(move(1, 2), "") << "move " << k + 1;
        ASSERT_EQ(move(2, 1), "") << "move " << k + 2;
    }
    EXPECT_EQ(tv_play_count(), 3'000'000);
    const char* const over = "Number of moves must not exceed 3,000,000.";
    EXPECT_EQ(move(1, 2), over);
    EXPECT_EQ(move(9, 1), over);
    EXPECT_EQ(tv_play_count(), 3'000'000);
    ASSERT_EQ(tv_play_undo(), 1);
    EXPECT_EQ(move(1, 2), "");
    EXPECT_EQ(move(1, 2), over);
    EXPECT_EQ(tv_play_count(), 3'000'000);
}

}  // namespace

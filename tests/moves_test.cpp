/*
 * Judges move files against small instances and compares the result with the exact text or fields
 * expected. load_problem() fills the global `problem` through the real reader and validator, and
 * judge_moves() then folds the printed text and the move count of check_moves() into one string.
 * Because `problem` is shared, a test loads its instance before it judges moves or builds stacks.
 * The stack tests work one level lower, on StackState, where slices and locations count from 0,
 * while move files and messages count from 1.
 */
#include "checker/moves.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_files.h"

namespace tarvolt {
namespace {

using testing::file_holding;
using testing::printed_by;

// Resets the global first, so that nothing of an earlier instance remains. A failed ASSERT_TRUE
// returns from this function only: the calling test goes on, with the failure recorded and the
// input shown.
void load_problem(const std::string& input) {
    problem = Problem{};
    const auto file = file_holding(input);
    ASSERT_TRUE(read_problem(file.get()) && validate_problem()) << input;
}

// What check_moves prints for these moves; on a pass, "pass N" with the move count.
std::string judge_moves(std::FILE* moves) {
    // Starts at -1, so a pass that never set the count would show as "pass -1".
    std::int32_t move_count = -1;
    bool passed = false;
    std::string printed = printed_by([&] { passed = check_moves(moves, move_count); });
    // On a pass the printed text is kept in front, so any stray output makes the comparison fail.
    return passed ? printed + "pass " + std::to_string(move_count) : printed;
}

// The temporary that owns the file lives until the end of the return expression, so the file
// outlasts the check.
std::string judge_moves(const std::string& moves) {
    return judge_moves(file_holding(moves).get());
}

// Both slices weigh 1 and bear 1: any stacking of the two is allowed.
const char* const TWO_EQUAL = "2\n1 1\n1 1\n";
// Slice 1 bears nothing.
const char* const TOP_BEARS_NOTHING = "2\n1 0\n1 1\n";
// Slice 2 bears only one slice, slice 1 bears anything.
const char* const WEAK_MIDDLE = "3\n1 5\n1 1\n1 2\n";

// The space before the full stop belongs to the expected text, which is compared byte for byte.
const char* const SOME_ELSEWHERE =
    "By the end of your moves, some slice(s) are not at the new location .\n";
const char* const OUT_OF_ORDER =
    "By the end of your moves, the slices at the new location are not ordered in the same way "
    "as the original location.\n";

struct Case {
    const char* name;
    const char* problem;
    // A std::string rather than a char pointer, because one case holds a NUL byte and needs its
    // explicit length of 8.
    std::string moves;
    std::string expected;
};

// 4294967297 is 2^32 + 1, which would pass for location 1 if cut to 32 bits. The Ctrl-Z literal is
// split because the digits after it would otherwise join the hex escape. In the last WEAK_MIDDLE
// case, slice 1 goes to location 3, slice 2 to location 2, and slice 1 onto slice 2, which bears
// exactly 1. Slice 3 on top would then make slice 2 bear 2, so move 4 is refused although slice 1
// could bear it.
const Case cases[] = {
    {"three valid moves", TWO_EQUAL, "1 2\n1 3\n2 3\n", "pass 3"},
    {"all on one line", TWO_EQUAL, "1 2 1 3 2 3", "pass 3"},
    {"a pair split over lines", TWO_EQUAL, "1\n2 1\n3 2\n3\n", "pass 3"},
    {"CR LF line ends", TWO_EQUAL, "1 2\r\n1 3\r\n2 3\r\n", "pass 3"},
    {"Ctrl-Z ends the file", TWO_EQUAL,
     "1 2\n1 3\n2 3\n\x1a"
     "1 1 x",
     "pass 3"},
    {"signs and leading zeros", TWO_EQUAL, "+1 02\n001 +3\n2 3\n", "pass 3"},
    {"empty file", TWO_EQUAL, "", SOME_ELSEWHERE},
    {"only white space", TWO_EQUAL, "\n \r\n\t", SOME_ELSEWHERE},
    {"first move from an empty location", TWO_EQUAL, "2 1\n", "Move #1 (1-indexed) is invalid.\n"},
    {"move onto the same location", TWO_EQUAL, "1 1\n", "Move #1 (1-indexed) is invalid.\n"},
    {"location 0", TWO_EQUAL, "0 1\n", "Invalid stack index at move 1 (1-indexed).\n"},
    {"location 4", TWO_EQUAL, "1 4\n", "Invalid stack index at move 1 (1-indexed).\n"},
    {"location -1", TWO_EQUAL, "-1 2\n", "Invalid stack index at move 1 (1-indexed).\n"},
    {"location wrapping to 1 in 32 bits", TWO_EQUAL, "1 2\n4294967297 3\n",
     "Invalid stack index at move 2 (1-indexed).\n"},
    {"range comes before the load rule", TWO_EQUAL, "2 4\n",
     "Invalid stack index at move 1 (1-indexed).\n"},
    {"slices reversed at location 3", TWO_EQUAL, "1 3\n1 3\n", OUT_OF_ORDER},
    {"all gathered at location 2", TWO_EQUAL, "1 3\n1 2\n3 2\n", SOME_ELSEWHERE},
    {"destination cannot bear the load", TOP_BEARS_NOTHING, "1 3\n1 3\n",
     "Move #2 (1-indexed) is invalid.\n"},
    {"a strength equal to the load is enough", WEAK_MIDDLE, "1 3\n1 2\n3 2\n", SOME_ELSEWHERE},
    {"a deep slice at the destination refuses", WEAK_MIDDLE, "1 3\n1 2\n3 2\n1 2\n",
     "Move #4 (1-indexed) is invalid.\n"},
    {"a word as a location", TWO_EQUAL, "1 2\nx 3\n",
     "Move #2 (1-indexed) is not a pair of integers.\n"},
    {"a word after a number", TWO_EQUAL, "1 2\n1 three\n",
     "Move #2 (1-indexed) is not a pair of integers.\n"},
    {"file ends after the first number of a pair", TWO_EQUAL, "1 2\n1",
     "Move #2 (1-indexed) is not a pair of integers.\n"},
    {"a lone sign after a solution", TWO_EQUAL, "1 2\n1 3\n2 3\n+",
     "Move #4 (1-indexed) is not a pair of integers.\n"},
    {"not a pair comes before the range", TWO_EQUAL, "5 x\n",
     "Move #1 (1-indexed) is not a pair of integers.\n"},
    {"nothing is read after the first fault", TWO_EQUAL, "2 1\nx\n",
     "Move #1 (1-indexed) is invalid.\n"},
    {"a NUL byte", TWO_EQUAL, std::string("1 2\n\0 3\n", 8),
     "Move #2 (1-indexed) is not a pair of integers.\n"},
    // Plain lines are read at once; what follows them must be judged as ever.
    {"location 0 after plain lines", TWO_EQUAL, "1 2\n2 1\n0 1\n1 2\n1 2\n",
     "Invalid stack index at move 3 (1-indexed).\n"},
    {"location 4 after plain lines", TWO_EQUAL, "1 2\n2 1\n1 4\n1 2\n1 2\n",
     "Invalid stack index at move 3 (1-indexed).\n"},
    {"location 9 after CR LF plain lines", TWO_EQUAL, "1 2\r\n2 1\r\n9 1\r\n1 2\r\n1 2\r\n",
     "Invalid stack index at move 3 (1-indexed).\n"},
    {"a plain line from an empty location", TWO_EQUAL, "1 2\n2 1\n2 1\n1 2\n1 2\n",
     "Move #3 (1-indexed) is invalid.\n"},
    {"a plain line onto the same location", TWO_EQUAL, "1 2\n2 1\n1 1\n1 2\n1 2\n",
     "Move #3 (1-indexed) is invalid.\n"},
    {"a plain line the destination cannot bear", TOP_BEARS_NOTHING, "1 3\n1 3\n1 2\n1 2\n",
     "Move #2 (1-indexed) is invalid.\n"},
    {"CR LF plain lines that solve it", TWO_EQUAL, "1 2\r\n2 1\r\n1 2\r\n1 3\r\n2 3\r\n", "pass 5"},
    {"a word after plain lines", TWO_EQUAL, "1 2\n2 1\n1 2\nx 3\n1 2\n",
     "Move #4 (1-indexed) is not a pair of integers.\n"},
    {"plain lines without the last line end", TWO_EQUAL, "1 2\n2 1\n1 2\n1 3\n2 3", "pass 5"},
};

TEST(OutputFile, FirstFaultOrPass) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load_problem(c.problem);
        EXPECT_EQ(judge_moves(c.moves), c.expected);
    }
}

TEST(OutputFile, ReadErrorIsReported) {
    load_problem(TWO_EQUAL);
    const auto file = testing::unreadable_file();
    // Without "pass" in the expected text, this also shows that check_moves() returned false.
    EXPECT_EQ(judge_moves(file.get()), "The output file could not be read.\n");
}

// With two slices that may stack either way: one rotation of slice 1 through all three
// locations, back-and-forth moves, and the three-move solution, `total` moves in all.
std::string long_solution(std::int32_t total) {
    std::string moves = "1 2\n2 3\n3 1\n";
    // Each round adds two moves that cancel out, between three opening and three closing ones, so
    // `total` must be even and at least 6. For 3,000,000 that is 3 + 2,999,994 + 3; a total of 7
    // would give 8 moves.
    for (std::int32_t done = 3; done < total - 3; done += 2) moves += "1 2\n2 1\n";
    return moves + "1 2\n1 3\n2 3\n";
}

TEST(OutputFile, MoveLimit) {
    load_problem(TWO_EQUAL);
    const std::string at_limit = long_solution(MAX_MOVES);
    EXPECT_EQ(judge_moves(at_limit), "pass 3000000");
    const char* const over = "Number of moves must not exceed 3,000,000.\n";
    // The solution has emptied location 1, so "1 3" would be refused by itself, "x" is no number,
    // and "9" is half a pair and out of range. All three must still get the limit message, which
    // shows that the limit is judged before the content of the extra move.
    EXPECT_EQ(judge_moves(at_limit + "1 3\n"), over);
    EXPECT_EQ(judge_moves(at_limit + "x"), over);
    EXPECT_EQ(judge_moves(at_limit + "9"), over);
}

TEST(Stacks, StartWithEverySliceAtLocationOne) {
    load_problem(WEAK_MIDDLE);
    StackState state;
    init_stacks(state);
    EXPECT_EQ(state.top(0), 0);
    EXPECT_EQ(state.top(1), NO_SLICE);
    EXPECT_EQ(state.top(2), NO_SLICE);
    EXPECT_EQ(state.count(0), 3);
    EXPECT_EQ(state.count(1), 0);
    EXPECT_EQ(state.count(2), 0);
    // From the bottom up.
    EXPECT_EQ(state.slice_at(0, 0), 2);
    EXPECT_EQ(state.slice_at(0, 1), 1);
    EXPECT_EQ(state.slice_at(0, 2), 0);
}

// What the explanations say comes from one walk down the destination: the highest slice that
// cannot bear its load, and the load it would bear.
TEST(Stacks, RefusalNamesTheSliceThatCannotBear) {
    load_problem(WEAK_MIDDLE);  // weights 1 1 1, strengths 5 1 2
    StackState state;
    init_stacks(state);
    // Counted from 0: slice 0 goes to location 2, slice 1 to location 1, then slice 0 onto slice
    // 1, whose strength of 1 just suffices.
    for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{0, 2}, {0, 1}, {2, 1}}) {
        apply_move(state, from, to);
    }
    // Location 1: slice 3; location 2: slices 1 and 2; location 3: empty.
    const std::optional<Refusal> deep = refusal_of(state, 0, 1);
    // Stops the test here when there is no refusal, since the lines below dereference it.
    ASSERT_TRUE(deep.has_value());
    EXPECT_EQ(deep->kind, Refusal::Kind::Overload);
    EXPECT_EQ(deep->moving, 2);
    EXPECT_EQ(deep->bearer, 1);
    EXPECT_EQ(deep->to, 1);
    // Slice 0 would bear only the moving slice, 1 against 5, so the walk goes on to slice 1, which
    // would bear 1 + 1 = 2 against 1.
    EXPECT_EQ(deep->load, 2);
    EXPECT_EQ(deep->strength, 1);
    EXPECT_FALSE(can_move(state, 0, 1));
    EXPECT_EQ(refusal_of(state, 2, 0)->kind, Refusal::Kind::EmptySource);
    EXPECT_EQ(refusal_of(state, 1, 1)->kind, Refusal::Kind::SameLocation);
    EXPECT_FALSE(refusal_of(state, 1, 2).has_value());

    // Indexed by slice, not by location or level.
    std::int32_t load[SLICE_CAPACITY];
    loads_of(state, load);
    EXPECT_EQ(load[0], 0);
    EXPECT_EQ(load[1], 1);
    EXPECT_EQ(load[2], 0);
    // With slice 3 put on location 2: slice 1 would bear it, slice 2 both.
    loads_if_moved(state, 0, 1, load);
    EXPECT_EQ(load[0], 1);
    EXPECT_EQ(load[1], 2);
    EXPECT_EQ(load[2], 0);
}

// The outcome's plain fields: the moves made, and the faulty move's number where one is at
// fault.
TEST(OutputFile, OutcomeFields) {
    struct FieldCase {
        const char* name;
        const char* moves;
        MoveFault fault;
        // Counts only the moves carried out before judging stopped, so a faulty move has the
        // number moves_made + 1. faulty_move stays 0 on a pass and when only the final arrangement
        // is wrong.
        std::int32_t moves_made;
        std::int32_t faulty_move;
        // The locations as read from the file, even when out of range; both stay 0 when no
        // complete pair was read or no single move is at fault.
        std::int32_t from;
        std::int32_t to;
    };
    const FieldCase field_cases[] = {
        {"a pass", "1 2\n1 3\n2 3\n", MoveFault::None, 3, 0, 0, 0},
        {"no moves", "", MoveFault::NotAllMoved, 0, 0, 0, 0},
        {"all at location 2", "1 3\n1 2\n3 2\n", MoveFault::NotAllMoved, 3, 0, 0, 0},
        {"out of order", "1 3\n1 3\n", MoveFault::OutOfOrder, 2, 0, 0, 0},
        {"a refused move", "1 2\n2 2\n", MoveFault::Refused, 1, 2, 2, 2},
        {"a refused plain move", "1 2\n3 1\n", MoveFault::Refused, 1, 2, 3, 1},
        {"a location out of range", "1 2\n0 1\n", MoveFault::BadLocation, 1, 2, 0, 1},
        {"not a pair", "1 2\n1", MoveFault::NotAPair, 1, 2, 0, 0},
    };
    load_problem(TWO_EQUAL);
    for (const FieldCase& c : field_cases) {
        SCOPED_TRACE(c.name);
        // The qualified name picks the checker's own function, not the helpers above that return a
        // string. The temporary file lives to the end of this statement, by which time the judging
        // is done.
        const MoveCheck check = tarvolt::judge_moves(Source::stream(file_holding(c.moves).get()));
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.moves_made, c.moves_made);
        EXPECT_EQ(check.faulty_move, c.faulty_move);
        EXPECT_EQ(check.from, c.from);
        EXPECT_EQ(check.to, c.to);
    }
}

}  // namespace
}  // namespace tarvolt

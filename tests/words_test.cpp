// The one table of the words of every outcome: each fault of an instance and of its moves, built
// from its fields alone, and the sentence that every program frames.

#include <gtest/gtest.h>

#include <string>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"

namespace tarvolt {
namespace {

// Builds an instance result by hand, with no file read. The slice number is 1-based, as the
// sentences print it: 4 gives "slice 4". The defaults serve faults whose sentence names no slice,
// and in_strength picks "Strength" over "Weight" in the not-an-integer sentence.
InputCheck input_fault(InputFault fault, std::int32_t slice = 0, bool in_strength = false) {
    InputCheck check;
    check.fault = fault;
    check.slice = slice;
    check.in_strength = in_strength;
    return check;
}

// The counterpart for moves. faulty_move is 1-based and moves_made counts the moves before it, so
// the rows for a faulty move pass pairs such as 9 and 8. A pass and the two faults of the final
// arrangement have no faulty move and leave it 0.
MoveCheck move_fault(MoveFault fault, std::int32_t faulty_move = 0, std::int32_t moves_made = 0) {
    MoveCheck check;
    check.fault = fault;
    check.faulty_move = faulty_move;
    check.moves_made = moves_made;
    return check;
}

TEST(Words, EveryOutcome) {
    // The sentence in said is computed while the table is being filled, so verdict_text() has run
    // for every row before the first comparison.
    struct Row {
        const char* name;
        std::string said;
        const char* expected;
    };
    // Rows are matched to the fault enumerators by hand, and the array takes its size from them. A
    // new fault therefore needs its own row here, since nothing in the loop would notice that it
    // is absent.
    const Row rows[] = {
        {"instance: none", verdict_text(input_fault(InputFault::None)), ""},
        {"instance: no file", verdict_text(input_fault(InputFault::NoFile)),
         "Input File Does Not Exist."},
        {"instance: unreadable", verdict_text(input_fault(InputFault::Unreadable)),
         "Bad Input: The input file could not be read."},
        {"instance: N", verdict_text(input_fault(InputFault::SliceCount)),
         "Bad Input: Number of slices N must be between 2 and 20 inclusive."},
        {"instance: not an integer", verdict_text(input_fault(InputFault::NotInteger, 4, true)),
         "Bad input: Strength of slice 4 (1-indexed) is not an integer."},
        {"instance: too few", verdict_text(input_fault(InputFault::TooFewPairs)),
         "Bad Input: Number of lines describing the slices is smaller than N."},
        {"instance: too many", verdict_text(input_fault(InputFault::TooManyPairs)),
         "Bad Input: Number of lines describing the slices is greater than N."},
        {"instance: weight", verdict_text(input_fault(InputFault::WeightRange, 2)),
         "Bad input: Weight of slice 2 (1-indexed) must be between 1 and 100,000,000 inclusive."},
        {"instance: strength", verdict_text(input_fault(InputFault::StrengthRange, 3)),
         "Bad input: Strength of slice 3 (1-indexed) must be between 0 and 100,000,000 "
         "inclusive."},
        {"instance: too weak", verdict_text(input_fault(InputFault::TooWeak, 5)),
         "Bad input: Strength of slice 5 (1-indexed) cannot hold the slices above it."},
        {"moves: a pass", verdict_text(move_fault(MoveFault::None, 0, 7)),
         "You have moved the tarvolt in a valid way using 7 moves."},
        {"moves: no file", verdict_text(move_fault(MoveFault::NoFile)),
         "Output File Does Not Exist."},
        {"moves: unreadable", verdict_text(move_fault(MoveFault::Unreadable)),
         "The output file could not be read."},
        {"moves: too many", verdict_text(move_fault(MoveFault::TooManyMoves, 3'000'001, 3'000'000)),
         "Number of moves must not exceed 3,000,000."},
        {"moves: not a pair", verdict_text(move_fault(MoveFault::NotAPair, 9, 8)),
         "Move #9 (1-indexed) is not a pair of integers."},
        {"moves: a bad location", verdict_text(move_fault(MoveFault::BadLocation, 4, 3)),
         "Invalid stack index at move 4 (1-indexed)."},
        {"moves: refused", verdict_text(move_fault(MoveFault::Refused, 12, 11)),
         "Move #12 (1-indexed) is invalid."},
        {"moves: not all moved", verdict_text(move_fault(MoveFault::NotAllMoved, 0, 5)),
         "By the end of your moves, some slice(s) are not at the new location ."},
        {"moves: out of order", verdict_text(move_fault(MoveFault::OutOfOrder, 0, 5)),
         "By the end of your moves, the slices at the new location are not ordered in the same "
         "way as the original location."},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure message, because the failing line is the same for the
        // whole table.
        SCOPED_TRACE(row.name);
        // Compares characters, since one side is a std::string. EXPECT rather than ASSERT lets the
        // remaining rows run after a mismatch, so one run shows every wrong sentence.
        EXPECT_EQ(row.said, row.expected);
    }
}

}  // namespace
}  // namespace tarvolt

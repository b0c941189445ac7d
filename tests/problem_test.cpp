/*
 * Feeds input files to the reader and validator and compares the printed message, byte for byte,
 * with the one expected. judge_input() carries each file through a fresh global `problem`,
 * returning the text and handing back the verdict separately, so that the tests can hold one
 * against the other. Further tests look at the values left in `problem` after a pass and at a file
 * that cannot be read.
 */
#include "checker/problem.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"

namespace tarvolt {
namespace {

using testing::file_holding;
using testing::printed_by;

// Reads and validates an input file the way a run does; returns what was printed, "" on a pass.
std::string judge_input(std::FILE* file, bool& passed) {
    // `problem` is global, so without this reset values from the previous case could affect the
    // next one.
    problem = Problem{};
    // Validation runs only after a successful read, so values from a failed read are never judged.
    return printed_by([&] { passed = read_problem(file) && validate_problem(); });
}

// Repeats one line: pairs(2, "1 19") gives "1 19\n1 19\n", and a count of 0 gives an empty string.
std::string pairs(int count, const char* pair) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(pair) + "\n";
    return text;
}

// The messages on N, the line counts and read errors say "Bad Input", those on a single slice "Bad
// input"; the difference matters in the comparison.
const char* const N_RANGE = "\nBad Input: Number of slices N must be between 2 and 20 inclusive.\n";
// Despite the wording, pairs are counted, not lines: a whole instance on one line passes. Anything
// but white space after the last pair, even a word or a lone sign, counts as too many.
const char* const TOO_MANY =
    "\nBad Input: Number of lines describing the slices is greater than N.\n";
const char* const TOO_FEW =
    "\nBad Input: Number of lines describing the slices is smaller than N.\n";

struct Case {
    const char* name;
    std::string file;
    const char* expected;  // "" for a pass
};

// Several cases hold two faults to fix which is reported: a non-integer in slice 3 comes before a
// weight of 0 in slice 1, and among range faults the first slice wins, its weight before its
// strength. 4294967299 and 4294967296 would become 3 and 0 if cut to 32 bits. A strength equal to
// the load is enough: 4 + 6 rests on slice 3, so 10 passes and 9 fails. In the last case 19
// weights of 5,000,000 make exactly the bottom strength of 95,000,000.
const Case cases[] = {
    {"smallest instance", "2\n1 1\n1 1\n", ""},
    {"largest instance", "20\n" + pairs(20, "1 19"), ""},
    {"empty file", "", N_RANGE},
    {"N = 1", "1\n1 1\n", N_RANGE},
    {"N = 21", "21\n" + pairs(21, "1 20"), N_RANGE},
    {"N = -0", "-0\n", N_RANGE},
    {"N is not a number", "three\n1 1\n1 1\n1 1\n", N_RANGE},
    {"N wrapping to 3 in 32 bits", "4294967299\n1 1\n1 1\n1 2\n", N_RANGE},
    {"four pairs for N = 3", "3\n1 1\n1 1\n1 2\n1 3\n", TOO_MANY},
    {"two pairs for N = 3", "3\n1 1\n1 1\n", TOO_FEW},
    {"blank lines after the pairs", "3\n1 1\n1 1\n1 2\n\n\n  \n", ""},
    {"all on one line", "3 1 1 1 1 1 2", ""},
    {"pairs split over lines", "3\n1\n1 1\n1 1\n2\n", ""},
    {"CR LF line ends", "2\r\n1 1\r\n1 1\r\n", ""},
    {"21 pairs for N = 20", "20\n" + pairs(21, "1 19"), TOO_MANY},
    {"text after the last pair", "2\n1 1\n1 1\nend\n", TOO_MANY},
    {"lone sign after the last pair", "2\n1 1\n1 1\n-", TOO_MANY},
    {"file ends after a weight", "2\n1 1\n1", TOO_FEW},
    {"Ctrl-Z ends the file", "2\n1 1\n1 1\n\x1agarbage", ""},
    {"Ctrl-Z before the last pair", "2\n1 1\x1a\n1 1\n", TOO_FEW},
    {"weight is a word", "2\n1 1\nx 1\n",
     "\nBad input: Weight of slice 2 (1-indexed) is not an integer.\n"},
    {"weight is a lone sign", "2\n1 1\n- 1\n",
     "\nBad input: Weight of slice 2 (1-indexed) is not an integer.\n"},
    {"strength is a word", "2\n1 1\n1 y\n",
     "\nBad input: Strength of slice 2 (1-indexed) is not an integer.\n"},
    {"strength is a lone sign at the end", "2\n1 1\n1 +",
     "\nBad input: Strength of slice 2 (1-indexed) is not an integer.\n"},
    {"not an integer comes before the line count", "3\n1 x\n1 1\n1 1\n1 1\n",
     "\nBad input: Strength of slice 1 (1-indexed) is not an integer.\n"},
    {"not an integer comes before the ranges", "3\n0 1\n1 1\nx 1\n",
     "\nBad input: Weight of slice 3 (1-indexed) is not an integer.\n"},
    {"weight 0", "2\n0 1\n1 1\n",
     "\nBad input: Weight of slice 1 (1-indexed) must be between 1 and 100,000,000 inclusive.\n"},
    {"weight 100,000,000", "2\n100000000 0\n1 100000000\n", ""},
    {"weight 100,000,001", "2\n1 1\n100000001 1\n",
     "\nBad input: Weight of slice 2 (1-indexed) must be between 1 and 100,000,000 inclusive.\n"},
    {"weight wrapping to 1 in 32 bits", "2\n4294967297 1\n1 1\n",
     "\nBad input: Weight of slice 1 (1-indexed) must be between 1 and 100,000,000 inclusive.\n"},
    {"strength -1", "2\n1 -1\n1 1\n",
     "\nBad input: Strength of slice 1 (1-indexed) must be between 0 and 100,000,000 inclusive.\n"},
    {"strength 100,000,001", "2\n1 1\n1 100000001\n",
     "\nBad input: Strength of slice 2 (1-indexed) must be between 0 and 100,000,000 inclusive.\n"},
    {"strength wrapping to 0 in 32 bits", "2\n1 4294967296\n1 1\n",
     "\nBad input: Strength of slice 1 (1-indexed) must be between 0 and 100,000,000 inclusive.\n"},
    {"strength 0 on the top slice", "2\n5 0\n1 5\n", ""},
    {"slice 3 bears exactly slices 1 and 2", "3\n4 0\n6 4\n1 10\n", ""},
    {"slice 3 one short of slices 1 and 2", "3\n4 0\n6 4\n1 9\n",
     "\nBad input: Strength of slice 3 (1-indexed) cannot hold the slices above it.\n"},
    {"weight and strength both out of range", "2\n0 -1\n1 1\n",
     "\nBad input: Weight of slice 1 (1-indexed) must be between 1 and 100,000,000 inclusive.\n"},
    {"faults in slices 2 and 5", "5\n1 0\n0 1\n1 2\n1 3\n1 -5\n",
     "\nBad input: Weight of slice 2 (1-indexed) must be between 1 and 100,000,000 inclusive.\n"},
    {"largest loads stay exact", "20\n" + pairs(19, "5000000 95000000") + "5000000 95000000\n", ""},
};

TEST(InputFile, FirstFaultOrPass) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = file_holding(c.file);
        bool passed = false;
        EXPECT_EQ(judge_input(file.get(), passed), c.expected);
        // Catches a failure that prints nothing as well as a pass that prints something.
        EXPECT_EQ(passed, *c.expected == '\0');
    }
}

// Slices are stored from index 0 in file order. Weight and strength differ within each slice, so
// swapping the two would show.
TEST(InputFile, KeepsWhatWasRead) {
    const auto file = file_holding("3\n4 0\n6 4\n1 10\n");
    bool passed = false;
    judge_input(file.get(), passed);
    ASSERT_TRUE(passed);
    EXPECT_EQ(problem.slice_count, 3);
    EXPECT_EQ(problem.weight[0], 4);
    EXPECT_EQ(problem.strength[1], 4);
    EXPECT_EQ(problem.weight[2], 1);
    EXPECT_EQ(problem.strength[2], 10);
}

TEST(InputFile, ReadErrorIsReported) {
    const auto file = testing::unreadable_file();
    // Starts as true, so the false expected below must come from the read itself.
    bool passed = true;
    EXPECT_EQ(judge_input(file.get(), passed), "\nBad Input: The input file could not be read.\n");
    EXPECT_FALSE(passed);
}

}  // namespace
}  // namespace tarvolt

// Solutions built from those of the top slices: what taking them around the slices beneath
// gives, and that a replay refuses what the load rule does not let through.

#include "solve/incumbent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "checker/problem.h"

namespace tarvolt {

namespace {

// Weights 1, each slice bearing exactly what stands on it at the start: a slice may carry one
// slice more than stands above it in the start only where that is below it.
Problem counting(int slice_count) {
    Problem p{};
    p.slice_count = slice_count;
    for (int s = 0; s < slice_count; ++s) {
        p.weight[s] = 1;
        p.strength[s] = s;
    }
    return p;
}

// Each slice heavier than all those above it together, and bearing exactly them: no slice may
// ever stand on a lighter one, so the standard solution is the only way.
Problem doubling(int slice_count) {
    Problem p{};
    p.slice_count = slice_count;
    for (int s = 0; s < slice_count; ++s) {
        p.weight[s] = 1 << s;
        p.strength[s] = (1 << s) - 1;
    }
    return p;
}

TEST(TakenAround, TheNextSliceOfTheStandardSolutionIsTheStandardSolution) {
    for (int n = 1; n < 12; ++n) {
        EXPECT_EQ(around_the_next(standard_solution(n)), standard_solution(n + 1)) << n;
    }
}

TEST(TakenAround, TwoSlicesUpsideDownWhereTheyMayStandSo) {
    for (int n = 4; n <= 10; ++n) {
        const Problem instance = counting(n);
        const std::vector<Move> top = standard_solution(n - 2);
        const std::vector<Move> two = around_the_next_few(top, 2);
        EXPECT_EQ(two.size(), 3 * top.size() + 4) << n;
        EXPECT_TRUE(solves_top(instance, n, two)) << n;
        // Three upside down put two on the lowest of them, which bears one slice less than
        // that with the top slices over them.
        EXPECT_FALSE(solves_top(instance, n, around_the_next_few(standard_solution(n - 3), 3)))
            << n;
        EXPECT_FALSE(solves_top(doubling(n), n, two)) << n;
    }
}

TEST(TakenAround, TheShortestThatTheLoadRuleLetsThrough) {
    const int n = 12;
    std::vector<std::vector<Move>> found(6);
    found.push_back(standard_solution(6));
    found.push_back(standard_solution(7));

    // Two at a time from 6 slices: 3 (2^6 - 1) + 4 = 193 at 8, 583 at 10 and 1753 at 12,
    // shorter than one at a time from any of them, or two from 7.
    const std::vector<Move> best = taken_around(counting(n), n, found);
    EXPECT_TRUE(solves_top(counting(n), n, best));
    EXPECT_EQ(best.size(), 3u * (3u * 193u + 4u) + 4u);

    // Where no slice may stand upside down, one at a time: the standard solution.
    EXPECT_EQ(taken_around(doubling(n), n, found), standard_solution(n));
    EXPECT_FALSE(solves_top(counting(n), n, standard_solution(n - 1)));
}

}  // namespace
}  // namespace tarvolt

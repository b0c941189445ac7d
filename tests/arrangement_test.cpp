// The search's own arrangement against the checker core's rule, and its bound against the true
// distances to the solved arrangement.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "checker/moves.h"
#include "checker/problem.h"
#include "solve/shortest.h"
#include "step_helper.h"

namespace tarvolt {
namespace {

struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>>
        slices;  ///< weight and strength, from the top
};

Problem problem_of(const Case& c) {
    Problem p{};
    p.slice_count = static_cast<std::int32_t>(c.slices.size());
    for (std::size_t s = 0; s < c.slices.size(); ++s) {
        p.weight[s] = c.slices[s].first;
        p.strength[s] = c.slices[s].second;
    }
    return p;
}

// Strengths from exactly the starting load to past the whole stack, weights up to 10.
Case random_case(const char* name, int slice_count, unsigned seed) {
    std::mt19937 rng(seed);
    Case c{name, {}};
    std::int32_t above = 0;
    std::int32_t total = 0;
    std::vector<std::int32_t> weights;
    for (int s = 0; s < slice_count; ++s) {
        weights.push_back(std::uniform_int_distribution<std::int32_t>(1, 10)(rng));
        total += weights.back();
    }
    for (const std::int32_t w : weights) {
        c.slices.emplace_back(w,
                              above + std::uniform_int_distribution<std::int32_t>(0, total)(rng));
        above += w;
    }
    return c;
}

Case doubling(int slice_count) {
    Case c{"weights doubling, each bearing exactly its starting load", {}};
    for (int s = 0; s < slice_count; ++s) c.slices.emplace_back(1 << s, (1 << s) - 1);
    return c;
}

std::vector<Case> cases(int slice_count) {
    Case any{"any load fits", {}};
    Case counting{"weights 1, each bearing exactly its starting load", {}};
    Case top_heavy{"the top slice outweighs the rest", {}};
    for (int s = 0; s < slice_count; ++s) {
        any.slices.emplace_back(3, MAX_STRENGTH);
        counting.slices.emplace_back(1, s);
        top_heavy.slices.emplace_back(s == 0 ? 50 : 1, 50 + s);
    }
    std::vector<Case> all{any, counting, top_heavy, doubling(slice_count)};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        all.push_back(random_case("random strengths", slice_count, seed * 31 + 7));
    }
    return all;
}

// The arrangement as the core's state holds it, location by location from the floor up.
std::string layout_of(const StackState& state) {
    std::string layout;
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        for (int level = 0; level < state.count(location); ++level) {
            layout += static_cast<char>('a' + state.slice_at(location, level));
        }
        layout += '|';
    }
    return layout;
}

std::string layout_of(const Arrangement& a) {
    std::string layout;
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        for (int height = 0; height < a.count[location]; ++height) {
            layout += static_cast<char>('a' + a.slice[location][height]);
        }
        layout += '|';
    }
    return layout;
}

// Random walks, every move the core's rule allows equally likely: at each step the search's
// rule must allow exactly the moves that the core's walk finds no reason to refuse, and both
// must hold the same slices in the same places.
TEST(Arrangement, AllowsWhatTheCoreAllows) {
    for (const int slice_count : {2, 3, 5, 8, 12, 20}) {
        for (const Case& c : cases(slice_count)) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(slice_count) + " slices");
            problem = problem_of(c);
            StackState state;
            init_stacks(state);
            Arrangement a = Arrangement::start(problem);
            std::mt19937 rng(static_cast<unsigned>(slice_count));
            for (int step = 0; step < 3000; ++step) {
                ASSERT_EQ(layout_of(a), layout_of(state)) << "step " << step;
                ASSERT_EQ(a.solved(), arrangement_fault(state) == MoveFault::None);
                std::vector<std::pair<int, int>> allowed;
                for (int from = 0; from < LOCATION_COUNT; ++from) {
                    for (int to = 0; to < LOCATION_COUNT; ++to) {
                        const bool core = !refusal_of(state, from, to).has_value();
                        ASSERT_EQ(a.allows(from, to), core)
                            << "step " << step << ", " << from + 1 << " to " << to + 1;
                        if (core) allowed.emplace_back(from, to);
                    }
                }
                ASSERT_FALSE(allowed.empty());
                const auto [from, to] =
                    allowed[std::uniform_int_distribution<std::size_t>(0, allowed.size() - 1)(rng)];
                ASSERT_TRUE(testing::made_move(state, static_cast<std::size_t>(from),
                                               static_cast<std::size_t>(to)));
                a.apply(from, to);
            }
        }
    }
}

// Every arrangement reachable, with its distance to the solved one: breadth-first from there,
// as each move can be taken back.
std::map<std::string, std::pair<int, Arrangement>> distances_to_solved(const Problem& p) {
    // The solved arrangement, made by the standard solution, so that its rooms are the rule's.
    Arrangement solved = Arrangement::start(p);
    const auto move_slices = [&](auto&& self, int count, int from, int to, int via) -> void {
        if (count == 0) return;
        self(self, count - 1, from, via, to);
        solved.apply(from, to);
        self(self, count - 1, via, to, from);
    };
    move_slices(move_slices, p.slice_count, 0, 2, 1);
    EXPECT_TRUE(solved.solved());
    std::map<std::string, std::pair<int, Arrangement>> distance;
    std::deque<Arrangement> waiting{solved};
    distance.emplace(layout_of(solved), std::pair{0, solved});
    while (!waiting.empty()) {
        Arrangement a = waiting.front();
        waiting.pop_front();
        const int d = distance.at(layout_of(a)).first;
        for (int from = 0; from < LOCATION_COUNT; ++from) {
            for (int to = 0; to < LOCATION_COUNT; ++to) {
                if (!a.allows(from, to)) continue;
                Arrangement next = a;
                next.apply(from, to);
                if (distance.emplace(layout_of(next), std::pair{d + 1, next}).second) {
                    waiting.push_back(next);
                }
            }
        }
    }
    return distance;
}

// The bound never passes the true distance, and is 0 only when solved. Where no slice may stand
// on a lighter one, the standard solution is the shortest, and the bound from the start says so.
TEST(MoveBound, NeverPassesTheDistance) {
    for (const int slice_count : {2, 3, 4, 5, 6}) {
        for (const Case& c : cases(slice_count)) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(slice_count) + " slices");
            const Problem p = problem_of(c);
            MoveBound bound(p);
            const auto distance = distances_to_solved(p);
            ASSERT_TRUE(distance.count(layout_of(Arrangement::start(p))));
            for (const auto& [layout, entry] : distance) {
                const auto& [d, a] = entry;
                ASSERT_LE(bound.of(a), d) << layout;
                ASSERT_EQ(bound.of(a) == 0, d == 0) << layout;
            }
        }
    }
    for (const int slice_count : {2, 7, 20}) {
        SCOPED_TRACE(slice_count);
        const Problem p = problem_of(doubling(slice_count));
        EXPECT_EQ(MoveBound(p).of(Arrangement::start(p)), (1 << slice_count) - 1);
    }
}

SearchOptions options(double seconds, std::size_t mebibytes) {
    SearchOptions o;
    o.budget_seconds = seconds;
    o.memory_bytes = mebibytes << 20;
    o.threads = 2;
    return o;
}

// The moves found replay under the core's rule to the solved arrangement, as many as said.
TEST(SearchShortest, MovesReplayUnderTheCore) {
    for (const int slice_count : {4, 7, 9}) {
        for (const Case& c : cases(slice_count)) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(slice_count) + " slices");
            problem = problem_of(c);
            const ShortestResult result = search_shortest(problem, options(1e6, 64));
            ASSERT_EQ(result.end, SearchEnd::Proven);
            ASSERT_EQ(result.lower_bound, result.length);
            if (result.moves.empty()) {
                ASSERT_EQ(result.length, (1 << slice_count) - 1);
                continue;
            }
            ASSERT_EQ(static_cast<std::int64_t>(result.moves.size()), result.length);
            StackState state;
            init_stacks(state);
            for (const Move move : result.moves)
                ASSERT_TRUE(testing::made_move(state, move.from, move.to));
            ASSERT_EQ(arrangement_fault(state), MoveFault::None);
        }
    }
}

// Whatever a short budget lets the search do on 20 slices (the spread-out standard solution
// at least), its answer replays under the core's rule and is no shorter than its bound.
TEST(SearchShortest, AnswersWithinABudgetReplayUnderTheCore) {
    for (const Case& c : cases(20)) {
        SCOPED_TRACE(c.name);
        problem = problem_of(c);
        const ShortestResult result = search_shortest(problem, options(0.05, 8));
        ASSERT_LE(result.lower_bound, result.length);
        if (result.moves.empty()) {
            ASSERT_EQ(result.length, (1 << 20) - 1);
            continue;
        }
        ASSERT_EQ(static_cast<std::int64_t>(result.moves.size()), result.length);
        StackState state;
        init_stacks(state);
        for (const Move move : result.moves)
            ASSERT_TRUE(testing::made_move(state, move.from, move.to));
        ASSERT_EQ(arrangement_fault(state), MoveFault::None);
    }
}

}  // namespace
}  // namespace tarvolt

// Many random instances and move files, each judged by the checker and by the plain reading
// and replay of reference_judge.h: valid solutions, mutated ones, random walks, truncations,
// all in varied layouts. The two must print the same verdict, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"
#include "reference_judge.h"
#include "test_files.h"

namespace tarvolt {
namespace {

using testing::file_holding;
using testing::printed_by;
using Move = std::pair<int, int>;  // locations 1 to 3

std::string checker_input_verdict(const std::string& input) {
    problem = Problem{};
    const auto file = file_holding(input);
    return printed_by([&] { read_problem(file.get()) && validate_problem(); });
}

std::string checker_moves_verdict(const std::string& moves) {
    const auto file = file_holding(moves);
    std::int32_t move_count = 0;
    bool passed = false;
    const std::string printed = printed_by([&] { passed = check_moves(file.get(), move_count); });
    return passed ? printed + "pass " + std::to_string(move_count) : printed;
}

int pick(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A random instance that passes validation, with strengths near their limits so that both
// answers of the load rule come up often.
std::string random_instance(std::mt19937& random, int max_slices) {
    const int n = pick(random, MIN_SLICES, max_slices);
    const int unit = pick(random, 1, 5'000'000);
    // Up to a few slices' spare strength on some instances, up to many on others.
    const std::int64_t most_spare = std::int64_t{unit} * (pick(random, 0, 1) ? 3 : 20);
    std::string text = std::to_string(n) + "\n";
    std::int64_t load_above = 0;
    for (int i = 0; i < n; ++i) {
        const int weight = pick(random, 1, unit);
        const std::int64_t spare =
            std::uniform_int_distribution<std::int64_t>(0, most_spare)(random);
        const std::int64_t strength = std::min<std::int64_t>(load_above + spare, MAX_STRENGTH);
        text += std::to_string(weight) + " " + std::to_string(strength) + "\n";
        load_above += weight;
    }
    return text;
}

// A shortest solution found by breadth-first search over all arrangements, or none.
std::vector<Move> shortest_solution(const reference::Instance& instance) {
    using reference::Stacks;
    std::map<Stacks, std::pair<Stacks, Move>> reached;
    const Stacks start = reference::starting_stacks(instance);
    std::queue<Stacks> frontier;
    frontier.push(start);
    reached[start] = {start, {0, 0}};
    while (!frontier.empty()) {
        const Stacks stacks = frontier.front();
        frontier.pop();
        if (reference::solved(stacks)) {
            std::vector<Move> moves;
            for (Stacks at = stacks; at != start; at = reached[at].first) {
                moves.insert(moves.begin(), reached[at].second);
            }
            return moves;
        }
        for (std::size_t from = 0; from < 3; ++from) {
            for (std::size_t to = 0; to < 3; ++to) {
                if (!reference::allowed(instance, stacks, from, to)) continue;
                Stacks next = stacks;
                next[to].push_back(next[from].back());
                next[from].pop_back();
                const Move move{static_cast<int>(from) + 1, static_cast<int>(to) + 1};
                if (reached.try_emplace(next, stacks, move).second) frontier.push(next);
            }
        }
    }
    return {};
}

std::vector<Move> random_walk(std::mt19937& random, const reference::Instance& instance,
                              int length) {
    reference::Stacks stacks = reference::starting_stacks(instance);
    std::vector<Move> moves;
    for (int i = 0; i < length; ++i) {
        std::vector<std::pair<std::size_t, std::size_t>> options;
        for (std::size_t from = 0; from < 3; ++from) {
            for (std::size_t to = 0; to < 3; ++to) {
                if (reference::allowed(instance, stacks, from, to)) options.push_back({from, to});
            }
        }
        if (options.empty()) break;
        const auto [from, to] = options[static_cast<std::size_t>(
            pick(random, 0, static_cast<int>(options.size()) - 1))];
        stacks[to].push_back(stacks[from].back());
        stacks[from].pop_back();
        moves.push_back({static_cast<int>(from) + 1, static_cast<int>(to) + 1});
    }
    return moves;
}

// A location number, now and then in an unusual but valid spelling or, with `faults`, as one
// that is out of range or no number.
std::string spell(std::mt19937& random, int location, bool faults) {
    switch (pick(random, 0, faults ? 40 : 37)) {
    case 0:
        return "+" + std::to_string(location);
    case 1:
        return "00" + std::to_string(location);
    case 38:
        return std::to_string(location + 4294967296LL);  // wraps to the same in 32 bits
    case 39:
        return "-" + std::to_string(location);
    case 40:
        return "x";
    default:
        return std::to_string(location);
    }
}

std::string separator(std::mt19937& random) {
    static const char* const separators[] = {" ", " ", "\n", "\r\n", "\t", "  ", "\n\n"};
    return separators[pick(random, 0, 6)];
}

std::string write_moves(std::mt19937& random, const std::vector<Move>& moves, bool faults = true) {
    std::string text;
    for (const auto& [from, to] : moves) {
        text += spell(random, from, faults) + separator(random) + spell(random, to, faults) +
                separator(random);
    }
    return text;
}

std::vector<Move> mutated(std::mt19937& random, std::vector<Move> moves) {
    const auto at = [&] {
        return static_cast<std::size_t>(pick(random, 0, static_cast<int>(moves.size()) - 1));
    };
    const Move any{pick(random, 1, 3), pick(random, 1, 3)};
    switch (moves.empty() ? 1 : pick(random, 0, 4)) {
    case 0:
        moves[at()] = any;
        break;
    case 1:
        moves.insert(moves.begin() + static_cast<std::ptrdiff_t>(moves.empty() ? 0 : at()), any);
        break;
    case 2:
        moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(at()));
        break;
    case 3: {
        const std::size_t i = at();
        if (i + 1 < moves.size()) std::swap(moves[i], moves[i + 1]);
        break;
    }
    default:
        moves.push_back(any);
        break;
    }
    return moves;
}

TEST(Property, MoveFilesGetTheVerdictOfThePlainReplay) {
    std::mt19937 random(7);
    int accepted = 0;
    for (int instance_number = 0; instance_number < 250; ++instance_number) {
        const std::string input = random_instance(random, 5);
        reference::Instance instance;
        ASSERT_EQ(reference::judge_input(input, instance), "");
        ASSERT_EQ(checker_input_verdict(input), "");
        const std::vector<Move> solution = shortest_solution(instance);

        std::vector<std::string> files;
        if (!solution.empty()) {
            files.push_back(write_moves(random, solution, false));
            for (int i = 0; i < 6; ++i)
                files.push_back(write_moves(random, mutated(random, solution)));
            const std::string whole = write_moves(random, solution);
            for (int i = 0; i < 4; ++i) {
                files.push_back(whole.substr(
                    0, static_cast<std::size_t>(pick(random, 0, static_cast<int>(whole.size())))));
            }
        }
        for (int i = 0; i < 6; ++i) {
            std::vector<Move> walk = random_walk(random, instance, pick(random, 0, 40));
            if (pick(random, 0, 1)) walk = mutated(random, walk);
            files.push_back(write_moves(random, walk));
        }

        for (const std::string& moves : files) {
            SCOPED_TRACE("instance:\n" + input + "moves:\n" + moves);
            const std::string expected = reference::judge_moves(instance, moves);
            ASSERT_EQ(checker_moves_verdict(moves), expected);
            accepted += expected.starts_with("pass");
        }
    }
    // The generated files must reach the accepting path often, not only the faults.
    EXPECT_GT(accepted, 150);
}

// The same bytes with every "\n" doubled: white space added to white space, so the numbers,
// the items and every text quoted from them stay the same, but no line is plain any more and
// all of it goes through the one-by-one reading.
std::string without_plain_lines(const std::string& moves) {
    std::string doubled;
    for (const char c : moves) {
        doubled += c;
        if (c == '\n') doubled += '\n';
    }
    return doubled;
}

// Everything judge_moves() found, in words: the verdict, the reason with its quoted texts, and
// where the slices stood.
std::string judged_in_words(const std::string& moves) {
    const auto file = file_holding(moves);
    const MoveCheck check = judge_moves(Source::stream(file.get()));
    return verdict_text(check) + "\n" + explain(check);
}

// Move files as solvers write them, one plain line per move with LF or CR LF line ends, with now
// and then a fault or an unusual spelling among them: read at once where the lines are plain,
// they must get the verdict of the plain replay, and the same words as when read one by one.
TEST(Property, PlainLinesGetTheVerdictOfThePlainReplay) {
    std::mt19937 random(2026);
    int accepted = 0;
    for (int instance_number = 0; instance_number < 150; ++instance_number) {
        const std::string input = random_instance(random, 5);
        reference::Instance instance;
        ASSERT_EQ(reference::judge_input(input, instance), "");
        ASSERT_EQ(checker_input_verdict(input), "");
        const std::vector<Move> solution = shortest_solution(instance);

        std::vector<std::vector<Move>> move_lists;
        if (!solution.empty()) {
            move_lists.push_back(solution);
            for (int i = 0; i < 3; ++i) move_lists.push_back(mutated(random, solution));
        }
        for (int i = 0; i < 3; ++i)
            move_lists.push_back(random_walk(random, instance, pick(random, 0, 60)));

        for (const std::vector<Move>& moves : move_lists) {
            const char* const line_end = pick(random, 0, 1) ? "\n" : "\r\n";
            const bool faults = pick(random, 0, 1);
            std::string text;
            for (const auto& [from, to] : moves) {
                // Mostly plain lines; a few unusual ones, which the general reading must take.
                const bool unusual = pick(random, 0, 15) == 0;
                text += (unusual ? spell(random, from, faults) : std::to_string(from)) + " " +
                        (unusual ? spell(random, to, faults) : std::to_string(to)) +
                        (unusual ? separator(random) : std::string(line_end));
            }
            switch (pick(random, 0, 5)) {
            case 0:  // a file that ends without its last line end
                if (!text.empty()) text.erase(text.find_last_not_of("\r\n") + 1);
                break;
            case 1:  // a stray byte somewhere
                if (!text.empty()) {
                    text[static_cast<std::size_t>(
                        pick(random, 0, static_cast<int>(text.size()) - 1))] =
                        "0479x+\x1a\0\b\t"[pick(random, 0, 9)];
                }
                break;
            default:
                break;
            }
            SCOPED_TRACE("instance:\n" + input + "moves:\n" + text);
            const std::string expected = reference::judge_moves(instance, text);
            ASSERT_EQ(checker_moves_verdict(text), expected);
            ASSERT_EQ(judged_in_words(text), judged_in_words(without_plain_lines(text)));
            accepted += expected.starts_with("pass");
        }
    }
    // The plain layouts must reach the accepting path often, not only the faults.
    EXPECT_GT(accepted, 100);
}

TEST(Property, InputFilesGetTheVerdictOfThePlainReading) {
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        std::string input = random_instance(random, MAX_SLICES);
        switch (pick(random, 0, 5)) {
        case 0:
            input[static_cast<std::size_t>(pick(random, 0, static_cast<int>(input.size()) - 1))] =
                "x-+0 \x1a"[pick(random, 0, 5)];
            break;
        case 1:
            input.resize(static_cast<std::size_t>(pick(random, 0, static_cast<int>(input.size()))));
            break;
        case 2:
            input += std::to_string(pick(random, -5, 5)) + separator(random);
            break;
        case 3:
            input.insert(0, std::to_string(pick(random, -1, 21)) + separator(random));
            break;
        case 4:
            input.replace(input.find('\n') + 1, 1,
                          std::to_string(pick(random, -1, 2)) + "00000000");
            break;
        default:
            break;
        }
        SCOPED_TRACE(input);
        reference::Instance instance;
        ASSERT_EQ(checker_input_verdict(input), reference::judge_input(input, instance));
    }
}

// The load rule as written: walk the destination from its top, adding up what rests on each.
bool plain_can_move(const StackState& state, int from, int to) {
    if (state.top(from) == NO_SLICE || from == to) return false;
    std::int64_t load = problem.weight[state.top(from)];
    for (int level = state.count(to); level-- > 0;) {
        const std::int8_t s = state.slice_at(to, level);
        if (load > problem.strength[s]) return false;
        load += problem.weight[s];
    }
    return true;
}

TEST(Property, LoadRuleAgreesWithTheWalkDownTheDestination) {
    std::mt19937 random(20261222);
    for (int instance = 0; instance < 300; ++instance) {
        const std::string input = random_instance(random, MAX_SLICES);
        SCOPED_TRACE(input);
        ASSERT_EQ(checker_input_verdict(input), "");
        StackState state;
        init_stacks(state);
        for (int step = 0; step < 400; ++step) {
            std::vector<Move> allowed;
            for (int from = 0; from < LOCATION_COUNT; ++from) {
                for (int to = 0; to < LOCATION_COUNT; ++to) {
                    const bool expected = plain_can_move(state, from, to);
                    ASSERT_EQ(can_move(state, static_cast<std::size_t>(from),
                                       static_cast<std::size_t>(to)),
                              expected)
                        << from << "->" << to;
                    // The walk that explains a refusal finds one exactly where the rule refuses.
                    ASSERT_EQ(refusal_of(state, from, to).has_value(), !expected)
                        << from << "->" << to;
                    if (expected) allowed.push_back({from, to});
                }
            }
            if (allowed.empty()) break;
            const auto [from, to] = allowed[static_cast<std::size_t>(
                pick(random, 0, static_cast<int>(allowed.size()) - 1))];
            apply_move(state, static_cast<std::size_t>(from), static_cast<std::size_t>(to));

            int seen = 0;
            for (int location = 0; location < LOCATION_COUNT; ++location) {
                seen += state.count(location);
            }
            ASSERT_EQ(seen, problem.slice_count);
        }
    }
}

// An instance of light slices whose strengths exceed what rests on them at the start by a
// weight or two at most, so that a slice often bears exactly its strength, a slice above the one
// that gives way among them.
std::string tight_instance(std::mt19937& random) {
    const int n = pick(random, 3, 8);
    std::string text = std::to_string(n) + "\n";
    int load_above = 0;
    for (int i = 0; i < n; ++i) {
        const int weight = pick(random, 1, 3);
        text +=
            std::to_string(weight) + " " + std::to_string(load_above + pick(random, 0, 2)) + "\n";
        load_above += weight;
    }
    return text;
}

// Every refusal that the programs explain, held to the rule as written, worked out here from the
// two files alone: the slice it names stands at the destination, would bear more than its
// strength, and is the highest that would, with the very numbers printed; or the source is
// empty, or the move goes nowhere.
TEST(Property, RefusalsNameTheSliceThatGivesWay) {
    std::mt19937 random(15);
    int overloads = 0;
    for (int instance_number = 0; instance_number < 400; ++instance_number) {
        const std::string input = tight_instance(random);
        reference::Instance instance;
        ASSERT_EQ(reference::judge_input(input, instance), "");
        ASSERT_EQ(checker_input_verdict(input), "");
        for (int walk = 0; walk < 8; ++walk) {
            // A walk of allowed moves, then any move at all, which is often refused.
            std::vector<Move> moves = random_walk(random, instance, pick(random, 0, 30));
            moves.push_back({pick(random, 1, 3), pick(random, 1, 3)});
            const std::string text = write_moves(random, moves, false);
            SCOPED_TRACE("instance:\n" + input + "moves:\n" + text);

            const auto file = file_holding(text);
            const MoveCheck check = judge_moves(Source::stream(file.get()));
            if (check.fault != MoveFault::Refused) continue;
            const std::string said = reason(check);

            // The replay of the file up to the refused move, from its numbers as read.
            const std::vector<reference::Token> numbers = reference::tokens(text);
            reference::Stacks stacks = reference::starting_stacks(instance);
            const auto refused = static_cast<std::size_t>(check.faulty_move - 1);
            for (std::size_t m = 0; m < refused; ++m) {
                const auto from = static_cast<std::size_t>(numbers[2 * m].value - 1);
                const auto to = static_cast<std::size_t>(numbers[2 * m + 1].value - 1);
                stacks[to].push_back(stacks[from].back());
                stacks[from].pop_back();
            }
            const int from = numbers[2 * refused].value;
            const int to = numbers[2 * refused + 1].value;
            const std::vector<std::size_t>& source = stacks[static_cast<std::size_t>(from - 1)];
            const std::vector<std::size_t>& destination = stacks[static_cast<std::size_t>(to - 1)];

            if (source.empty()) {
                EXPECT_EQ(said,
                          "There is no slice at location " + std::to_string(from) + " to move.");
                continue;
            }
            if (from == to) {
                EXPECT_EQ(said, "A slice cannot be moved onto its own location.");
                continue;
            }
            int named = 0;
            int location = 0;
            long long load = 0;
            long long strength = 0;
            int moving = 0;
            ASSERT_EQ(std::sscanf(said.c_str(),
                                  "Slice %d (1-indexed) at location %d would bear %lld against its"
                                  " strength of %lld if slice %d were put there.",
                                  &named, &location, &load, &strength, &moving),
                      5)
                << said;
            ++overloads;
            EXPECT_EQ(location, to);
            EXPECT_EQ(static_cast<std::size_t>(moving - 1), source.back());

            // Down the destination from its top, what each slice would bear.
            long long bears = instance.weight[source.back()];
            bool found = false;
            for (auto s = destination.rbegin(); s != destination.rend() && !found; ++s) {
                if (static_cast<std::size_t>(named - 1) == *s) {
                    found = true;
                    EXPECT_EQ(load, bears);
                    EXPECT_EQ(strength, instance.strength[*s]);
                    EXPECT_GT(load, strength);
                } else {
                    EXPECT_LE(bears, instance.strength[*s])
                        << "slice " << *s + 1 << " above the one named gives way first";
                }
                bears += instance.weight[*s];
            }
            EXPECT_TRUE(found) << "slice " << named << " is not at location " << to;
        }
    }
    // Most refusals must be overloads, for the numbers to be held to anything.
    EXPECT_GT(overloads, 400);
}

// The fast rule, can_move(), and the walk that explains a refusal, refusal_of(), held to the
// same answer where they could part: the moving slice weighs exactly the room left at the
// destination, one less, or one more. Random arrangements of random instances; the moving
// slice's weight is set, then the arrangement made again from the start with that weight.
TEST(Property, FastRuleAgreesWithTheWalkAtTheRoom) {
    std::mt19937 random(2718);
    int at_room = 0;
    for (int instance_number = 0; instance_number < 300; ++instance_number) {
        const std::string input = random_instance(random, MAX_SLICES);
        reference::Instance instance;
        ASSERT_EQ(reference::judge_input(input, instance), "");
        ASSERT_EQ(checker_input_verdict(input), "");
        const std::vector<Move> walk = random_walk(random, instance, pick(random, 0, 60));
        reference::Stacks stacks = reference::starting_stacks(instance);
        for (const auto& [from, to] : walk) {
            const auto f = static_cast<std::size_t>(from - 1);
            stacks[static_cast<std::size_t>(to - 1)].push_back(stacks[f].back());
            stacks[f].pop_back();
        }
        const Problem drawn = problem;
        for (std::size_t from = 0; from < 3; ++from) {
            if (stacks[from].empty()) continue;
            for (std::size_t to = 0; to < 3; ++to) {
                if (to == from || stacks[to].empty()) continue;
                // The room at the destination, down from its top.
                std::int64_t room = MAX_STRENGTH;
                std::int64_t above = 0;
                for (auto s = stacks[to].rbegin(); s != stacks[to].rend(); ++s) {
                    room = std::min(room, instance.strength[*s] - above);
                    above += instance.weight[*s];
                }
                const std::size_t moving = stacks[from].back();
                for (const std::int64_t weight : {room - 1, room, room + 1}) {
                    if (weight < 1) continue;
                    SCOPED_TRACE("instance:\n" + input + "moving slice " +
                                 std::to_string(moving + 1) + " weighs " + std::to_string(weight) +
                                 ", from " + std::to_string(from + 1) + " to " +
                                 std::to_string(to + 1));
                    problem = drawn;
                    problem.weight[moving] = static_cast<std::int32_t>(weight);
                    StackState state;
                    init_stacks(state);
                    for (const auto& [f, t] : walk) {
                        apply_move(state, static_cast<std::size_t>(f - 1),
                                   static_cast<std::size_t>(t - 1));
                    }
                    const bool allowed = weight <= room;
                    EXPECT_EQ(can_move(state, from, to), allowed);
                    EXPECT_EQ(!refusal_of(state, static_cast<int>(from), static_cast<int>(to)),
                              allowed);
                    Refusal refusal;
                    EXPECT_EQ(step(state, 0, static_cast<std::int32_t>(from + 1),
                                   static_cast<std::int32_t>(to + 1), refusal) == MoveFault::None,
                              allowed);
                    if (weight == room) ++at_room;
                }
            }
        }
        problem = drawn;
    }
    // The case that matters most must come up often.
    EXPECT_GT(at_room, 300);
}

}  // namespace
}  // namespace tarvolt

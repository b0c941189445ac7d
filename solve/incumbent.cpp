/*
 * Builds solutions as lists of moves between locations 0 to 2, and shortens them. taken_around
 * extends known solutions one size at a time and keeps the shorter of two schemes: doubling around
 * one slice, or tripling around several, which counts only once a replay has proved it. shortcut
 * takes a whole solution, turns it into a path of arrangement keys and jumps ahead wherever a
 * small search finds a quicker way. No state stays between calls, so a pass can run on the result
 * of another.
 */
#include "solve/incumbent.h"

#include <algorithm>
#include <unordered_map>

#include "solve/encoding.h"

namespace tarvolt {

namespace {

struct KeyHash {
    std::size_t operator()(const WideKey& key) const noexcept {
        return static_cast<std::size_t>(hash_of(key));
    }
};

// The most arrangements one search for a shortcut reaches, so that a pass takes a time in
// proportion to the solution's length, whatever its radius.
constexpr std::size_t MOST_REACHED = 2000;
// The most that one pass reaches in all: a long solution is shortened from its start on.
constexpr std::size_t MOST_WORK = 1'000'000;

// A node of the search tree in shortcut: `parent` is an index into the same vector, and `move`
// leads from that parent to `key`. Node 0 is the root.
struct Reached {
    WideKey key;
    std::uint32_t parent;
    Move move;
};

// Appends the moves that take `count` slices over. For two slices from 0 to 2 by way of 1 they are
// 0 to 1, 0 to 2, 1 to 2.
void standard(int count, int from, int to, int via, std::vector<Move>& moves) {
    if (count == 0) return;
    standard(count - 1, from, via, to, moves);
    moves.push_back({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)});
    standard(count - 1, via, to, from, moves);
}

}  // namespace

std::vector<Move> standard_solution(int slice_count) {
    std::vector<Move> moves;
    standard(slice_count, 0, 2, 1, moves);
    return moves;
}

std::vector<Move> around_the_next(const std::vector<Move>& moves) {
    // Renaming locations changes where a solution starts and ends: ASIDE makes it run from 0 to 1,
    // BACK from 1 to 2. The single move 0 to 2 thus grows to 0 to 1, 0 to 2, 1 to 2.
    constexpr std::uint8_t ASIDE[LOCATION_COUNT] = {0, 2, 1};
    constexpr std::uint8_t BACK[LOCATION_COUNT] = {1, 0, 2};
    std::vector<Move> around;
    around.reserve(2 * moves.size() + 1);
    for (const Move move : moves) around.push_back({ASIDE[move.from], ASIDE[move.to]});
    around.push_back({0, 2});
    for (const Move move : moves) around.push_back({BACK[move.from], BACK[move.to]});
    return around;
}

std::vector<Move> around_the_next_few(const std::vector<Move>& moves, int count) {
    constexpr std::uint8_t MIRROR[LOCATION_COUNT] = {2, 1, 0};
    std::vector<Move> around;
    around.reserve(3 * moves.size() + 2 * static_cast<std::size_t>(count));
    around.insert(around.end(), moves.begin(), moves.end());
    around.insert(around.end(), static_cast<std::size_t>(count), Move{0, 1});
    for (const Move move : moves) around.push_back({MIRROR[move.from], MIRROR[move.to]});
    around.insert(around.end(), static_cast<std::size_t>(count), Move{1, 2});
    around.insert(around.end(), moves.begin(), moves.end());
    return around;
}

bool solves_top(const Problem& instance, int slices, const std::vector<Move>& moves) {
    // A copy with a lower slice count stands for the top slices alone.
    Problem top = instance;
    top.slice_count = slices;
    Arrangement a = Arrangement::start(top);
    for (const Move move : moves) {
        if (!a.allows(move.from, move.to)) return false;
        a.apply(move.from, move.to);
    }
    return a.solved();
}

std::vector<Move> taken_around(const Problem& instance, int slices,
                               const std::vector<std::vector<Move>>& found) {
    // Each size made is appended, so later sizes build on earlier gains. `found` must not be
    // empty, as the first size made reads the entry before it.
    std::vector<std::vector<Move>> best = found;
    for (auto j = static_cast<int>(best.size()); j <= slices; ++j) {
        std::vector<Move> shortest = around_the_next(best[static_cast<std::size_t>(j - 1)]);
        // Going down in size, this stops at the first one without a solution; count stays below j,
        // so at least one slice is on top.
        for (int count = 2; count < j && !best[static_cast<std::size_t>(j - count)].empty();
             ++count) {
            const std::vector<Move>& top = best[static_cast<std::size_t>(j - count)];
            // Lengths are compared before the costlier replay. With 7 moves for 3 slices and a
            // count of 2, tripling gives 3 * 7 + 2 * 2 = 25 moves, against 31 for doubling twice.
            if (3 * top.size() + 2 * static_cast<std::size_t>(count) >= shortest.size()) continue;
            std::vector<Move> around = around_the_next_few(top, count);
            if (solves_top(instance, j, around)) shortest = std::move(around);
        }
        best.push_back(std::move(shortest));
    }
    return best[static_cast<std::size_t>(slices)];
}

std::vector<Move> shortcut(const Problem& instance, const std::vector<Move>& moves, int radius,
                           Clock::time_point deadline) {
    Arrangement a = Arrangement::start(instance);
    std::vector<WideKey> path{wide_key_of(a)};
    for (const Move move : moves) {
        a.apply(move.from, move.to);
        path.push_back(wide_key_of(a));
    }
    // The latest place of each arrangement on the solution.
    std::unordered_map<WideKey, std::uint32_t, KeyHash> place;
    // A repeated arrangement keeps its last index, so a jump to it also cuts out the loop between
    // its visits.
    for (std::size_t i = 0; i < path.size(); ++i) place[path[i]] = static_cast<std::uint32_t>(i);

    std::vector<Move> better;
    std::vector<Reached> reached;
    std::unordered_map<WideKey, std::uint32_t, KeyHash> seen;
    std::size_t i = 0;
    std::size_t work = 0;
    while (i + 1 < path.size()) {
        // The moves in `better` end at path[i], so adding the remaining ones unchanged still gives
        // a whole solution.
        if (work >= MOST_WORK || ((i & 63) == 0 && Clock::now() >= deadline)) {
            better.insert(better.end(), moves.begin() + static_cast<std::ptrdiff_t>(i),
                          moves.end());
            return better;
        }
        // The search from path[i], by layers, remembering the best jump: the latest place less
        // the moves to it.
        reached.assign(1, {path[i], 0, {0, 0}});
        seen.clear();
        seen.emplace(path[i], 0);
        std::size_t best_target = i + 1;
        std::uint32_t best_node = 0;
        std::int64_t best_gain = 0;
        std::size_t layer_begin = 0;
        // The limit is tested between layers, so the last layer may go past it.
        for (int depth = 1; depth <= radius && reached.size() < MOST_REACHED; ++depth) {
            const std::size_t layer_end = reached.size();
            for (std::size_t r = layer_begin; r < layer_end; ++r) {
                arrange(reached[r].key, a);
                for (int from = 0; from < LOCATION_COUNT; ++from) {
                    for (int to = 0; to < LOCATION_COUNT; ++to) {
                        if (!a.allows(from, to)) continue;
                        a.apply(from, to);
                        const WideKey key = wide_key_of(a);
                        a.apply(to, from);
                        if (!seen.emplace(key, static_cast<std::uint32_t>(reached.size())).second) {
                            continue;
                        }
                        reached.push_back(
                            {key,
                             static_cast<std::uint32_t>(r),
                             {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)}});
                        const auto found = place.find(key);
                        if (found == place.end() || found->second <= i) continue;
                        // The moves saved: from place 10, reaching place 20 in 4 moves gains 6. Of
                        // equal gains the first found stays, which has the shorter jump.
                        const std::int64_t gain =
                            static_cast<std::int64_t>(found->second - i) - depth;
                        if (gain > best_gain) {
                            best_gain = gain;
                            best_target = found->second;
                            best_node = static_cast<std::uint32_t>(reached.size() - 1);
                        }
                    }
                }
            }
            layer_begin = layer_end;
        }
        work += reached.size();
        if (best_gain > 0) {
            std::vector<Move> jump;
            // Parents lead from the target back to the root, hence the reversed insert below.
            for (std::uint32_t r = best_node; r != 0; r = reached[r].parent) {
                jump.push_back(reached[r].move);
            }
            better.insert(better.end(), jump.rbegin(), jump.rend());
            i = best_target;
        } else {
            better.push_back(moves[i]);
            ++i;
        }
    }
    return better;
}

}  // namespace tarvolt

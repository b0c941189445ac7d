#pragma once

// The search that proves the fewest moves: breadth-first from the start, meeting itself in the
// mirror.
//
// Why one search does. A move can be taken back (the slice goes back onto the slices that bore
// it before), and swapping locations 1 and 3 maps moves to moves and the start to the solved
// arrangement. So the moves left from an arrangement are as many as the moves to its mirror
// image from the start. A solution of D moves passes, after floor(D / 2) of them, an
// arrangement a with a at that depth and its mirror at depth ceil(D / 2): once the layers up
// to depth d hold no arrangement whose mirror is among them too, every solution has more than
// 2d moves, and the first such meeting, at the least depth, is a solution with the fewest. The
// solution is the path to a, then the path to a's mirror, taken back and mirrored.
//
// Arrangements that cannot lie on a solution shorter than the best known (their depth and
// bound reach it) are left out: every arrangement of a shorter solution, and of its mirror
// image, stays at its true depth, so the proof holds.
//
// Each layer is a set of 64-bit keys in shards by hash, each sorted, so that a layer is the
// same set, and the meeting chosen the same one (the least key), on any number of threads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checker/problem.h"
#include "solve/pattern_bound.h"
#include "solve/search_common.h"
#include "solve/shortest.h"

namespace tarvolt {

struct MirrorResult {
    enum class End {
        Met,        ///< `moves` is a solution with the fewest moves
        Exhausted,  ///< no solution is shorter than the best known
        Time,
        Memory,   ///< the memory budget would be passed
        Refused,  ///< the system refused memory
    };
    End end = End::Exhausted;
    std::vector<Move> moves;
    /// Every solution has at least this many moves, or as many as the best known.
    std::int64_t lower_bound = 0;
    std::size_t states = 0;  ///< arrangements stored
};

/// Searches `instance` (of at most MAX_KEYED_SLICES slices) for a solution shorter than
/// `best_length`, with `heuristic` leaving out what cannot be on one.
MirrorResult mirror_search(const Problem& instance, const Heuristic& heuristic,
                           std::int64_t best_length, Clock::time_point deadline,
                           MemoryBudget& memory, int threads, const ProgressReport& progress);

}  // namespace tarvolt

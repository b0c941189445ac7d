#pragma once

// The search for short solutions at any size: a beam search under the bound.
//
// Layer by layer from the start, it keeps only the `width` arrangements whose bound on the
// moves left is least, and never one met before; the first solved arrangement it reaches ends
// it. It proves nothing, but its solutions shorten as the width grows, and it is fast enough
// at a small width to beat the standard solution at once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checker/problem.h"
#include "solve/pattern_bound.h"
#include "solve/search_common.h"
#include "solve/shortest.h"

namespace tarvolt {

struct BeamResult {
    enum class End {
        Found,
        Stuck,   ///< every way on led back to arrangements kept before
        Beyond,  ///< every way on was too long
        Time,
        Memory,
    };
    End end = End::Stuck;
    std::vector<Move> moves;  ///< Found: a solution shorter than the best known
    std::size_t states = 0;   ///< arrangements kept
};

/// A beam of `width` for a solution of `instance` shorter than `best_length`.
BeamResult beam_search(const Problem& instance, Heuristic& heuristic, std::size_t width,
                       std::int64_t best_length, Clock::time_point deadline, MemoryBudget& memory);

}  // namespace tarvolt

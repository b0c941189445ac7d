#pragma once

// Local improvement of the best solution known: where an arrangement on it can reach a later
// one in fewer moves than the solution takes between them, that stretch is replaced.
//
// From each arrangement in turn, a breadth-first search of a few moves looks for the latest
// arrangement of the solution that it reaches; the path to it, when shorter than the stretch,
// takes its place. A wider radius finds more, at a higher cost, so passes grow it.

#include <cstdint>
#include <vector>

#include "checker/problem.h"
#include "solve/search_common.h"
#include "solve/shortest.h"

namespace tarvolt {

/// `moves` (a solution of `instance`) with every stretch shortened that a search of `radius`
/// moves from one of its arrangements finds a shortcut for, as far as the deadline lets it go.
std::vector<Move> shortcut(const Problem& instance, const std::vector<Move>& moves, int radius,
                           Clock::time_point deadline);

/// The standard solution of 2^N - 1 moves, as moves.
std::vector<Move> standard_solution(int slice_count);

}  // namespace tarvolt

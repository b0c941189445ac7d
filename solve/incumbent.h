#pragma once

// Solutions built from others: the standard one, those of the top slices taken around the
// slices beneath them, and the best one known improved locally.
//
// Local improvement: where an arrangement on the solution can reach a later one in fewer moves
// than the solution takes between them, that stretch is replaced. From each arrangement in turn, a
// breadth-first search of a few moves looks for the latest arrangement of the solution that it
// reaches; the path to it, when shorter than the stretch, takes its place. A wider radius finds
// more, at a higher cost, so passes grow it.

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

/// `moves`, a solution of the top slices, moved out of the way onto location 2, the slice
/// beneath them to location 3, and `moves` again from location 2: a solution with one slice
/// more. It always is one: the slice beneath bears the top slices at the start, so it bears any
/// of them, and they move as if it were not there.
std::vector<Move> around_the_next(const std::vector<Move>& moves);

/// `moves`, a solution of the top slices, taken three times around the `count` slices beneath
/// them, which turn upside down and back on the way: the top slices to location 3, the slices
/// beneath one by one to location 2, the top slices back to location 1 over them, the slices
/// one by one to location 3, and the top slices there again. That is `count` slices more in
/// 3 |moves| + 2 count moves, where the load rule lets the slices stand upside down and bear the
/// top slices there: only a replay (solves_top) tells.
std::vector<Move> around_the_next_few(const std::vector<Move>& moves, int count);

/// Whether `moves` solve the top `slices` slices of `instance` alone.
bool solves_top(const Problem& instance, int slices, const std::vector<Move>& moves);

/// The shortest solution of the top `slices` slices of `instance` that taking the solutions of
/// `found` (of the top k slices at index k, or empty; the last one not) around the slices
/// beneath makes, one slice at a time or a few at once.
std::vector<Move> taken_around(const Problem& instance, int slices,
                               const std::vector<std::vector<Move>>& found);

}  // namespace tarvolt

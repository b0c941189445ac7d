#pragma once

// Additive pattern databases: a bound on the moves left from the exact distances of a few
// slices on their own.
//
// Why it holds. Delete every slice but those of a group G, keeping their order at each
// location. Every move of the real puzzle that moves a slice of G is a move of the puzzle of G
// alone: the slice is on top of its location there too, and each slice of G at the
// destination bears no more than in the real puzzle (the deleted slices' weight is gone, and
// nothing else changes), so a load the real puzzle allows is allowed there. A move of a slice
// outside G changes nothing that G sees. So a real solution from an arrangement, seen through
// G, is a solution of G's puzzle from what G sees, and it moves slices of G at least G's
// distance times. Groups that share no slice count distinct moves, so the sum of their
// distances is a bound, and the largest of several such sums too.
//
// Each group's distances are found once, by a breadth-first search of its puzzle from its
// solved arrangement (each move can be taken back), into a flat table indexed by key.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checker/problem.h"
#include "solve/encoding.h"
#include "solve/shortest.h"

namespace tarvolt {

class PatternBound {
public:
    /// The groups' tables for `instance`, of at most `group_size` slices each (at most 8),
    /// built on up to `threads` threads.
    PatternBound(const Problem& instance, int group_size, int threads);

    /// At least the moves that every solution from `a` makes.
    std::int32_t of(const Arrangement& a) const noexcept;

    /// The bytes the tables take.
    std::size_t bytes() const noexcept;

    /// The largest that one group's table may be: MAX_GROUP slices.
    static constexpr int MAX_GROUP = 8;
    /// The bytes of the tables of groups of `size` slices.
    static std::size_t table_bytes(int size);

private:
    struct Group {
        std::vector<std::int8_t> slices;  ///< in their order from the top
        Encoder encoder;
        std::vector<std::uint16_t> distance;
    };
    struct Partition {
        std::int8_t group_of[MAX_SLICES];
        std::int8_t local[MAX_SLICES];  ///< a slice's number within its group
        std::vector<Group> groups;
    };

    std::int32_t slice_count_;
    std::vector<Partition> partitions_;
};

}  // namespace tarvolt

namespace tarvolt {

/// The larger of the two bounds, MoveBound's and the pattern databases'. Each thread keeps its
/// own, as MoveBound keeps what it worked out.
class Heuristic {
public:
    Heuristic(const Problem& instance, const PatternBound* patterns)
        : moves_(instance), patterns_(patterns) {}

    std::int32_t of(const Arrangement& a) {
        const std::int32_t moves = moves_.of(a);
        if (patterns_ == nullptr) return moves;
        const std::int32_t patterns = patterns_->of(a);
        return patterns > moves ? patterns : moves;
    }

    /// The pattern databases' bound alone, or 0 without them.
    std::int32_t of_patterns(const Arrangement& a) const {
        return patterns_ == nullptr ? 0 : patterns_->of(a);
    }

private:
    MoveBound moves_;
    const PatternBound* patterns_;
};

}  // namespace tarvolt

#pragma once

// The search for a solution with the fewest moves.
//
// What a state must hold: the slices of each location in their order from the bottom up. The
// location of each slice alone would not do, since in this puzzle a location may hold its
// slices in any order that the strengths allow (slices that all bear any load can be stacked
// every which way), and two arrangements with the same slices at each location but in another
// order are different states: their loads differ, so the moves they allow differ, and only one
// order at location 3 is solved.
//
// The search starts from the standard solution, shortened where the load rule lets a block of
// slices be spread out, as the best known; beam searches of growing width (solve/beam.h) and
// the top slices' own best solutions, doubled around the slices beneath, make shorter ones,
// the pattern databases (solve/pattern_bound.h) bound what is left, and the
// mirror search (solve/mirror_search.h) proves the best one the fewest, or A* for more slices
// than its keys hold, or ends at its time or memory budget with the best bound found.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checker/moves.h"
#include "checker/problem.h"
#include "solve/search_common.h"

namespace tarvolt {

/// One move, as location indices 0 to 2.
struct Move {
    std::uint8_t from;
    std::uint8_t to;
    bool operator==(const Move&) const = default;
};

/// Where every slice stands, with the room left at each height: the state of the search.
struct Arrangement {
    /// Each location's slices from the bottom up.
    std::int8_t slice[LOCATION_COUNT][MAX_SLICES];
    std::int32_t count[LOCATION_COUNT];
    /// The weight that may still be put above each height of a location, 0 being the floor: the
    /// least spare strength of the slices up to it.
    std::int64_t room[LOCATION_COUNT][MAX_SLICES + 1];
    /// The instance's slices; the arrangement reads nothing else.
    std::int32_t slice_count;
    std::int32_t weight[MAX_SLICES];
    std::int32_t strength[MAX_SLICES];

    /// Every slice at location 1 in the starting order.
    static Arrangement start(const Problem& instance);

    /// The load rule: the top slice of `from` may go onto `to`.
    bool allows(int from, int to) const noexcept;
    /// Moves the top slice of `from` onto `to`; only a move that allows() has passed.
    void apply(int from, int to) noexcept;
    /// Every slice at location 3 in the starting order.
    bool solved() const noexcept;

    /// Puts slice `s` on top of `location`, whatever the load rule says: for building an
    /// arrangement from its key.
    void push(int location, std::int8_t s) noexcept;
    /// Takes every slice away, keeping the instance.
    void clear() noexcept;
};

/// Numbers of moves that every solution needs at least, for the arrangements of one instance.
class MoveBound {
public:
    explicit MoveBound(const Problem& instance);

    /// At least the moves that every solution from `a` makes; 0 only when `a` is solved.
    std::int32_t of(const Arrangement& a);

    /// At least the moves that the slices of `set` (bit s for slice s, from 0) make to go from
    /// all at one location to all at another, whatever the other slices do.
    std::int32_t transfer(std::uint32_t set);

private:
    std::int32_t slice_count_;
    /// For each slice, the other slices whose strength is less than its weight: they can never
    /// stand beneath it.
    std::uint32_t weaker_[MAX_SLICES];
    /// For each slice, transfer() of the slices above it at the end that can never stand beneath
    /// it, less their number.
    std::int32_t settling_[MAX_SLICES];
    /// transfer() of the sets met last, each in the place its hash gives: a set, or 0 for none
    /// (a set of one slice or none is never kept), and its bound.
    struct Transfer {
        std::uint32_t set = 0;
        std::int32_t moves = 0;
    };
    static constexpr int TRANSFER_BITS = 16;
    std::vector<Transfer> transfers_ = std::vector<Transfer>(std::size_t{1} << TRANSFER_BITS);
};

/// Why the search ended.
enum class SearchEnd {
    Proven,      ///< the best solution found has the fewest moves
    TimeBudget,  ///< the time budget ran out first
    StateLimit,  ///< the memory budget would have been passed
    Refused,     ///< the system refused the search more memory
};

/// Which bound proved the best lower bound.
enum class BoundMethod {
    LastMoves,         ///< MoveBound at the start
    PatternDatabases,  ///< the pattern databases at the start
    MirrorSearch,      ///< the depth the mirror search exhausted, or its meeting
    BestFirst,         ///< the least estimate of A*, or A* run out of arrangements
};

/// What the search found.
struct ShortestResult {
    SearchEnd end = SearchEnd::Proven;
    /// The best solution found, or empty when that is the standard solution of 2^N - 1 moves,
    /// which is where the search starts.
    std::vector<Move> moves;
    std::int64_t length = 0;       ///< moves in the best solution found
    std::int64_t lower_bound = 0;  ///< every solution has at least as many moves
    BoundMethod bound_method = BoundMethod::LastMoves;
    std::size_t states = 0;             ///< arrangements stored, by the search that stored most
    std::size_t peak_memory_bytes = 0;  ///< the most that the search's tables took at once
};

/// How long and with what the search may work.
struct SearchOptions {
    double budget_seconds = 5;
    std::size_t memory_bytes = std::size_t{512} << 20;
    int threads = 1;
    /// Told now and then what the search knows; may be empty.
    ProgressReport progress;
};

/// The most memory that one arrangement stored by A* takes: 24 bytes for itself, up to 16 in
/// the table of them (a quarter to half full) and up to 16 in the queue (8, and a vector's room
/// to grow), rounded up.
inline constexpr std::size_t BYTES_PER_STATE = 64;

/// Searches for a solution of `instance` (checked valid) with the fewest moves, within the
/// budgets of `options`. A time budget of 0 searches not at all. The result is the same on any
/// number of threads, but where a budget of time ends the search.
ShortestResult search_shortest(const Problem& instance, const SearchOptions& options);

/// Whether `moves` take `instance` from the start to the solved arrangement under the checker
/// core's own rule (it sets the process-wide problem to `instance`).
bool core_accepts(const Problem& instance, const std::vector<Move>& moves);

}  // namespace tarvolt

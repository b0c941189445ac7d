#include "solve/shortest.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <limits>
#include <optional>

namespace tarvolt {

namespace {

// The room of an empty location: any weight fits, and taking a weight off leaves it positive.
constexpr std::int64_t FLOOR_ROOM = std::numeric_limits<std::int64_t>::max() / 2;

void put(Arrangement& a, int location, std::int8_t s) {
    const std::int32_t height = a.count[location];
    a.slice[location][height] = s;
    a.room[location][height + 1] =
        std::min<std::int64_t>(a.strength[s], a.room[location][height] - a.weight[s]);
    a.count[location] = height + 1;
}

}  // namespace

Arrangement Arrangement::start(const Problem& instance) {
    Arrangement a{};
    a.slice_count = instance.slice_count;
    for (int s = 0; s < a.slice_count; ++s) {
        a.weight[s] = instance.weight[s];
        a.strength[s] = instance.strength[s];
    }
    for (auto& room : a.room) room[0] = FLOOR_ROOM;
    for (int s = a.slice_count - 1; s >= 0; --s) put(a, 0, static_cast<std::int8_t>(s));
    return a;
}

bool Arrangement::allows(int from, int to) const noexcept {
    if (from == to || count[from] == 0) return false;
    return weight[slice[from][count[from] - 1]] <= room[to][count[to]];
}

void Arrangement::apply(int from, int to) noexcept {
    const std::int8_t s = slice[from][--count[from]];
    put(*this, to, s);
}

bool Arrangement::solved() const noexcept {
    if (count[2] != slice_count) return false;
    for (int height = 0; height < slice_count; ++height) {
        if (slice[2][height] != slice_count - 1 - height) return false;
    }
    return true;
}

// Why the bound holds. The run is the slices at the bottom of location 3 that stand where they
// end: slices N, N - 1, ... (from 1) from the floor up. Every other slice j (from 0 here) makes
// a last move, and when it does, location 3 holds exactly slices j + 1 to N - 1 in order, since
// the slices beneath a slice that moves no more can move no more either. So:
//   - after j's last move, each of slices 0 to j - 1 moves at least once, as none of them is at
//     location 3 then: j moves;
//   - j's last move itself: 1 move;
//   - before it, each slice above j moves at least once, to uncover j; and so does each slice at
//     location 3 above the run (the stray ones), as the lowest of them stands where j + 1, or
//     nothing, must stand then. A stray j is among them, and leaves before it comes back.
// These moves are of distinct slices in each group and at distinct times between the groups, so
// j + 1 + |above j, or stray| moves are needed, for every j not in the run; the bound is the
// largest. From the start it is 2N - 1, for the bottom slice.
//
// The bound is also consistent: a move changes it by at most 1, which lets the search expand each
// arrangement once. A move takes one slice from one place to another, so each term's set of
// slices gains or loses at most that one; when a slice joins the run, its own term (j + 1, as it
// was on top and nothing was stray) goes, and the next slice's term is at least j; when the run's
// top leaves, every term keeps its slices and a new one comes in.
std::int32_t Arrangement::lower_bound() const noexcept {
    int run = 0;
    while (run < count[2] && slice[2][run] == slice_count - 1 - run) ++run;
    if (run == slice_count) return 0;
    const int stray = count[2] - run;
    int most = 0;
    for (int location = 0; location < 2; ++location) {
        for (int height = 0; height < count[location]; ++height) {
            const int above = count[location] - 1 - height;
            most = std::max(most, slice[location][height] + 1 + above);
        }
    }
    for (int height = run; height < count[2]; ++height) most = std::max(most, slice[2][height] + 1);
    return stray + most;
}

namespace {

// An arrangement packed: the counts at locations 1 and 2 (5 bits each), then every slice in
// 5 bits, location 1 from the floor up, then 2, then 3; the first ten slices in `low`.
struct Key {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const Key&) const = default;
};

constexpr int KEY_BITS = 5;
constexpr int SLICES_IN_LOW = 10;
constexpr std::uint64_t KEY_MASK = (1u << KEY_BITS) - 1;

Key key_of(const Arrangement& a) {
    Key key;
    key.low = static_cast<std::uint64_t>(a.count[0]) | static_cast<std::uint64_t>(a.count[1])
                                                           << KEY_BITS;
    int i = 0;
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        for (int height = 0; height < a.count[location]; ++height, ++i) {
            const auto s = static_cast<std::uint64_t>(a.slice[location][height]);
            if (i < SLICES_IN_LOW) {
                key.low |= s << (KEY_BITS * (i + 2));
            } else {
                key.high |= s << (KEY_BITS * (i - SLICES_IN_LOW));
            }
        }
    }
    return key;
}

// Fills in the slices of `a`, which holds the instance already.
void arrange(const Key& key, Arrangement& a) {
    const auto first = static_cast<int>(key.low & KEY_MASK);
    const auto second = first + static_cast<int>((key.low >> KEY_BITS) & KEY_MASK);
    a.count[0] = a.count[1] = a.count[2] = 0;
    for (int i = 0; i < a.slice_count; ++i) {
        const std::uint64_t s = i < SLICES_IN_LOW ? key.low >> (KEY_BITS * (i + 2))
                                                  : key.high >> (KEY_BITS * (i - SLICES_IN_LOW));
        put(a, i < first ? 0 : i < second ? 1 : 2, static_cast<std::int8_t>(s & KEY_MASK));
    }
}

std::uint64_t hash_of(const Key& key) {
    std::uint64_t h = key.low * 0x9E3779B97F4A7C15u ^ (key.high + 0x632BE59BD9B4E019u);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    return h ^ (h >> 29);
}

constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

struct Node {
    Key key;
    std::uint32_t parent;
    std::uint32_t moves;  ///< the fewest moves known from the start
};

// The arrangements seen, each stored once, and an open-addressed table of them by key.
class Seen {
public:
    // The nodes' room is reserved, which touches no memory, so that the vector never holds two
    // copies while it grows; the table grows no further than the limit needs.
    explicit Seen(std::size_t limit) : most_slots_(std::bit_ceil(2 * limit + 2)) {
        nodes_.reserve(limit + 1);
    }

    std::vector<Node>& nodes() { return nodes_; }

    /// The node of `key`, or NONE.
    std::uint32_t find(const Key& key) const {
        for (std::size_t i = hash_of(key) & mask_;; i = (i + 1) & mask_) {
            if (slots_[i] == NONE || nodes_[slots_[i]].key == key) return slots_[i];
        }
    }

    std::uint32_t add(const Key& key, std::uint32_t parent, std::uint32_t moves) {
        if (2 * (nodes_.size() + 1) > slots_.size() && slots_.size() < most_slots_) grow();
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back({key, parent, moves});
        place(index);
        return index;
    }

private:
    void place(std::uint32_t index) {
        std::size_t i = hash_of(nodes_[index].key) & mask_;
        while (slots_[i] != NONE) i = (i + 1) & mask_;
        slots_[i] = index;
    }

    void grow() {
        slots_.assign(std::max<std::size_t>(2 * slots_.size(), 1u << 16), NONE);
        mask_ = slots_.size() - 1;
        for (std::uint32_t index = 0; index < nodes_.size(); ++index) place(index);
    }

    std::size_t most_slots_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(1u << 16, NONE);
    std::size_t mask_ = slots_.size() - 1;
};

// Nodes waiting to be expanded, by the moves their solutions need at least (moves so far plus
// the bound); the last one put in a bucket comes out first, which goes deep among equals.
class Queue {
public:
    struct Entry {
        std::uint32_t node;
        std::uint32_t moves;  ///< the node's moves when it was put in
    };

    explicit Queue(std::int64_t least) : least_(least) {}

    void push(std::int64_t estimate, Entry entry) {
        const auto index = static_cast<std::size_t>(estimate - least_);
        if (index >= buckets_.size()) buckets_.resize(index + 1);
        buckets_[index].push_back(entry);
        lowest_ = std::min(lowest_, index);
    }

    /// The least estimate waiting, or -1 when none is.
    std::int64_t lowest() {
        while (lowest_ < buckets_.size() && buckets_[lowest_].empty()) ++lowest_;
        return lowest_ < buckets_.size() ? least_ + static_cast<std::int64_t>(lowest_) : -1;
    }

    /// Only after lowest() found one.
    Entry pop() {
        const Entry entry = buckets_[lowest_].back();
        buckets_[lowest_].pop_back();
        return entry;
    }

private:
    std::int64_t least_;
    std::vector<std::vector<Entry>> buckets_;
    std::size_t lowest_ = 0;
};

// The move that leads from one arrangement to the next.
Move move_between(Arrangement& a, const Key& from_key, const Key& to_key) {
    arrange(from_key, a);
    for (int from = 0; from < LOCATION_COUNT; ++from) {
        for (int to = 0; to < LOCATION_COUNT; ++to) {
            if (!a.allows(from, to)) continue;
            a.apply(from, to);
            const bool found = key_of(a) == to_key;
            a.apply(to, from);
            if (found) return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)};
        }
    }
    return {0, 0};  // not reached: every node but the first was made by a move from its parent
}

// How often the clock is read, in expansions.
constexpr std::uint64_t CLOCK_EVERY = 1024;

using Clock = std::chrono::steady_clock;

// The share of the time and memory budgets that the first, hasty search may take.
constexpr int HASTY_SHARE = 4;
// How much the hasty search weighs the bound against the moves made: more goes deeper sooner.
constexpr std::int64_t HASTY_WEIGHT = 2;

// How one search ended.
enum class Outcome {
    Exhausted,  ///< nothing left shorter than the best solution
    Found,      ///< a shorter solution, where the search stops at the first
    Time,
    States,
};

// A best-first search from the start for a solution shorter than result.length, by the moves
// made plus `weight` times the bound. Each solution it finds goes into `result`. With a weight
// of 1 it is A*: the bound is consistent, so it expands the arrangements by their estimates in
// order and the least estimate waiting is a bound on every solution, which goes into
// result.lower_bound; with more, it stops at the first solution found and proves nothing.
Outcome search(const Problem& instance, std::int64_t weight, Clock::time_point deadline,
               std::size_t max_states, ShortestResult& result) {
    Arrangement a = Arrangement::start(instance);
    const std::int64_t first_bound = a.lower_bound();
    Seen seen(max_states);
    std::vector<Node>& nodes = seen.nodes();
    // No estimate is below the first bound: moves made plus the bound never fall, as the bound
    // falls by at most 1 a move.
    Queue queue(first_bound);
    queue.push(weight * first_bound, {seen.add(key_of(a), NONE, 0), 0});
    std::uint32_t goal = NONE;
    std::uint64_t expansions = 0;
    std::optional<Outcome> outcome;

    while (!outcome) {
        const std::int64_t estimate = queue.lowest();
        if (estimate < 0 || (weight == 1 && estimate >= result.length)) {
            outcome = Outcome::Exhausted;
            break;
        }
        if (weight == 1) result.lower_bound = std::max(result.lower_bound, estimate);
        if (expansions++ % CLOCK_EVERY == 0 && Clock::now() >= deadline) {
            outcome = Outcome::Time;
            break;
        }
        const Queue::Entry entry = queue.pop();
        if (nodes[entry.node].moves < entry.moves) continue;  // met again by a shorter way
        arrange(nodes[entry.node].key, a);
        const std::uint32_t moves = entry.moves + 1;
        for (int from = 0; from < LOCATION_COUNT && !outcome; ++from) {
            for (int to = 0; to < LOCATION_COUNT && !outcome; ++to) {
                if (!a.allows(from, to)) continue;
                a.apply(from, to);
                const std::int64_t bound = a.lower_bound();
                if (moves + bound < result.length) {
                    const Key key = key_of(a);
                    std::uint32_t index = seen.find(key);
                    if (index == NONE) {
                        if (nodes.size() >= max_states) {
                            outcome = Outcome::States;
                        } else {
                            index = seen.add(key, entry.node, moves);
                            queue.push(moves + weight * bound, {index, moves});
                        }
                    } else if (moves < nodes[index].moves) {
                        nodes[index].parent = entry.node;
                        nodes[index].moves = moves;
                        queue.push(moves + weight * bound, {index, moves});
                    } else {
                        index = NONE;
                    }
                    if (bound == 0 && index != NONE) {
                        result.length = moves;
                        goal = index;
                        if (weight != 1) outcome = Outcome::Found;
                    }
                }
                a.apply(to, from);
            }
        }
    }

    result.states = nodes.size();
    if (goal != NONE) {
        result.moves.clear();
        for (std::uint32_t node = goal; nodes[node].parent != NONE; node = nodes[node].parent) {
            result.moves.push_back(move_between(a, nodes[nodes[node].parent].key, nodes[node].key));
        }
        std::reverse(result.moves.begin(), result.moves.end());
        result.length = static_cast<std::int64_t>(result.moves.size());
    }
    return *outcome;
}

}  // namespace

// First a hasty search, which finds a good solution soon but proves nothing, within a share of
// the budgets; then A*, which prunes all that cannot beat that solution.
ShortestResult search_shortest(const Problem& instance, double budget_seconds,
                               std::size_t max_states) {
    ShortestResult result;
    result.length = (std::int64_t{1} << instance.slice_count) - 1;
    result.lower_bound = Arrangement::start(instance).lower_bound();
    if (result.lower_bound >= result.length) {
        result.lower_bound = result.length;
        return result;
    }
    if (!(budget_seconds > 0)) {
        result.end = SearchEnd::TimeBudget;
        return result;
    }
    const auto budget =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget_seconds));
    const auto started = Clock::now();
    search(instance, HASTY_WEIGHT, started + budget / HASTY_SHARE, max_states / HASTY_SHARE,
           result);
    switch (search(instance, 1, started + budget, max_states, result)) {
    case Outcome::Exhausted:
    case Outcome::Found:
        result.lower_bound = result.length;
        result.end = SearchEnd::Proven;
        break;
    case Outcome::Time:
        result.end = SearchEnd::TimeBudget;
        break;
    case Outcome::States:
        result.end = SearchEnd::StateLimit;
        break;
    }
    return result;
}

}  // namespace tarvolt

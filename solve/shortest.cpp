#include "solve/shortest.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "solve/beam.h"
#include "solve/encoding.h"
#include "solve/incumbent.h"
#include "solve/mirror_search.h"
#include "solve/pattern_bound.h"

namespace tarvolt {

namespace {

// The room of an empty location: any weight fits, and taking a weight off leaves it positive.
constexpr std::int64_t FLOOR_ROOM = std::numeric_limits<std::int64_t>::max() / 2;

}  // namespace

void Arrangement::push(int location, std::int8_t s) noexcept {
    const std::int32_t height = count[location];
    slice[location][height] = s;
    room[location][height + 1] =
        std::min<std::int64_t>(strength[s], room[location][height] - weight[s]);
    count[location] = height + 1;
}

void Arrangement::clear() noexcept {
    count[0] = count[1] = count[2] = 0;
}

Arrangement Arrangement::start(const Problem& instance) {
    Arrangement a{};
    a.slice_count = instance.slice_count;
    for (int s = 0; s < a.slice_count; ++s) {
        a.weight[s] = instance.weight[s];
        a.strength[s] = instance.strength[s];
    }
    for (auto& room : a.room) room[0] = FLOOR_ROOM;
    for (int s = a.slice_count - 1; s >= 0; --s) a.push(0, static_cast<std::int8_t>(s));
    return a;
}

bool Arrangement::allows(int from, int to) const noexcept {
    if (from == to || count[from] == 0) return false;
    return weight[slice[from][count[from] - 1]] <= room[to][count[to]];
}

void Arrangement::apply(int from, int to) noexcept {
    const std::int8_t s = slice[from][--count[from]];
    push(to, s);
}

bool Arrangement::solved() const noexcept {
    if (count[2] != slice_count) return false;
    for (int height = 0; height < slice_count; ++height) {
        if (slice[2][height] != slice_count - 1 - height) return false;
    }
    return true;
}

// Why the bound holds. The run is the slices at the bottom of location 3 that stand where they
// end: slices N, N - 1, ... (from 1) from the floor up. Every other slice i (from 0 here) makes
// a last move, and when it does, location 3 holds exactly slices i + 1 to N - 1 in order, since
// the slices beneath a slice that moves no more can move no more either. Count, for one such i:
//   - i's last move itself: 1;
//   - after it, slices 0 to i - 1, none of which is at location 3 then, go there. Those that can
//     never stand beneath i (the weaker, G) were not beneath i at its source, nor at location 3,
//     so they stood together at the third location: transfer(G) moves, and 1 for each other;
//   - before it, each slice above i (to uncover it) and each slice at location 3 above the run
//     (the stray ones: the lowest of them stands where i + 1, or nothing, must stand then; a
//     stray i is among them, and leaves before it comes back) moves at least once. The weaker
//     ones above i (H) all stand at another location when i first moves, beneath it neither
//     there nor where it goes: transfer(H) moves instead of |H|.
// These are moves of distinct slices within each group, and the groups' moves come at distinct
// times, so each i not in the run gives a bound, and the bound is the largest. From the start,
// for the bottom slice, it is at least 2N - 1; where no slice may stand on a lighter one, it is
// exactly the 2^N - 1 of the standard solution.
//
// transfer(S) moves take a set S from all at one location to all at another. Each slice of S
// moves; take any k in S and its weaker ones W in S. When k first moves, W has left its place
// (W stood above k, as it cannot stand beneath) and stands together at the third location, not
// beneath k where it goes; when k last moves, W stands together at the location that is neither
// k's source nor the end, and must come to the end afterwards: at least 2 transfer(W) moves of
// W, one of k, and one of each other slice of S. The largest over k is the bound.
//
// The bound is not always consistent (a move can lower it by more than 1: when a slice joins
// the run, the next slice's bound may count less than the transfer the last one foresaw), so
// the search takes a child's bound as at least its parent's less 1, which holds as well.
MoveBound::MoveBound(const Problem& instance) : slice_count_(instance.slice_count) {
    for (int k = 0; k < slice_count_; ++k) {
        weaker_[k] = 0;
        for (int j = 0; j < slice_count_; ++j) {
            if (j != k && instance.strength[j] < instance.weight[k]) weaker_[k] |= 1u << j;
        }
    }
    for (int i = 0; i < slice_count_; ++i) {
        const std::uint32_t weaker_above = weaker_[i] & ((1u << i) - 1);
        settling_[i] = transfer(weaker_above) - std::popcount(weaker_above);
    }
}

std::int32_t MoveBound::transfer(std::uint32_t set) {
    if ((set & (set - 1)) == 0) return set == 0 ? 0 : 1;
    Transfer& kept = transfers_[(set * 0x9E3779B1u) >> (32 - TRANSFER_BITS)];
    if (kept.set == set) return kept.moves;
    std::int32_t most = 0;
    const int size = std::popcount(set);
    for (std::uint32_t rest = set; rest != 0; rest &= rest - 1) {
        const std::uint32_t weaker = set & weaker_[std::countr_zero(rest)];
        most = std::max(most, 2 * transfer(weaker) + size - std::popcount(weaker));
    }
    // Taken again: the calls above may have put another set in its place.
    Transfer& place = transfers_[(set * 0x9E3779B1u) >> (32 - TRANSFER_BITS)];
    place = {set, most};
    return most;
}

std::int32_t MoveBound::of(const Arrangement& a) {
    int run = 0;
    while (run < a.count[2] && a.slice[2][run] == slice_count_ - 1 - run) ++run;
    if (run == slice_count_) return 0;
    const int stray = a.count[2] - run;
    // Each slice's bound without transfer(H), and H: the slices above it that are weaker.
    struct Candidate {
        std::int32_t bound;
        std::uint32_t weaker_above;
    };
    Candidate candidates[MAX_SLICES];
    int candidate_count = 0;
    std::int32_t most = 0;
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        std::uint32_t above = 0;
        const int lowest = location == 2 ? run : 0;
        for (int height = a.count[location] - 1; height >= lowest; --height) {
            const int i = a.slice[location][height];
            // Stray slices, i and those above it among them, are counted in `stray`.
            const int others = location == 2 ? 0 : std::popcount(above);
            const std::int32_t bound = i + 1 + settling_[i] + stray + others;
            most = std::max(most, bound);
            const std::uint32_t weaker_above = above & weaker_[i];
            if ((weaker_above & (weaker_above - 1)) != 0) {
                candidates[candidate_count++] = {bound, weaker_above};
            }
            above |= 1u << i;
        }
    }
    // transfer(H) is at most 2^|H| - 1, as for slices of which none may stand on a lighter one:
    // it is worked out only where it could raise the bound.
    for (int c = 0; c < candidate_count; ++c) {
        const int size = std::popcount(candidates[c].weaker_above);
        if (candidates[c].bound + (std::int32_t{1} << size) - 1 - size <= most) continue;
        most = std::max(most, candidates[c].bound + transfer(candidates[c].weaker_above) - size);
    }
    return most;
}

namespace {

constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

struct Node {
    WideKey key;
    std::uint32_t parent;
    std::uint32_t moves;  ///< the fewest moves known from the start
};

// The arrangements seen, each stored once, and an open-addressed table of them by key.
class Seen {
public:
    // Memory is taken as the nodes come, never reserved for the limit; the table grows no
    // further than the limit needs.
    explicit Seen(std::size_t limit) : most_slots_(std::bit_ceil(2 * limit + 2)) {}

    std::vector<Node>& nodes() { return nodes_; }

    /// The node of `key`, or NONE.
    std::uint32_t find(const WideKey& key) const {
        for (std::size_t i = hash_of(key) & mask_;; i = (i + 1) & mask_) {
            if (slots_[i] == NONE || nodes_[slots_[i]].key == key) return slots_[i];
        }
    }

    std::uint32_t add(const WideKey& key, std::uint32_t parent, std::uint32_t moves) {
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
Move move_between(Arrangement& a, const WideKey& from_key, const WideKey& to_key) {
    arrange(from_key, a);
    for (int from = 0; from < LOCATION_COUNT; ++from) {
        for (int to = 0; to < LOCATION_COUNT; ++to) {
            if (!a.allows(from, to)) continue;
            a.apply(from, to);
            const bool found = wide_key_of(a) == to_key;
            a.apply(to, from);
            if (found) return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)};
        }
    }
    return {0, 0};  // not reached: every node but the first was made by a move from its parent
}

// How often the clock is read, in expansions.
constexpr std::uint64_t CLOCK_EVERY = 1024;

// How one search ended.
enum class Outcome {
    Exhausted,  ///< nothing left shorter than the best solution
    Found,      ///< a shorter solution, where the search stops at the first
    Time,
    States,
};

// A best-first search from the start, for instances of more slices than the mirror search's
// keys hold for a solution shorter than result.length, by the moves
// made plus `weight` times the bound. Each solution it finds goes into `result`. With a weight
// of 1 it is A*, which takes an arrangement up again when it meets it by a shorter way: the
// least estimate waiting is a bound on every solution, which goes into result.lower_bound; with
// more, it stops at the first solution found and proves nothing. Each time it reads the clock
// it tells `progress`, if that is not empty.
Outcome search(const Problem& instance, Heuristic& bounds, std::int64_t weight,
               Clock::time_point deadline, std::size_t max_states, ShortestResult& result,
               const ProgressReport& progress) {
    Arrangement a = Arrangement::start(instance);
    const std::int64_t first_bound = bounds.of(a);
    Seen seen(max_states);
    std::vector<Node>& nodes = seen.nodes();
    // No estimate is below the first bound: moves made plus the bound never fall, as a child's
    // bound is at least its parent's less 1.
    Queue queue(first_bound);
    queue.push(weight * first_bound, {seen.add(wide_key_of(a), NONE, 0), 0});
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
        if (expansions++ % CLOCK_EVERY == 0) {
            if (Clock::now() >= deadline) {
                outcome = Outcome::Time;
                break;
            }
            if (progress) {
                progress({result.length, result.lower_bound, nodes.size(), "best-first search"});
            }
        }
        const Queue::Entry entry = queue.pop();
        if (nodes[entry.node].moves < entry.moves) continue;  // met again by a shorter way
        arrange(nodes[entry.node].key, a);
        const std::uint32_t moves = entry.moves + 1;
        const std::int64_t parent_bound = (estimate - entry.moves) / weight;
        for (int from = 0; from < LOCATION_COUNT && !outcome; ++from) {
            for (int to = 0; to < LOCATION_COUNT && !outcome; ++to) {
                if (!a.allows(from, to)) continue;
                a.apply(from, to);
                const std::int64_t bound = std::max<std::int64_t>(bounds.of(a), parent_bound - 1);
                if (moves + bound < result.length) {
                    const WideKey key = wide_key_of(a);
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

// Moves the top `count` slices of `from` onto `to` in their order, as the standard solution
// does, but spreads a block out where the load rule lets it: its slices but the lowest one by
// one onto `via`, the lowest onto `to`, and the others back one by one, 2 count - 1 moves
// instead of 2^count - 1. Between blocks the arrangement is the standard solution's, so the
// moves of the standard recursion stay allowed; a spread is tried, and taken back if refused.
void move_block(Arrangement& a, int count, int from, int to, int via, std::vector<Move>& moves) {
    if (count == 0) return;
    const auto add = [&](int source, int destination) {
        a.apply(source, destination);
        moves.push_back(
            {static_cast<std::uint8_t>(source), static_cast<std::uint8_t>(destination)});
    };
    if (count > 1) {
        const std::size_t before = moves.size();
        int spread = 0;
        while (spread < count - 1 && a.allows(from, via)) {
            add(from, via);
            ++spread;
        }
        if (spread == count - 1 && a.allows(from, to)) {
            add(from, to);
            int back = 0;
            while (back < spread && a.allows(via, to)) {
                add(via, to);
                ++back;
            }
            if (back == spread) return;
            while (back-- > 0) a.apply(to, via);
            a.apply(to, from);
        }
        while (spread-- > 0) a.apply(via, from);
        moves.resize(before);
    }
    move_block(a, count - 1, from, via, to, moves);
    add(from, to);
    move_block(a, count - 1, via, to, from, moves);
}

// The widths of the beam searches, each this many times the last.
constexpr std::size_t FIRST_WIDTH = 16;
constexpr std::size_t WIDTH_GROWTH = 4;
// Beyond this width, a beam search takes the time that the mirror search could use better,
// unless the beams still find solutions, or only too long ones: where they get stuck among
// arrangements met before, as in puzzles that allow few moves, widening seldom helps.
constexpr std::size_t WIDTH_BEFORE_PROOF = 1024;
// A beam that has gone on for this many times the bound has lost its way; a wider one is
// likelier to find a solution than it, and sooner.
constexpr std::int64_t BEAM_REACH = 16;
// The share of the time budget for a first look with narrow beams, before any other search,
// and the share up to which they go on while they look promising.
constexpr int QUICK_SHARE = 16;
constexpr int PROMISING_SHARE = 4;
constexpr std::int64_t FAR_FROM_BOUND = 2;
// The share of the time budget for shortening the best solution before the proof.
constexpr int EARLY_SHARE = 8;
// The widest search for shortcuts: its cost grows as the moves' branching to that power.
constexpr int MOST_RADIUS = 10;
// The share of the budget for the pattern databases' tables.
constexpr std::size_t PATTERN_SHARE = 8;
// The share of the time budget for the searches of the top slices alone: where the beams find
// nothing, their solutions are the best there is, and elsewhere the beams'.
constexpr int TOP_SHARE = 2;
constexpr int TOP_SHARE_BESIDE_BEAMS = 8;
// The fewest top slices searched alone: fewer take longer to double than to search.
constexpr int FIRST_TOP = 8;
// About how many times longer a search of the top slices takes with one slice more.
constexpr double TOP_GROWTH = 3;
// The time budget, in seconds, from which the pattern databases take their largest groups.
constexpr double LONG_BUDGET = 10;

// The largest groups whose tables fit `bytes`, at most the number of slices.
int pattern_group_size(int slice_count, std::size_t bytes) {
    for (int size = std::min(slice_count, PatternBound::MAX_GROUP); size > 1; --size) {
        const auto groups = static_cast<std::size_t>((slice_count + size - 1) / size + 1);
        if (2 * groups * PatternBound::table_bytes(size) <= bytes) return size;
    }
    return 1;
}

class Shortest {
public:
    /// A search `nested` in another, for its top slices, only proves, which is what the other
    /// takes from it; shortening solutions is left to the other. It starts from `known`, a
    /// solution, where that is given.
    Shortest(const Problem& instance, const SearchOptions& options, bool nested = false,
             std::vector<Move> known = {})
        : nested_(nested),
          known_(std::move(known)),
          instance_(instance),
          options_(options),
          started_(Clock::now()),
          deadline_(started_ + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(options.budget_seconds))),
          memory_(options.memory_bytes) {}

    ShortestResult run();

private:
    ShortestResult finish();
    bool proven() const { return result_.lower_bound >= result_.length; }
    bool late() const { return Clock::now() >= deadline_; }
    // Where the best solution is so much longer than the bound, shortening it is worth more than
    // raising the bound.
    bool far_from_bound() const { return result_.length > FAR_FROM_BOUND * result_.lower_bound; }
    void bound(std::int64_t bound, BoundMethod method) {
        bound = std::min(bound, result_.length);
        if (bound > result_.lower_bound) {
            result_.lower_bound = bound;
            result_.bound_method = method;
        }
    }
    // `moves`, a solution that `phase` found, as the best if it is shorter.
    void offer(std::vector<Move>&& moves, const char* phase) {
        if (static_cast<std::int64_t>(moves.size()) >= result_.length) return;
        result_.length = static_cast<std::int64_t>(moves.size());
        result_.moves = std::move(moves);
        tell(phase);
    }
    void tell(const char* phase) const {
        if (options_.progress) {
            options_.progress({result_.length, result_.lower_bound, result_.states, phase});
        }
    }
    // Beam searches from `width` on, each wider, until `last` or a budget; the next width.
    std::size_t beams(Heuristic& heuristic, std::size_t width, std::size_t last,
                      Clock::time_point until);
    // Shortcuts of the best solution with radii from `radius` on until `until`; the next radius.
    int shorten(int radius, Clock::time_point until);
    void prove(const Heuristic& heuristic);
    // Solutions from the top slices alone, more of them each time, until `until`.
    void from_the_top(Clock::time_point until);

    bool nested_;
    std::vector<Move> known_;
    const Problem& instance_;
    const SearchOptions& options_;
    Clock::time_point started_;
    Clock::time_point deadline_;
    MemoryBudget memory_;
    ShortestResult result_;
    std::optional<PatternBound> patterns_;
    /// Whether the last beam found a solution, or only too long ones, rather than getting stuck.
    bool beams_promising_ = false;
    /// Whether any beam found a solution.
    bool beams_found_ = false;
    std::size_t nested_peak_ = 0;
};

int Shortest::shorten(int radius, Clock::time_point until) {
    for (; radius <= MOST_RADIUS && !proven() && Clock::now() < until; radius += 2) {
        const std::vector<Move> moves =
            result_.moves.empty() ? standard_solution(instance_.slice_count) : result_.moves;
        offer(shortcut(instance_, moves, radius, until), "shortcuts");
    }
    return radius;
}

std::size_t Shortest::beams(Heuristic& heuristic, std::size_t width, std::size_t last,
                            Clock::time_point until) {
    for (; (width <= last || beams_promising_) && !proven() && Clock::now() < until;
         width *= WIDTH_GROWTH) {
        tell("beam search");
        const std::int64_t reach =
            std::min(result_.length, BEAM_REACH * std::max<std::int64_t>(result_.lower_bound, 1));
        BeamResult beam = beam_search(instance_, heuristic, width, reach, until, memory_);
        result_.states = std::max(result_.states, beam.states);
        if (beam.end == BeamResult::End::Found) {
            beams_found_ = true;
            offer(std::move(beam.moves), "beam search");
        }
        if (beam.end == BeamResult::End::Memory) result_.end = SearchEnd::StateLimit;
        if (beam.end == BeamResult::End::Memory || beam.end == BeamResult::End::Time) break;
        beams_promising_ = beam.end != BeamResult::End::Stuck && far_from_bound();
    }
    return width;
}

void Shortest::prove(const Heuristic& heuristic) {
    // Each search knows its own bound only; the line shows the best one known.
    ProgressReport progress;
    if (options_.progress) {
        progress = [this](const Progress& now) {
            options_.progress({std::min(now.length, result_.length),
                               std::max(now.bound, result_.lower_bound), now.states, now.phase});
        };
    }
    if (instance_.slice_count <= MAX_KEYED_SLICES) {
        MirrorResult mirror = mirror_search(instance_, heuristic, result_.length, deadline_,
                                            memory_, options_.threads, progress);
        result_.states = std::max(result_.states, mirror.states);
        bound(mirror.lower_bound, BoundMethod::MirrorSearch);
        switch (mirror.end) {
        case MirrorResult::End::Met:
            result_.length = static_cast<std::int64_t>(mirror.moves.size());
            result_.moves = std::move(mirror.moves);
            result_.lower_bound = result_.length;
            result_.bound_method = BoundMethod::MirrorSearch;
            break;
        case MirrorResult::End::Exhausted:
            bound(result_.length, BoundMethod::MirrorSearch);
            break;
        case MirrorResult::End::Time:
            result_.end = SearchEnd::TimeBudget;
            break;
        case MirrorResult::End::Memory:
            result_.end = SearchEnd::StateLimit;
            break;
        case MirrorResult::End::Refused:
            result_.end = SearchEnd::Refused;
            break;
        }
        return;
    }
    Heuristic mine = heuristic;
    ShortestResult found = result_;
    found.lower_bound = 0;
    Outcome outcome = Outcome::States;
    try {
        // A* seldom proves so many slices: half of what is left goes to shorter solutions.
        const Clock::time_point until = Clock::now() + (deadline_ - Clock::now()) / 2;
        outcome =
            search(instance_, mine, 1, until, memory_.limit() / BYTES_PER_STATE, found, progress);
    } catch (const std::bad_alloc&) {
        result_.end = SearchEnd::Refused;
        return;
    }
    result_.states = std::max(result_.states, found.states);
    memory_.take(found.states * BYTES_PER_STATE);
    memory_.give(found.states * BYTES_PER_STATE);
    if (found.length < result_.length) {
        result_.length = found.length;
        result_.moves = std::move(found.moves);
    }
    bound(found.lower_bound, BoundMethod::BestFirst);
    if (outcome == Outcome::Exhausted) bound(result_.length, BoundMethod::BestFirst);
    if (outcome == Outcome::Time) result_.end = SearchEnd::TimeBudget;
    if (outcome == Outcome::States) result_.end = SearchEnd::StateLimit;
}

// The top k slices alone, for k up from a few, each by a search of its own that starts from
// the last ones' solutions taken around the next slices. Each solution, taken around the slices
// beneath, is a solution of the whole, and bounds it too: a solution of all the slices, seen
// without those beneath, is one of the top k (see solve/pattern_bound.h), and each slice
// beneath moves at least once. The climb ends at the first k that its search does not settle.
void Shortest::from_the_top(Clock::time_point until) {
    const int n = instance_.slice_count;
    const int first = std::min(FIRST_TOP, n - 1);
    if (first < MIN_SLICES) return;
    // The best solution found of the top k slices at index k, from `first` on.
    std::vector<std::vector<Move>> found(static_cast<std::size_t>(first));
    double last_seconds = 0;
    for (int k = first; k < n && !proven(); ++k) {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(until - now).count();
        // A search that cannot settle k slices in time leaves the whole search's proof less.
        if (!(seconds > 0) || last_seconds * TOP_GROWTH > seconds) break;
        Problem top = instance_;
        top.slice_count = k;
        SearchOptions options = options_;
        options.budget_seconds = seconds;
        // The tables of this search stay, so the other has what they leave of the budget.
        options.memory_bytes = memory_.limit() - memory_.used();
        // Its own progress is of the top slices; the line keeps showing the whole search's.
        options.progress = nullptr;
        if (options_.progress) {
            options.progress = [this](const Progress& part) {
                options_.progress({result_.length, result_.lower_bound,
                                   std::max(part.states, result_.states), "top slices"});
            };
        }
        ShortestResult part =
            Shortest(top, options, true,
                     k == first ? std::vector<Move>{} : taken_around(instance_, k, found))
                .run();
        last_seconds = std::chrono::duration<double>(Clock::now() - now).count();
        result_.states = std::max(result_.states, part.states);
        nested_peak_ = std::max(nested_peak_, memory_.used() + part.peak_memory_bytes);
        bound(part.lower_bound + (n - k), part.bound_method);
        const bool settled = part.lower_bound >= part.length;
        found.push_back(part.moves.empty() ? standard_solution(k) : std::move(part.moves));
        offer(taken_around(instance_, n, found), "top slices");
        if (!settled) break;
    }
}

ShortestResult Shortest::run() {
    const int n = instance_.slice_count;
    result_.length = (std::int64_t{1} << n) - 1;
    result_.lower_bound = MoveBound(instance_).of(Arrangement::start(instance_));
    result_.bound_method = BoundMethod::LastMoves;
    if (proven()) {
        result_.lower_bound = result_.length;
        return result_;
    }
    if (!(options_.budget_seconds > 0)) {
        result_.end = SearchEnd::TimeBudget;
        return result_;
    }
    try {
        Arrangement a = Arrangement::start(instance_);
        std::vector<Move> spread;
        move_block(a, n, 0, 2, 1, spread);
        offer(std::move(spread), "standard solution");
        if (!known_.empty()) offer(std::move(known_), "top slices");
        if (proven()) return finish();

        const Clock::time_point early =
            nested_ ? started_ : started_ + (deadline_ - started_) / EARLY_SHARE;
        // Groups of 8 slices bound better than of 7, and take ten times as long to tabulate.
        const int most = options_.budget_seconds >= LONG_BUDGET && !nested_
                             ? PatternBound::MAX_GROUP
                             : PatternBound::MAX_GROUP - 1;
        const int group_size =
            std::min(most, pattern_group_size(n, options_.memory_bytes / PATTERN_SHARE));
        if (group_size > 1) {
            patterns_.emplace(instance_, group_size, options_.threads);
            memory_.take(patterns_->bytes());
        }
        Heuristic heuristic(instance_, patterns_ ? &*patterns_ : nullptr);
        if (patterns_) {
            bound(patterns_->of(Arrangement::start(instance_)), BoundMethod::PatternDatabases);
        }
        tell("pattern databases");
        std::size_t width = FIRST_WIDTH;
        if (!nested_) {
            width = beams(heuristic, width, WIDTH_BEFORE_PROOF,
                          started_ + (deadline_ - started_) / QUICK_SHARE);
            if (beams_promising_) {
                width = beams(heuristic, width, WIDTH_BEFORE_PROOF,
                              started_ + (deadline_ - started_) / PROMISING_SHARE);
            }
            const int share = beams_found_ ? TOP_SHARE_BESIDE_BEAMS : TOP_SHARE;
            from_the_top(Clock::now() + (deadline_ - started_) / share);
            if (proven()) return finish();
        }
        int radius = shorten(2, early);
        // The beams get their share even after slow tables.
        const Clock::time_point beams_until =
            nested_ ? early
                    : std::min(deadline_, std::max(early, Clock::now() + (early - started_)));
        width = beams(heuristic, width, WIDTH_BEFORE_PROOF, beams_until);
        result_.end = SearchEnd::Proven;
        if (!proven() && !late()) prove(heuristic);
        if (!proven() && result_.end != SearchEnd::Refused && !nested_) {
            const SearchEnd why = result_.end;
            radius = shorten(radius, deadline_);
            beams(heuristic, width, std::numeric_limits<std::size_t>::max() / WIDTH_GROWTH,
                  deadline_);
            if (why != SearchEnd::Proven) result_.end = why;
        }
    } catch (const std::bad_alloc&) {
        result_.end = SearchEnd::Refused;
    }
    return finish();
}

ShortestResult Shortest::finish() {
    if (proven()) {
        result_.end = SearchEnd::Proven;
    } else if (result_.end == SearchEnd::Proven) {
        result_.end = SearchEnd::TimeBudget;
    }
    result_.peak_memory_bytes = std::max(memory_.peak(), nested_peak_);
    return result_;
}

}  // namespace

ShortestResult search_shortest(const Problem& instance, const SearchOptions& options) {
    return Shortest(instance, options).run();
}

bool core_accepts(const Problem& instance, const std::vector<Move>& moves) {
    problem = instance;
    StackState state;
    init_stacks(state);
    for (const Move move : moves) {
        if (!can_move(state, move.from, move.to)) return false;
        apply_move(state, move.from, move.to);
    }
    return arrangement_fault(state) == MoveFault::None;
}

}  // namespace tarvolt

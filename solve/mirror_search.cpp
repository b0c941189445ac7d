/*
 * Searches breadth first from the start alone and finds a shortest solution where a layer meets
 * its own mirror image. Moves can be undone and the goal mirrors the start, so an arrangement d
 * moves from the start has its image d moves from the goal. Search::run alternates meet, which
 * looks for such a meeting, with expand, which makes the next layer from the newest. Layers are
 * sorted keys split into shards by hash, so that workers take one shard each without locks. Memory
 * is charged to a shared budget, and late_ and full_ tell run why a worker stopped.
 */
#include "solve/mirror_search.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

#include "solve/encoding.h"
#include "solve/workers.h"

namespace tarvolt {

namespace {

constexpr int SHARD_BITS = 8;
constexpr int SHARDS = 1 << SHARD_BITS;
// Greater than any key an Encoder gives (18 slices have about 1.2e18), so taking a minimum
// replaces it with any real key.
constexpr std::uint64_t NO_KEY = std::numeric_limits<std::uint64_t>::max();
// How often a worker reads the clock, in arrangements.
constexpr std::size_t CLOCK_EVERY = 4096;
constexpr std::size_t KEYS_PER_THREAD = 16384;

using Shard = std::vector<std::uint64_t>;
using Layer = std::vector<Shard>;

// The top 8 bits of the wrapped product, from 0 to 255. Equal keys always fall into the same
// shard, so looking a key up or removing repeats needs only the shards of one number.
int shard_of(std::uint64_t key) noexcept {
    return static_cast<int>((key * 0x9E3779B97F4A7C15u) >> (64 - SHARD_BITS));
}

// Relies on every shard of a finished layer being sorted.
bool holds(const Layer& layer, std::uint64_t key) {
    const Shard& shard = layer[static_cast<std::size_t>(shard_of(key))];
    return std::binary_search(shard.begin(), shard.end(), key);
}

std::size_t size_of(const Layer& layer) {
    std::size_t total = 0;
    for (const Shard& shard : layer) total += shard.size();
    return total;
}

// Keys that workers put out, each into the shard of its key.
struct Buckets {
    // Indexed by worker, then by shard: each worker appends only to its own layer, which needs no
    // lock.
    explicit Buckets(int workers)
        : of(static_cast<std::size_t>(workers), Layer(static_cast<std::size_t>(SHARDS))) {}

    // Every worker's keys of one shard, in one sorted vector, without repeats; the workers' own
    // are let go.
    Shard gather(int shard) {
        std::size_t total = 0;
        for (const Layer& worker : of) total += worker[static_cast<std::size_t>(shard)].size();
        Shard all;
        all.reserve(total);
        for (Layer& worker : of) {
            Shard& mine = worker[static_cast<std::size_t>(shard)];
            all.insert(all.end(), mine.begin(), mine.end());
            // Swapping with an empty vector frees the storage, where clear() would keep its
            // capacity.
            Shard().swap(mine);
        }
        std::sort(all.begin(), all.end());
        // One arrangement is often reached from several others, so repeats are common here.
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }

    std::vector<Layer> of;
};

// One search and its memory. `instance` and `memory` are held by reference and must outlive it;
// there must be at least one thread, as run reads the first heuristic.
class Search {
public:
    Search(const Problem& instance, const Heuristic& heuristic, std::int64_t best_length,
           Clock::time_point deadline, MemoryBudget& memory, int threads)
        : instance_(instance),
          encoder_(instance.slice_count),
          threads_(threads),
          best_length_(best_length),
          deadline_(deadline),
          memory_(memory),
          heuristics_(static_cast<std::size_t>(threads), heuristic) {}

    // Returns whatever is still charged, however the search ended, an exception included.
    ~Search() { memory_.give(counted_); }

    /// Fills in `result` as it goes, so that what it knows stays when memory is refused.
    void run(const ProgressReport& progress, MirrorResult& result);

private:
    // Threads for `keys` arrangements: starting one costs as much as handling thousands.
    int threads_for(std::size_t keys) const {
        // With 40,000 keys this gives 1 + 2 = 3 threads, if there are that many.
        return static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(threads_), 1 + keys / KEYS_PER_THREAD));
    }

    // Charges bytes to the budget and notes them for the destructor. counted_ is not atomic, so
    // workers take from the budget directly and their sum is added once they are done.
    bool count(std::size_t bytes) {
        if (!memory_.take(bytes)) return false;
        counted_ += bytes;
        return true;
    }

    // The mirror images of the newest layer's keys, met in the layer before it (an odd number of
    // moves) or in itself (an even one): the least key of each, or NO_KEY.
    void meet(std::uint64_t& odd, std::uint64_t& even);
    // The next layer, false if the search must end first (`end_` says why).
    bool expand(Layer& next);
    // The path from the start to `key`, found in the layer of `depth`, as keys.
    std::vector<std::uint64_t> path_to(std::uint64_t key, std::size_t depth) const;
    // The moves through a meeting: `mirror_key` lies in the layer of `mirror_depth`, and its
    // mirror image in the newest layer.
    std::vector<Move> solution(std::uint64_t mirror_key, std::size_t mirror_depth) const;

    const Problem& instance_;
    Encoder encoder_;
    int threads_;
    std::int64_t best_length_;
    Clock::time_point deadline_;
    MemoryBudget& memory_;
    std::size_t counted_ = 0;
    // A copy for each worker, so that no two use the same one at once.
    std::vector<Heuristic> heuristics_;
    // layers_[d] holds the keys first reached after d moves, less those that cannot lead to a
    // solution shorter than best_length_.
    std::vector<Layer> layers_;
    // Set by workers and not cleared again. Once one is set, the results of that step may be
    // partial and must not be used as proof.
    std::atomic<bool> late_{false};
    std::atomic<bool> full_{false};
};

void Search::meet(std::uint64_t& odd, std::uint64_t& even) {
    const std::size_t depth = layers_.size() - 1;
    const Layer& newest = layers_[depth];
    Buckets mirrors(threads_);
    const std::size_t keys = size_of(newest);
    // Without room for the mirror keys both results stay NO_KEY, which then does not mean that
    // there is no meeting; run tests full_ for that reason.
    if (!count(keys * sizeof(std::uint64_t))) {
        full_ = true;
        return;
    }
    run_workers(threads_for(keys), SHARDS, [&](int worker, int piece) {
        if (late_ || Clock::now() >= deadline_) {
            late_ = true;
            return;
        }
        Arrangement a = Arrangement::start(instance_);
        Layer& out = mirrors.of[static_cast<std::size_t>(worker)];
        for (const std::uint64_t key : newest[static_cast<std::size_t>(piece)]) {
            encoder_.arrange(key, a);
            const std::uint64_t mirror = encoder_.mirror_key(a);
            out[static_cast<std::size_t>(shard_of(mirror))].push_back(mirror);
        }
    });
    // One slot per shard, each written by the single worker that has the shard. The least key
    // overall does not depend on the number of threads or their timing.
    std::vector<std::uint64_t> odd_of(SHARDS, NO_KEY);
    std::vector<std::uint64_t> even_of(SHARDS, NO_KEY);
    run_workers(threads_for(keys), SHARDS, [&](int, int piece) {
        const auto shard = static_cast<std::size_t>(piece);
        if (late_ || Clock::now() >= deadline_) {
            late_ = true;
            return;
        }
        const Shard mirror = mirrors.gather(piece);
        for (const std::uint64_t key : mirror) {
            // A mirror image in the layer before lies depth - 1 moves from the start, so the
            // arrangement itself is as far from the goal: 2 * depth - 1 moves in all.
            if (depth > 0 && std::binary_search(layers_[depth - 1][shard].begin(),
                                                layers_[depth - 1][shard].end(), key)) {
                odd_of[shard] = std::min(odd_of[shard], key);
            }
            if (std::binary_search(newest[shard].begin(), newest[shard].end(), key)) {
                even_of[shard] = std::min(even_of[shard], key);
            }
        }
    });
    memory_.give(keys * sizeof(std::uint64_t));
    counted_ -= keys * sizeof(std::uint64_t);
    odd = *std::min_element(odd_of.begin(), odd_of.end());
    even = *std::min_element(even_of.begin(), even_of.end());
}

// Works in two passes: the first puts out all children by shard, the second sorts them and drops
// those already known. `next` is complete only when this returns true.
bool Search::expand(Layer& next) {
    const std::size_t depth = layers_.size() - 1;
    const Layer& newest = layers_[depth];
    const Layer* before = depth > 0 ? &layers_[depth - 1] : nullptr;
    const auto child_depth = static_cast<std::int64_t>(depth + 1);
    const int threads = threads_for(size_of(newest));
    Buckets children(threads);
    std::atomic<std::size_t> made{0};
    run_workers(threads, SHARDS, [&](int worker, int piece) {
        Arrangement a = Arrangement::start(instance_);
        Heuristic& heuristic = heuristics_[static_cast<std::size_t>(worker)];
        Layer& out = children.of[static_cast<std::size_t>(worker)];
        std::size_t mine = 0;
        std::size_t seen = 0;
        for (const std::uint64_t key : newest[static_cast<std::size_t>(piece)]) {
            if (++seen % CLOCK_EVERY == 0) {
                if (late_ || full_) return;
                if (Clock::now() >= deadline_) {
                    late_ = true;
                    return;
                }
            }
            encoder_.arrange(key, a);
            for (int from = 0; from < LOCATION_COUNT; ++from) {
                for (int to = 0; to < LOCATION_COUNT; ++to) {
                    if (!a.allows(from, to)) continue;
                    a.apply(from, to);
                    // Keeps only what can still beat the known solution. With a best length of 31,
                    // a child at depth 10 that needs at least 21 more moves is dropped, and one
                    // that needs 20 is kept.
                    if (child_depth + heuristic.of(a) < best_length_) {
                        const std::uint64_t child = encoder_.key(a);
                        out[static_cast<std::size_t>(shard_of(child))].push_back(child);
                        ++mine;
                    }
                    a.apply(to, from);
                }
            }
            // Charges the budget in batches of about 32 KiB, as charging each child would make the
            // workers contend for it.
            if (mine >= CLOCK_EVERY) {
                if (!memory_.take(mine * sizeof(std::uint64_t))) {
                    full_ = true;
                    return;
                }
                made += mine;
                mine = 0;
            }
        }
        if (memory_.take(mine * sizeof(std::uint64_t))) {
            made += mine;
        } else {
            full_ = true;
        }
    });
    // The workers have ended, so their charges can move to counted_, from which both failing ways
    // out take them off again.
    counted_ += made.load() * sizeof(std::uint64_t);
    if (late_ || full_) {
        memory_.give(made.load() * sizeof(std::uint64_t));
        counted_ -= made.load() * sizeof(std::uint64_t);
        return false;
    }
    next.assign(SHARDS, Shard());
    run_workers(threads_for(made.load()), SHARDS, [&](int, int piece) {
        const auto shard = static_cast<std::size_t>(piece);
        if (late_ || Clock::now() >= deadline_) {
            late_ = true;
            return;
        }
        Shard all = children.gather(piece);
        // Every neighbour of a layer is in it, in the one before or in the next.
        const Shard& same = newest[shard];
        // The start's layer has none before it; both iterators are then same.end(), and the second
        // loop below never reads through them.
        const Shard* previous = before != nullptr ? &(*before)[shard] : nullptr;
        std::size_t out = 0;
        auto in_same = same.begin();
        auto in_previous = previous != nullptr ? previous->begin() : same.end();
        const auto previous_end = previous != nullptr ? previous->end() : same.end();
        // All three lists are sorted, so the two iterators only move forward and the pass takes
        // linear time. Kept keys are written over ones already read.
        for (const std::uint64_t key : all) {
            while (in_same != same.end() && *in_same < key) ++in_same;
            while (in_previous != previous_end && *in_previous < key) ++in_previous;
            if ((in_same != same.end() && *in_same == key) ||
                (in_previous != previous_end && *in_previous == key)) {
                continue;
            }
            all[out++] = key;
        }
        all.resize(out);
        // The budget goes on counting only the kept keys, so spare capacity should not stay
        // behind.
        all.shrink_to_fit();
        next[shard] = std::move(all);
    });
    if (late_) {
        memory_.give(made.load() * sizeof(std::uint64_t));
        counted_ -= made.load() * sizeof(std::uint64_t);
        return false;
    }
    const std::size_t kept = size_of(next);
    // What the layer keeps stays counted; the rest of the children were let go.
    const std::size_t total = made.load();
    // Of 10,000 children with 3,000 kept, 56,000 bytes go back.
    memory_.give((total - kept) * sizeof(std::uint64_t));
    counted_ -= (total - kept) * sizeof(std::uint64_t);
    return true;
}

// Layers store no parents, which keeps them at 8 bytes a key; the path is found again by stepping
// to any neighbour in the layer before. There is one, since each key was made by a move from that
// layer and moves can be undone. Returns depth + 1 keys, the start first.
std::vector<std::uint64_t> Search::path_to(std::uint64_t key, std::size_t depth) const {
    std::vector<std::uint64_t> path{key};
    Arrangement a = Arrangement::start(instance_);
    for (; depth > 0; --depth) {
        encoder_.arrange(path.back(), a);
        std::uint64_t parent = NO_KEY;
        for (int from = 0; from < LOCATION_COUNT && parent == NO_KEY; ++from) {
            for (int to = 0; to < LOCATION_COUNT && parent == NO_KEY; ++to) {
                if (!a.allows(from, to)) continue;
                a.apply(from, to);
                const std::uint64_t before = encoder_.key(a);
                if (holds(layers_[depth - 1], before)) parent = before;
                a.apply(to, from);
            }
        }
        path.push_back(parent);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<Move> Search::solution(std::uint64_t mirror_key, std::size_t mirror_depth) const {
    Arrangement a = Arrangement::start(instance_);
    encoder_.arrange(mirror_key, a);
    const std::uint64_t met = encoder_.mirror_key(a);
    std::vector<std::uint64_t> keys = path_to(met, layers_.size() - 1);
    const std::vector<std::uint64_t> back = path_to(mirror_key, mirror_depth);
    // Begins one before the last key, whose mirror image is the meeting point and already in
    // `keys`, and ends with the image of the start, which is the goal. An odd meeting at depth 5
    // gives 6 + 4 = 10 keys, hence 9 moves.
    for (std::size_t i = back.size() - 1; i-- > 0;) {
        encoder_.arrange(back[i], a);
        keys.push_back(encoder_.mirror_key(a));
    }
    std::vector<Move> moves;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        encoder_.arrange(keys[i], a);
        for (int from = 0; from < LOCATION_COUNT; ++from) {
            for (int to = 0; to < LOCATION_COUNT; ++to) {
                if (!a.allows(from, to)) continue;
                a.apply(from, to);
                const bool found = encoder_.key(a) == keys[i + 1];
                a.apply(to, from);
                // Takes the first move that leads to the next key, so that each step adds no more
                // than one.
                if (found && moves.size() == i) {
                    moves.push_back(
                        {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)});
                }
            }
        }
    }
    return moves;
}

void Search::run(const ProgressReport& progress, MirrorResult& result) {
    Arrangement a = Arrangement::start(instance_);
    result.lower_bound = std::min<std::int64_t>(best_length_, heuristics_[0].of(a));
    // No solution can be shorter than the known one, so there is nothing to search.
    if (result.lower_bound >= best_length_) return;
    if (!count(sizeof(std::uint64_t))) {
        result.end = MirrorResult::End::Memory;
        return;
    }
    layers_.emplace_back(SHARDS);
    const std::uint64_t start = encoder_.key(a);
    layers_[0][static_cast<std::size_t>(shard_of(start))].push_back(start);
    std::size_t states = 1;
    for (;;) {
        std::uint64_t odd = NO_KEY;
        std::uint64_t even = NO_KEY;
        meet(odd, even);
        // Must come before the keys are looked at, as a late meet may have missed the shorter
        // meeting.
        if (late_) {
            result.end = MirrorResult::End::Time;
            return;
        }
        const auto depth = static_cast<std::int64_t>(layers_.size() - 1);
        if (odd != NO_KEY || even != NO_KEY) {
            // The odd meeting is preferred, being one move shorter than an even one at the same
            // depth.
            const bool is_odd = odd != NO_KEY;
            const std::int64_t length = is_odd ? 2 * depth - 1 : 2 * depth;
            result.states = states;
            result.lower_bound = std::min(length, best_length_);
            // A meeting no shorter than the known solution only proves that one, so no moves are
            // built.
            if (length < best_length_) {
                result.moves = solution(is_odd ? odd : even,
                                        static_cast<std::size_t>(is_odd ? depth - 1 : depth));
                result.end = MirrorResult::End::Met;
            }
            return;
        }
        // With no meeting up to depth 5, solutions of 10 moves or fewer are ruled out and the
        // bound becomes 11. A meet that lacked memory rules out nothing.
        if (!full_) {
            result.lower_bound =
                std::max(result.lower_bound, std::min(2 * depth + 1, best_length_));
        }
        result.states = states;
        if (result.lower_bound >= best_length_) return;
        if (progress) progress({best_length_, result.lower_bound, states, "mirror search"});
        Layer next;
        if (full_ || !expand(next)) {
            result.end = late_ ? MirrorResult::End::Time : MirrorResult::End::Memory;
            return;
        }
        const std::size_t size = size_of(next);
        // No arrangement is left that could be on a shorter solution, which proves the known
        // length the least.
        if (size == 0) {
            result.lower_bound = best_length_;
            return;
        }
        states += size;
        layers_.push_back(std::move(next));
    }
}

}  // namespace

MirrorResult mirror_search(const Problem& instance, const Heuristic& heuristic,
                           std::int64_t best_length, Clock::time_point deadline,
                           MemoryBudget& memory, int threads, const ProgressReport& progress) {
    // Declared outside the try block, so the bound and states found before memory was refused
    // still reach the caller.
    MirrorResult result;
    try {
        Search search(instance, heuristic, best_length, deadline, memory, threads);
        search.run(progress, result);
    } catch (const std::bad_alloc&) {
        result.end = MirrorResult::End::Refused;
    }
    return result;
}

}  // namespace tarvolt

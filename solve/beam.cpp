/*
 * Finds a move sequence by expanding one layer of arrangements at a time and keeping the best few.
 * A layer holds only packed keys, each unpacked into one working arrangement that is moved, tested
 * and moved back. Children that pass the length test are sorted by bound, and the first new ones
 * form the next layer. Every kept arrangement also leaves a node with its parent's index, and a
 * solution is read back along these. Bytes taken from the shared budget are counted and given back
 * on leaving.
 */
#include "solve/beam.h"

#include <algorithm>
#include <limits>
#include <new>

#include "solve/encoding.h"

namespace tarvolt {

namespace {

// The parent of the starting node, where the walk back along a solution stops.
constexpr std::uint32_t NO_NODE = std::numeric_limits<std::uint32_t>::max();

// The keys of the arrangements kept, in an open-addressed table that doubles as it fills.
class KeySet {
public:
    /// False if `key` was in already.
    bool insert(const WideKey& key) {
        // The table stays at most half full, so a probe always meets a free slot and ends. 1024
        // slots hold 512 keys; the next insert doubles them first, even if its key turns out to be
        // present.
        if (2 * (size_ + 1) > slots_.size()) grow();
        std::size_t i = hash_of(key) & (slots_.size() - 1);
        for (; used_[i]; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == key) return false;
        }
        used_[i] = true;
        slots_[i] = key;
        ++size_;
        return true;
    }
    bool contains(const WideKey& key) const {
        // Before the first insert there are no slots, and the mask below would wrap round to a
        // huge index.
        if (slots_.empty()) return false;
        for (std::size_t i = hash_of(key) & (slots_.size() - 1); used_[i];
             i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == key) return true;
        }
        return false;
    }
    // What the next grow() is charged at, 17 bytes for each new slot: 17408 for the first 1024.
    std::size_t bytes_to_grow() const {
        return std::max<std::size_t>(2 * slots_.size(), 1024) * 17;
    }
    // The same test that insert() makes, so a caller can pay for the growth before it happens.
    bool full() const { return 2 * (size_ + 1) > slots_.size(); }

private:
    // Sizes start at 1024 and double, which keeps them powers of two, as the masking in the probes
    // requires. Each key is placed afresh because its slot depends on the size.
    void grow() {
        std::vector<WideKey> old = std::move(slots_);
        std::vector<bool> old_used = std::move(used_);
        slots_.assign(std::max<std::size_t>(2 * old.size(), 1024), WideKey{});
        used_.assign(slots_.size(), false);
        size_ = 0;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old_used[i]) insert(old[i]);
        }
    }

    std::vector<WideKey> slots_;
    std::vector<bool> used_;
    std::size_t size_ = 0;
};

// One kept arrangement: the move that made it and the index of the node it was made from.
struct Node {
    std::uint32_t parent;
    Move move;
};

struct Candidate {
    std::int32_t bound;
    WideKey key;
    std::uint32_t parent;
    Move move;
};

}  // namespace

BeamResult beam_search(const Problem& instance, Heuristic& heuristic, std::size_t width,
                       std::int64_t best_length, Clock::time_point deadline, MemoryBudget& memory) {
    BeamResult result;
    std::size_t counted = 0;
    // Counts only what the budget granted, so that the same sum can be given back at the end.
    const auto take = [&](std::size_t bytes) {
        if (!memory.take(bytes)) return false;
        counted += bytes;
        return true;
    };
    try {
        Arrangement a = Arrangement::start(instance);
        std::vector<Node> nodes{{NO_NODE, {0, 0}}};
        std::vector<std::pair<std::uint32_t, WideKey>> beam{{0, wide_key_of(a)}};
        std::vector<std::pair<std::uint32_t, WideKey>> next;
        std::vector<Candidate> candidates;
        KeySet seen;
        seen.insert(beam[0].second);
        // Children made in this layer are `depth` moves from the start, so any solution met here
        // is shorter than `best_length`.
        for (std::int64_t depth = 1; depth < best_length; ++depth) {
            // Read once a layer: a layer that has begun is finished even if the deadline passes
            // meanwhile.
            if (Clock::now() >= deadline) {
                result.end = BeamResult::End::Time;
                break;
            }
            candidates.clear();
            bool too_long = false;
            for (const auto& [node, key] : beam) {
                arrange(key, a);
                for (int from = 0; from < LOCATION_COUNT; ++from) {
                    for (int to = 0; to < LOCATION_COUNT; ++to) {
                        if (!a.allows(from, to)) continue;
                        a.apply(from, to);
                        const Move move{static_cast<std::uint8_t>(from),
                                        static_cast<std::uint8_t>(to)};
                        if (a.solved()) {
                            result.moves.push_back(move);
                            // Collects the moves last to first, then reverses them. The starting
                            // node's {0, 0} is no move and is left out.
                            for (std::uint32_t n = node; nodes[n].parent != NO_NODE;
                                 n = nodes[n].parent) {
                                result.moves.push_back(nodes[n].move);
                            }
                            std::reverse(result.moves.begin(), result.moves.end());
                            result.end = BeamResult::End::Found;
                            result.states = nodes.size();
                            memory.give(counted);
                            return result;
                        }
                        const WideKey child = wide_key_of(a);
                        // Only looks: a child is recorded when it is kept, so one cut off by the
                        // width may come up again in a later layer.
                        if (!seen.contains(child)) {
                            const std::int32_t bound = heuristic.of(a);
                            if (depth + bound < best_length) {
                                candidates.push_back({bound, child, node, move});
                            } else {
                                too_long = true;
                            }
                        }
                        // Takes the move back, since the next pair of locations must be tried from
                        // the same parent.
                        a.apply(to, from);
                    }
                }
            }
            // Ties go on to key, parent and move, so the order, and with it what the width cuts
            // off, does not depend on how std::sort treats equals.
            std::sort(candidates.begin(), candidates.end(),
                      [](const Candidate& x, const Candidate& y) {
                          if (x.bound != y.bound) return x.bound < y.bound;
                          if (!(x.key == y.key)) return x.key < y.key;
                          if (x.parent != y.parent) return x.parent < y.parent;
                          return x.move.from * 3 + x.move.to < y.move.from * 3 + y.move.to;
                      });
            next.clear();
            for (const Candidate& c : candidates) {
                if (next.size() == width) break;
                if (seen.full() && !take(seen.bytes_to_grow())) {
                    result.end = BeamResult::End::Memory;
                    break;
                }
                // Two parents can give the same child within a layer; the first in the sorted
                // order keeps it.
                if (!seen.insert(c.key)) continue;
                // Nodes are paid for in blocks of 4096, when the count reaches a multiple of that.
                if (nodes.size() % 4096 == 0 && !take(4096 * sizeof(Node))) {
                    result.end = BeamResult::End::Memory;
                    break;
                }
                // The size before the push is the index the new node is about to get.
                next.push_back({static_cast<std::uint32_t>(nodes.size()), c.key});
                nodes.push_back({c.parent, c.move});
            }
            if (result.end == BeamResult::End::Memory) break;
            // Nothing left to expand: Beyond if this layer dropped a child for its length,
            // otherwise the result stays Stuck.
            if (next.empty()) {
                if (too_long) result.end = BeamResult::End::Beyond;
                break;
            }
            beam.swap(next);
        }
        result.states = nodes.size();
    } catch (const std::bad_alloc&) {
        result.end = BeamResult::End::Memory;
    }
    memory.give(counted);
    return result;
}

}  // namespace tarvolt

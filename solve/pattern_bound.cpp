/*
 * Cuts the stack into runs of neighbouring slices in one or two ways, tabulates for each run the
 * exact number of moves from each reachable arrangement to its solved one, and turns a whole
 * arrangement into a bound by lookups. The constructor settles the groups first and then has the
 * workers fill their tables; after that of() only reads them. Both sides must number a group's
 * slices alike, by position within the group, or the keys would not match.
 */
#include "solve/pattern_bound.h"

#include <algorithm>
#include <limits>

#include "solve/workers.h"

namespace tarvolt {

namespace {

// Marks keys that the search has not reached. of() adds table entries without testing for it, so
// it relies on being given arrangements that allowed moves connect to the solved one.
constexpr std::uint16_t UNSEEN = std::numeric_limits<std::uint16_t>::max();

// The distances from every arrangement of `group`'s slices alone to their solved one.
void fill(const Problem& instance, const std::vector<std::int8_t>& group, const Encoder& encoder,
          std::vector<std::uint16_t>& distance) {
    Problem alone{};
    alone.slice_count = static_cast<std::int32_t>(group.size());
    // Slice i here is the group's i-th slice, the same number that the constructor stores in
    // `local`.
    for (std::size_t i = 0; i < group.size(); ++i) {
        alone.weight[i] = instance.weight[static_cast<std::size_t>(group[i])];
        alone.strength[i] = instance.strength[static_cast<std::size_t>(group[i])];
    }
    // start() supplies the weights, strengths and floor room, which clear() keeps; the slices are
    // then pushed onto location 3 from the last to slice 0, so that slice 0 ends on top.
    Arrangement a = Arrangement::start(alone);
    a.clear();
    for (int s = alone.slice_count - 1; s >= 0; --s) a.push(2, static_cast<std::int8_t>(s));
    distance.assign(encoder.key_count(), UNSEEN);
    std::vector<std::uint64_t> layer{encoder.key(a)};
    std::vector<std::uint64_t> next;
    distance[layer[0]] = 0;
    for (std::uint16_t d = 1; !layer.empty(); ++d) {
        next.clear();
        for (const std::uint64_t key : layer) {
            encoder.arrange(key, a);
            for (int from = 0; from < LOCATION_COUNT; ++from) {
                for (int to = 0; to < LOCATION_COUNT; ++to) {
                    if (!a.allows(from, to)) continue;
                    a.apply(from, to);
                    const std::uint64_t child = encoder.key(a);
                    // Layers are expanded in order of depth, so the first visit gives the fewest
                    // moves and later ones are ignored.
                    if (distance[child] == UNSEEN) {
                        distance[child] = d;
                        next.push_back(child);
                    }
                    // Taken back so that the next pair of locations is tried from the same
                    // arrangement.
                    a.apply(to, from);
                }
            }
        }
        layer.swap(next);
    }
}

}  // namespace

std::size_t PatternBound::table_bytes(int size) {
    return Encoder(size).key_count() * sizeof(std::uint16_t);
}

// Groups of neighbouring slices, which weigh on each other most; two ways of cutting the stack
// into them, so that no pair of neighbours is always apart.
PatternBound::PatternBound(const Problem& instance, int group_size, int threads)
    : slice_count_(instance.slice_count) {
    const int n = slice_count_;
    const int size = std::clamp(group_size, 1, MAX_GROUP);
    // The second cut shifts the borders: 10 slices in fours give 2 + 4 + 4 and then 4 + 4 + 2,
    // while 8 slices give 4 + 4 and then 2 + 4 + 2. A stack that fits one group needs no second
    // cut.
    std::vector<int> offsets{n % size};
    if (n > size) offsets.push_back(n % size == 0 ? size / 2 : 0);
    for (const int offset : offsets) {
        Partition partition{};
        std::vector<std::vector<std::int8_t>> groups(1);
        for (int s = 0; s < n; ++s) {
            if (s > 0 && (s - offset) % size == 0) groups.emplace_back();
            groups.back().push_back(static_cast<std::int8_t>(s));
        }
        if (groups.front().empty()) groups.erase(groups.begin());
        for (const auto& slices : groups) {
            for (std::size_t i = 0; i < slices.size(); ++i) {
                partition.group_of[slices[i]] = static_cast<std::int8_t>(partition.groups.size());
                partition.local[slices[i]] = static_cast<std::int8_t>(i);
            }
            partition.groups.push_back({slices, Encoder(static_cast<int>(slices.size())), {}});
        }
        partitions_.push_back(std::move(partition));
    }
    // Pointers are gathered only once the vectors of groups have stopped growing, since growth
    // could move the groups. Each piece writes its own group's table alone, so the pieces need no
    // lock.
    std::vector<Group*> all;
    for (Partition& partition : partitions_) {
        for (Group& group : partition.groups) all.push_back(&group);
    }
    run_workers(threads, static_cast<int>(all.size()), [&](int, int piece) {
        Group& group = *all[static_cast<std::size_t>(piece)];
        fill(instance, group.slices, group.encoder, group.distance);
    });
}

std::size_t PatternBound::bytes() const noexcept {
    std::size_t total = 0;
    for (const Partition& partition : partitions_) {
        for (const Group& group : partition.groups) total += group.distance.size() * 2;
    }
    return total;
}

std::int32_t PatternBound::of(const Arrangement& a) const noexcept {
    std::int32_t most = 0;
    for (const Partition& partition : partitions_) {
        const std::size_t count = partition.groups.size();
        std::int8_t order[MAX_SLICES][MAX_GROUP];
        int length[MAX_SLICES] = {};
        int first[MAX_SLICES] = {};
        int second[MAX_SLICES] = {};
        for (int location = 0; location < LOCATION_COUNT; ++location) {
            for (int height = 0; height < a.count[location]; ++height) {
                const int s = a.slice[location][height];
                const int g = partition.group_of[s];
                order[g][length[g]++] = partition.local[s];
            }
            // `length` runs on across locations: a group with length 2 after location 1 and 3
            // after location 2 has first 2 and second 1.
            if (location == 0) std::copy(length, length + count, first);
            if (location == 1) {
                for (std::size_t g = 0; g < count; ++g) second[g] = length[g] - first[g];
            }
        }
        std::int32_t sum = 0;
        for (std::size_t g = 0; g < count; ++g) {
            const Group& group = partition.groups[g];
            sum += group.distance[group.encoder.key(order[g], first[g], second[g])];
        }
        // Both cuts hold all the slices, so adding their sums would count moves twice; sums of 9
        // and 12 give a bound of 12.
        most = std::max(most, sum);
    }
    return most;
}

}  // namespace tarvolt

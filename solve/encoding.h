#pragma once

// Arrangements as 64-bit numbers, for storing millions of them in sorted tables.
//
// An arrangement is the order of its slices, location 1 from the floor up, then 2, then 3 (a
// permutation of the N slices), and how many stand at locations 1 and 2. The permutation's rank
// in mixed radix (its Lehmer code) times the number of such pairs of counts, plus the pair's
// index, numbers every arrangement, reachable or not, from 0 to N! (N + 1)(N + 2) / 2 - 1: for
// N up to 18 that fits 64 bits, and for the patterns of a few slices it indexes a flat table.

#include <cstdint>

#include "solve/shortest.h"

namespace tarvolt {

/// The most slices whose arrangements all have a 64-bit key.
inline constexpr int MAX_KEYED_SLICES = 18;

class Encoder {
public:
    /// For arrangements of `slice_count` slices, at most MAX_KEYED_SLICES.
    explicit Encoder(int slice_count);

    /// How many keys there are: one more than the largest.
    std::uint64_t key_count() const noexcept { return factorial_ * pairs_; }

    std::uint64_t key(const Arrangement& a) const noexcept;
    /// The key of the mirror image of `a`: locations 1 and 3 swapped.
    std::uint64_t mirror_key(const Arrangement& a) const noexcept;
    /// Fills in the slices of `a`, which holds the instance already.
    void arrange(std::uint64_t key, Arrangement& a) const noexcept;

    /// The key of the slices in `order` (each from 0, a permutation), `first` of them at location
    /// 1 and `second` at location 2: for arrangements seen through a pattern.
    std::uint64_t key(const std::int8_t* order, int first, int second) const noexcept;

private:
    std::uint64_t pair_index(int first, int second) const noexcept {
        return static_cast<std::uint64_t>(first * (slice_count_ + 1) - first * (first - 1) / 2 +
                                          second);
    }

    int slice_count_;
    std::uint64_t factorial_;
    std::uint64_t pairs_;
};

/// Any arrangement of up to MAX_SLICES slices, packed into 128 bits: the counts at locations 1
/// and 2 (5 bits each), then every slice in 5 bits, location 1 from the floor up, then 2, then
/// 3; the first ten slices in `low`.
struct WideKey {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const WideKey&) const = default;
    bool operator<(const WideKey& other) const noexcept {
        return high != other.high ? high < other.high : low < other.low;
    }
};

WideKey wide_key_of(const Arrangement& a) noexcept;
/// Fills in the slices of `a`, which holds the instance already.
void arrange(const WideKey& key, Arrangement& a) noexcept;
std::uint64_t hash_of(const WideKey& key) noexcept;

}  // namespace tarvolt

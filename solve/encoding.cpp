/*
 * Packs arrangements into integer keys and unpacks them again. Encoder makes a dense 64-bit key by
 * ranking the order of the slices, read location by location, and joining to it how many stand at
 * the first two locations. The wide key instead gives each count and slice its own bit field,
 * which needs no division but takes two words. In both, the third location's count is left out, as
 * it follows from the total.
 */
#include "solve/encoding.h"

#include <bit>

namespace tarvolt {

namespace {

// Set bits of each 10-bit number: without a popcount instruction in the target, std::popcount
// is a library call, and this is the search's innermost loop.
struct BitCounts {
    std::uint8_t of[1024];
    constexpr BitCounts() : of() {
        for (unsigned i = 0; i < 1024; ++i) of[i] = static_cast<std::uint8_t>(std::popcount(i));
    }
};
constexpr BitCounts BIT_COUNTS;

// Two table lookups cover 20 bits; `x` must be below 2^20 or the second index leaves the table.
int bits_in(std::uint32_t x) noexcept {
    return BIT_COUNTS.of[x & 1023] + BIT_COUNTS.of[x >> 10];
}

}  // namespace

// `pairs_` counts the ways to choose two counts whose sum is at most `slice_count`: 10 for 3
// slices. Keys stay distinct in 64 bits up to 18 slices, where 18! * 190 is about 1.2e18; 19! *
// 210 would overflow.
Encoder::Encoder(int slice_count)
    : slice_count_(slice_count),
      factorial_(1),
      pairs_(static_cast<std::uint64_t>((slice_count + 1) * (slice_count + 2) / 2)) {
    for (int i = 2; i <= slice_count; ++i) factorial_ *= static_cast<std::uint64_t>(i);
}

std::uint64_t Encoder::key(const std::int8_t* order, int first, int second) const noexcept {
    std::uint64_t rank = 0;
    std::uint32_t used = 0;
    for (int i = 0; i < slice_count_; ++i) {
        const int s = order[i];
        // The digit is how many slices smaller than `s` are still unused, and its radix is the
        // number of slices left. The order 2, 0, 1 has digits 2, 0, 0 and rank (2 * 2 + 0) * 1 + 0
        // = 4.
        const auto smaller_unused = static_cast<std::uint64_t>(s - bits_in(used & ((1u << s) - 1)));
        rank = rank * static_cast<std::uint64_t>(slice_count_ - i) + smaller_unused;
        used |= 1u << s;
    }
    return rank * pairs_ + pair_index(first, second);
}

std::uint64_t Encoder::key(const Arrangement& a) const noexcept {
    std::int8_t order[MAX_SLICES];
    int i = 0;
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        for (int height = 0; height < a.count[location]; ++height) {
            order[i++] = a.slice[location][height];
        }
    }
    return key(order, a.count[0], a.count[1]);
}

// The key that the arrangement would have with its first and last locations exchanged, found
// without building that arrangement.
std::uint64_t Encoder::mirror_key(const Arrangement& a) const noexcept {
    std::int8_t order[MAX_SLICES];
    int i = 0;
    for (int location = LOCATION_COUNT - 1; location >= 0; --location) {
        for (int height = 0; height < a.count[location]; ++height) {
            order[i++] = a.slice[location][height];
        }
    }
    return key(order, a.count[2], a.count[1]);
}

// Undoes key(). For 3 slices, key 46 splits into rank 4 and pair 6; the pair gives counts 1 and 2,
// and the rank gives digits 2, 0, 0, so slice 2 goes to location 0, then 0 and 1 to location 1.
void Encoder::arrange(std::uint64_t key, Arrangement& a) const noexcept {
    auto pair = static_cast<int>(key % pairs_);
    std::uint64_t rank = key / pairs_;
    int first = 0;
    // A first count of f leaves slice_count_ + 1 - f choices for the second, so whole runs are
    // stepped over until the pair falls inside one.
    while (pair > slice_count_ - first) {
        pair -= slice_count_ + 1 - first;
        ++first;
    }
    const int second = pair;
    int digit[MAX_SLICES];
    // The last digit was added last, so it comes off first.
    for (int i = slice_count_ - 1; i >= 0; --i) {
        const auto radix = static_cast<std::uint64_t>(slice_count_ - i);
        digit[i] = static_cast<int>(rank % radix);
        rank /= radix;
    }
    a.clear();
    std::uint32_t unused = (std::uint32_t{1} << slice_count_) - 1;
    for (int i = 0; i < slice_count_; ++i) {
        std::uint32_t rest = unused;
        // Each step clears the lowest set bit, leaving as the lowest the slice that has digit[i]
        // smaller unused ones.
        for (int skip = digit[i]; skip > 0; --skip) rest &= rest - 1;
        const int s = std::countr_zero(rest);
        unused &= ~(1u << s);
        a.push(i < first ? 0 : i < first + second ? 1 : 2, static_cast<std::int8_t>(s));
    }
}

namespace {

constexpr int KEY_BITS = 5;
// The low word holds two counts and ten slices, 12 * 5 = 60 bits; slices from the eleventh on
// start again at bit 0 of the high word.
constexpr int SLICES_IN_LOW = 10;
constexpr std::uint64_t KEY_MASK = (1u << KEY_BITS) - 1;

}  // namespace

WideKey wide_key_of(const Arrangement& a) noexcept {
    WideKey key;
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

// `a` must already have its slice count, which the key does not hold. `second` is where location 1
// ends in the order, not its count.
void arrange(const WideKey& key, Arrangement& a) noexcept {
    const auto first = static_cast<int>(key.low & KEY_MASK);
    const auto second = first + static_cast<int>((key.low >> KEY_BITS) & KEY_MASK);
    a.clear();
    for (int i = 0; i < a.slice_count; ++i) {
        const std::uint64_t s = i < SLICES_IN_LOW ? key.low >> (KEY_BITS * (i + 2))
                                                  : key.high >> (KEY_BITS * (i - SLICES_IN_LOW));
        a.push(i < first ? 0 : i < second ? 1 : 2, static_cast<std::int8_t>(s & KEY_MASK));
    }
}

// Multiplying carries low bits upward only, so the shifts bring high bits back down, where a table
// that masks the hash will use them.
std::uint64_t hash_of(const WideKey& key) noexcept {
    std::uint64_t h = key.low * 0x9E3779B97F4A7C15u ^ (key.high + 0x632BE59BD9B4E019u);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    return h ^ (h >> 29);
}

}  // namespace tarvolt

#pragma once

#include <cstdint>
#include <cstdio>

namespace tarvolt {

inline constexpr std::int32_t MIN_SLICES = 2;
inline constexpr std::int32_t MAX_SLICES = 20;
/// One entry more than MAX_SLICES: the probe for an extra pair lands in the last one.
inline constexpr std::int32_t SLICE_CAPACITY = MAX_SLICES + 1;
inline constexpr std::int32_t MAX_WEIGHT = 100'000'000;
inline constexpr std::int32_t MAX_STRENGTH = 100'000'000;

/// A puzzle instance. Index 0 holds slice 1, the top slice of the starting stack.
struct Problem {
    std::int32_t slice_count;
    std::int32_t weight[SLICE_CAPACITY];
    /// The largest total weight that may rest on the slice.
    std::int32_t strength[SLICE_CAPACITY];
};

/// The instance being judged: zero at start, written only by read_problem().
extern Problem problem;

/// Reads N and the N weight and strength pairs of the input file into `problem`, checking N
/// and the number of pairs. Prints the fault and returns false on failure.
bool read_problem(std::FILE* input_file);

/// Checks every slice's weight, strength and the load of the starting stack. Prints the first
/// fault and returns false on failure.
bool validate_problem();

}  // namespace tarvolt

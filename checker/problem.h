#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "checker/source.h"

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

/// The faults an input file can have.
enum class InputFault {
    None,
    NoFile,      ///< it cannot be opened; `file` says why
    Unreadable,  ///< a read error stopped the reading; `file` has its errno
    SliceCount,
    NotInteger,
    TooFewPairs,
    TooManyPairs,
    WeightRange,
    StrengthRange,
    TooWeak,
};

/// What checking the input file found.
struct InputCheck {
    InputFault fault = InputFault::None;
    std::int32_t slice = 0;    ///< the slice of a per-slice fault, from 1
    bool in_strength = false;  ///< NotInteger: in the strength, not the weight
    /// NoFile, Unreadable: why the file could not be opened or read.
    FileTrouble file;
};

/// Reads N and the N weight and strength pairs of the input file into `problem`, checking N
/// and the number of pairs. Prints nothing.
InputCheck judge_input_file(std::FILE* input_file);

/// Checks every slice's weight, strength and the load of the starting stack, in that order,
/// slice by slice. Prints nothing.
InputCheck judge_problem();

/// Reads and checks the instance from its source: judge_input_file(), then judge_problem(),
/// or InputFault::NoFile, with why, if it could not be opened. The one way every program but
/// the console loads an instance.
InputCheck judge_instance(const Source& source);

/// Room for any sentence of the checks, its terminator included.
inline constexpr std::size_t MESSAGE_CAPACITY = 160;

/// The sentence that names a fault, such as "Bad Input: Number of ...", with no line end;
/// "" for none. Every program words the fault with it and frames it its own way.
void format_fault(const InputCheck& check, char (&message)[MESSAGE_CAPACITY]);

/// Prints the sentence of a fault as the console frames it: after an empty line, on a line
/// of its own.
void print_fault(const InputCheck& check, std::FILE* out);

/// judge_input_file(), with its fault printed on standard output. False on a fault.
bool read_problem(std::FILE* input_file);

/// judge_problem(), with its fault printed on standard output. False on a fault.
bool validate_problem();

}  // namespace tarvolt

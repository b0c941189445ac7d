#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "checker/int_reader.h"
#include "checker/problem.h"

namespace tarvolt {

inline constexpr int LOCATION_COUNT = 3;
inline constexpr std::int32_t MAX_MOVES = 3'000'000;
/// No slice: an empty location, or nothing beneath a slice.
inline constexpr std::int8_t NO_SLICE = -1;

/// The three locations, each a singly linked stack of slice indices.
struct StackState {
    /// Top slice of each location (index 0 is location 1), or NO_SLICE if it is empty.
    std::int8_t top[LOCATION_COUNT];
    /// The slice directly beneath each slice, or NO_SLICE for the lowest one.
    std::int8_t below[SLICE_CAPACITY];
    /// The largest weight that may still be put on each location: the least spare strength
    /// among its slices. Kept by apply_move so that the load rule is one comparison instead of
    /// a walk down the destination.
    std::int32_t room[LOCATION_COUNT];
    /// The room of a slice's location before the slice was put there, given back when it leaves.
    std::int32_t room_beneath[SLICE_CAPACITY];
};

/// Builds the starting arrangement: all `problem.slice_count` slices at location 1, in order.
/// The problem must have passed validate_problem().
void init_stacks(StackState& state);

/// The load rule: true if the top slice of `from` may be put on `to` (location indices 0 to
/// 2), that is, the source is not empty, the locations differ, and every slice at the
/// destination can bear the moving slice plus all that lies above it there.
bool can_move(const StackState& state, int from, int to);

/// Moves the top slice of `from` onto `to`. Only after can_move() has allowed it.
void apply_move(StackState& state, int from, int to);

/// Why the load rule refuses a move, found by walking down the destination as the rule reads.
struct Refusal {
    enum Kind { Allowed, EmptySource, SameLocation, Overload };
    Kind kind = Allowed;
    std::int8_t moving = NO_SLICE;  ///< the slice that would move
    std::int8_t bearer = NO_SLICE;  ///< Overload: the highest slice that cannot bear its load
    std::int32_t load = 0;          ///< Overload: the load that slice would bear
};
Refusal refusal_of(const StackState& state, int from, int to);

/// The weight that rests on each slice (index 0 is slice 1): the slices above it at its
/// location. Entries from `problem.slice_count` on are 0.
void loads_of(const StackState& state, std::int32_t (&load)[SLICE_CAPACITY]);

/// The faults an output file can have.
enum class MoveFault {
    None,
    NoFile,  ///< it cannot be opened: missing, unreadable, a folder, an impossible name
    Unreadable,
    TooManyMoves,
    NotAPair,
    BadLocation,
    Refused,
    NotAllMoved,
    OutOfOrder,
};

/// What checking the output file found.
struct MoveCheck {
    MoveFault fault = MoveFault::None;
    /// The pairs read: on a pass the number of moves, on a per-move fault the move's number.
    std::int32_t move_count = 0;
    /// The faulty move as read: location numbers from 1 (BadLocation, Refused).
    std::int32_t from = 0;
    std::int32_t to = 0;
    /// BadLocation: each number that is out of range, as written; empty for one in range.
    QuotedText from_text;
    QuotedText to_text;
    /// NotAPair: what stood where a number should be; empty if the file ended there.
    QuotedText item;
    /// The arrangement when the check ended, before the faulty move.
    StackState state{};
};

/// Told of every move that the check applies, in order; lets a program keep them.
class MoveListener {
public:
    /// `from` and `to` are location indices 0 to 2; `after` is the arrangement the move made.
    virtual void moved(int from, int to, const StackState& after) = 0;

protected:
    ~MoveListener() = default;
};

/// Replays the moves of the output file from the starting arrangement and tests the final one.
/// Prints nothing.
MoveCheck judge_moves(std::FILE* output_file);
MoveCheck judge_moves(std::FILE* output_file, MoveListener& listener);

/// Opens a moves file as every program does and judges it; MoveFault::NoFile if it cannot be
/// opened.
MoveCheck judge_moves_file(const char* path);
MoveCheck judge_moves_file(const char* path, MoveListener& listener);

/// The sentence that names a fault, with no line end; "" for none.
void format_fault(const MoveCheck& check, char (&message)[MESSAGE_CAPACITY]);

/// The success line's sentence: "You have moved the tarvolt in a valid way using N moves."
void format_success(std::int32_t move_count, char (&message)[MESSAGE_CAPACITY]);

/// Prints the sentence of a fault as the console frames it, on a line of its own.
void print_fault(const MoveCheck& check, std::FILE* out);

/// judge_moves(), with its fault printed on standard output. On a pass returns true with the
/// number of moves in `move_count`.
bool check_moves(std::FILE* output_file, std::int32_t& move_count);

}  // namespace tarvolt

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "checker/int_reader.h"
#include "checker/problem.h"
#include "checker/source.h"

namespace tarvolt {

inline constexpr int LOCATION_COUNT = 3;
inline constexpr std::int32_t MAX_MOVES = 3'000'000;
/// No slice: the top of an empty location, or no slice found.
inline constexpr std::int8_t NO_SLICE = -1;

/// The three locations, each a stack of slots from the bottom up, in the form that the load rule
/// reads and a move updates in the fewest steps.
///
/// The lowest slot of a location is its floor, which holds no slice. Each slot above holds a
/// slice and the room of its location once that slice is there: the largest weight that may
/// still be put on it, which is the least spare strength among the slices up to it. So the load
/// rule is one comparison instead of a walk down the destination, and a move writes one slot and
/// two tops and nothing else: taking a slice off leaves the room beneath it as it was. The
/// floor's slice is FLOOR, whose weight no room can bear, so the same comparison refuses a move
/// from an empty location.
struct StackState {
    static constexpr std::uint32_t FLOOR = SLICE_CAPACITY;
    /// Slots per location: a floor and room for every slice, rounded up to a power of two.
    static constexpr std::size_t SLOTS = 32;
    static_assert(SLOTS > MAX_SLICES && LOCATION_COUNT * SLOTS <= 0xff);

    /// Indexed by location * SLOTS + height, where height 0 is the floor.
    std::uint32_t slice[LOCATION_COUNT * SLOTS];
    std::uint32_t room[LOCATION_COUNT * SLOTS];
    /// The slot of each location's top slice (or floor), a byte each from the lowest: one word,
    /// so that the loop keeps it in a register and a move updates it with one addition.
    std::uint64_t tops;
    /// The instance's weights and strengths, copied in so that the rule reads nothing outside
    /// the state; the entry FLOOR is the weight of no slice.
    std::uint32_t weight[SLICE_CAPACITY + 1];
    std::uint32_t strength[SLICE_CAPACITY + 1];

    /// The slot of the top slice (or floor) of a location (index 0 is location 1).
    std::size_t top_slot(std::size_t location) const noexcept {
        return (tops >> (8 * location)) & 0xff;
    }
    /// How many slices a location holds.
    int count(int location) const noexcept {
        return static_cast<int>(top_slot(static_cast<std::size_t>(location)) -
                                static_cast<std::size_t>(location) * SLOTS);
    }
    /// A slice of a location: level 0 is the lowest, count(location) - 1 the top.
    std::int8_t slice_at(int location, int level) const noexcept {
        return static_cast<std::int8_t>(slice[static_cast<std::size_t>(location) * SLOTS +
                                              static_cast<std::size_t>(level) + 1]);
    }
    /// Top slice of a location, or NO_SLICE if it is empty.
    std::int8_t top(int location) const noexcept {
        const std::uint32_t s = slice[top_slot(static_cast<std::size_t>(location))];
        return s == FLOOR ? NO_SLICE : static_cast<std::int8_t>(s);
    }
};

/// Builds the starting arrangement: all `problem.slice_count` slices at location 1, in order.
/// The problem must have passed validate_problem().
void init_stacks(StackState& state);

/// The load rule: true if the top slice of `from` may be put on `to` (location indices 0 to
/// 2), that is, the source is not empty, the locations differ, and every slice at the
/// destination can bear the moving slice plus all that lies above it there.
bool can_move(const StackState& state, std::size_t from, std::size_t to);

/// Moves the top slice of `from` onto `to`. Only after can_move() has allowed it.
void apply_move(StackState& state, std::size_t from, std::size_t to);

/// The faults an output file can have.
enum class MoveFault {
    None,
    NoFile,      ///< it cannot be opened; `file` says why
    Unreadable,  ///< a read error stopped the reading; `file` has its errno
    TooManyMoves,
    NotAPair,
    BadLocation,
    Refused,
    NotAllMoved,
    OutOfOrder,
};

/// Why the load rule refused a move: found once, where the move was checked, and the one value
/// from which every program words the refusal.
struct Refusal {
    enum class Kind {
        EmptySource,   ///< no slice at `from` to move
        SameLocation,  ///< `from` and `to` are the same location
        Overload,      ///< `bearer`, at `to`, would bear `load`, which is more than `strength`
    };
    Kind kind = Kind::EmptySource;
    int from = 0;  ///< location indices 0 to 2
    int to = 0;
    std::int8_t moving = NO_SLICE;  ///< the slice that would move; NO_SLICE if `from` is empty
    std::int8_t bearer = NO_SLICE;  ///< Overload: the highest slice that cannot bear its load
    std::int32_t load = 0;          ///< Overload: the load that slice would bear
    std::int32_t strength = 0;      ///< Overload: that slice's strength
};

/// Walks down the destination as the load rule is written and says why the move from `from` to
/// `to` is refused, or nothing if it is allowed. It explains what can_move() decided, and the
/// tests hold the two to the same answer.
std::optional<Refusal> refusal_of(const StackState& state, int from, int to);

/// The weight that rests on each slice (index 0 is slice 1): the slices above it at its
/// location. Entries from `problem.slice_count` on are 0.
void loads_of(const StackState& state, std::int32_t (&load)[SLICE_CAPACITY]);

/// The weight that would rest on each slice if the top slice of `from` were put on `to`
/// (location indices 0 to 2), as loads_of() gives it for the arrangement that the move would
/// make: what a refusal's explanation shows at the destination.
void loads_if_moved(const StackState& state, int from, int to,
                    std::int32_t (&load)[SLICE_CAPACITY]);

/// Why can_move() refused a move, from the walk: out of line, away from the moves that pass.
Refusal explain_refusal(const StackState& state, std::size_t from, std::size_t to);

/// Whether a number as read names a location, 1 to 3.
inline bool is_location(std::int32_t number) noexcept {
    return static_cast<std::uint32_t>(number) - 1u < static_cast<std::uint32_t>(LOCATION_COUNT);
}

/// Whether `made` moves leave room for no more: the one limit, which step() and a pair cut
/// short are both held to.
inline bool move_limit_reached(std::int32_t made) noexcept {
    return made >= MAX_MOVES;
}

/// One move, as every program judges it: `from` and `to` are the location numbers as written
/// (1 to 3 when in range) and `made` the moves made before it. Returns MoveFault::None with
/// the move made, or the fault that refuses it, changing nothing: TooManyMoves once MAX_MOVES
/// have been made, BadLocation for a number out of range, Refused with `refusal` filled in when
/// the load rule refuses it. The file check loops over it and play mode calls it.
inline MoveFault step(StackState& state, std::int32_t made, std::int32_t from, std::int32_t to,
                      Refusal& refusal) {
    if (move_limit_reached(made)) return MoveFault::TooManyMoves;
    if (!is_location(from) || !is_location(to)) return MoveFault::BadLocation;
    const auto source = static_cast<std::size_t>(from - 1);
    const auto destination = static_cast<std::size_t>(to - 1);
    if (!can_move(state, source, destination)) {
        refusal = explain_refusal(state, source, destination);
        return MoveFault::Refused;
    }
    apply_move(state, source, destination);
    return MoveFault::None;
}

/// What checking the output file found.
struct MoveCheck {
    MoveFault fault = MoveFault::None;
    /// The moves made: on a pass all of them; on a fault those before it.
    std::int32_t moves_made = 0;
    /// The number of the faulty move, from 1 (TooManyMoves, NotAPair, BadLocation, Refused);
    /// 0 for every other outcome.
    std::int32_t faulty_move = 0;
    /// The faulty move as read: location numbers from 1 (BadLocation, Refused).
    std::int32_t from = 0;
    std::int32_t to = 0;
    /// BadLocation: each number that is out of range, as written; empty for one in range.
    QuotedText from_text;
    QuotedText to_text;
    /// NotAPair: what stood where a number should be; empty if the file ended there.
    QuotedText item;
    /// Refused: why.
    Refusal refusal;
    /// NoFile, Unreadable: why the file could not be opened or read.
    FileTrouble file;
    /// The arrangement when the check ended, before the faulty move.
    StackState state{};
};

/// What is wrong with the arrangement after the last move: MoveFault::None once every slice
/// stands at location 3 in its starting order, else NotAllMoved or OutOfOrder.
MoveFault arrangement_fault(const StackState& state);

/// Whether the check got to the moves at all: false when the file could not be opened or read,
/// which leaves no verdict on what it holds.
bool moves_were_read(const MoveCheck& check);

/// How many moves a MoveListener is told of at a time.
inline constexpr std::size_t MOVE_BATCH = 4096;

/// Told of every move that the check applies, in order, a batch at a time; lets a program keep
/// them.
class MoveListener {
public:
    /// `count` moves, each as from * LOCATION_COUNT + to with locations 0 to 2; `after` is the
    /// arrangement the last of them made. Each batch holds MOVE_BATCH moves, but the last one,
    /// told when the check ends, which holds the rest, if any.
    virtual void moved(const std::uint8_t* moves, std::size_t count, const StackState& after) = 0;

protected:
    ~MoveListener() = default;
};

/// Replays the moves from their source from the starting arrangement and tests the final one;
/// MoveFault::NoFile, with why, if the source could not be opened. Prints nothing. The one way
/// every program judges moves.
MoveCheck judge_moves(const Source& moves);
MoveCheck judge_moves(const Source& moves, MoveListener& listener);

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

#include "checker/moves.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

#include "checker/source.h"

namespace tarvolt {

namespace {

// The room of an empty location: any weight fits.
constexpr std::uint32_t FLOOR_ROOM = std::numeric_limits<std::int32_t>::max();

// Puts a slice in the slot above `below`: whatever may still go there is less by the slice's
// weight, and no more than the slice's own strength.
void put(StackState& state, std::uint32_t slice, std::size_t below) {
    const std::uint32_t room = state.room[below] - state.weight[slice];
    state.slice[below + 1] = slice;
    state.room[below + 1] = std::min(state.strength[slice], room);
}

// What a move adds to the tops: a slot more at its destination and one less at its source.
// Taken from a table, as two shifts by a variable amount cost more.
constexpr auto TOPS_CHANGE = [] {
    std::array<std::array<std::uint64_t, LOCATION_COUNT>, LOCATION_COUNT> change{};
    for (std::size_t from = 0; from < LOCATION_COUNT; ++from) {
        for (std::size_t to = 0; to < LOCATION_COUNT; ++to) {
            change[from][to] = (std::uint64_t{1} << (8 * to)) - (std::uint64_t{1} << (8 * from));
        }
    }
    return change;
}();

}  // namespace

void init_stacks(StackState& state) {
    state = StackState{};
    for (std::size_t location = 0; location < LOCATION_COUNT; ++location) {
        state.slice[location * StackState::SLOTS] = StackState::FLOOR;
        state.room[location * StackState::SLOTS] = FLOOR_ROOM;
        state.tops |= std::uint64_t{location * StackState::SLOTS} << (8 * location);
    }
    for (std::int32_t s = 0; s < problem.slice_count; ++s) {
        state.weight[s] = static_cast<std::uint32_t>(problem.weight[s]);
        state.strength[s] = static_cast<std::uint32_t>(problem.strength[s]);
    }
    state.weight[StackState::FLOOR] = std::numeric_limits<std::uint32_t>::max();
    for (std::int32_t s = problem.slice_count - 1; s >= 0; --s) {
        put(state, static_cast<std::uint32_t>(s), state.top_slot(0));
        ++state.tops;
    }
}

bool can_move(const StackState& state, std::size_t from, std::size_t to) {
    const std::uint32_t moving = state.slice[state.top_slot(from)];
    const std::uint32_t room = state.room[state.top_slot(to)];
    return !(from == to || state.weight[moving] > room);
}

void apply_move(StackState& state, std::size_t from, std::size_t to) {
    put(state, state.slice[state.top_slot(from)], state.top_slot(to));
    state.tops += TOPS_CHANGE[from][to];
}

std::optional<Refusal> refusal_of(const StackState& state, int from, int to) {
    Refusal refusal;
    refusal.from = from;
    refusal.to = to;
    refusal.moving = state.top(from);
    if (refusal.moving == NO_SLICE) {
        refusal.kind = Refusal::Kind::EmptySource;
        return refusal;
    }
    if (from == to) {
        refusal.kind = Refusal::Kind::SameLocation;
        return refusal;
    }
    std::int32_t load = problem.weight[refusal.moving];
    for (int level = state.count(to); level-- > 0;) {
        const std::int8_t s = state.slice_at(to, level);
        if (load > problem.strength[s]) {
            refusal.kind = Refusal::Kind::Overload;
            refusal.bearer = s;
            refusal.load = load;
            refusal.strength = problem.strength[s];
            return refusal;
        }
        load += problem.weight[s];
    }
    return std::nullopt;
}

Refusal explain_refusal(const StackState& state, std::size_t from, std::size_t to) {
    if (std::optional<Refusal> refusal =
            refusal_of(state, static_cast<int>(from), static_cast<int>(to))) {
        return *refusal;
    }
    // Only if the walk and can_move() disagreed, which the tests rule out: an overload that names
    // no bearer.
    Refusal refusal;
    refusal.kind = Refusal::Kind::Overload;
    refusal.from = static_cast<int>(from);
    refusal.to = static_cast<int>(to);
    refusal.moving = state.top(static_cast<int>(from));
    return refusal;
}

MoveFault arrangement_fault(const StackState& state) {
    if (state.top(0) != NO_SLICE || state.top(1) != NO_SLICE) return MoveFault::NotAllMoved;
    // From the top down, slice 1 first.
    for (std::int32_t k = 0; k < problem.slice_count; ++k) {
        if (state.slice_at(2, problem.slice_count - 1 - k) != k) return MoveFault::OutOfOrder;
    }
    return MoveFault::None;
}

void loads_of(const StackState& state, std::int32_t (&load)[SLICE_CAPACITY]) {
    std::fill(std::begin(load), std::end(load), 0);
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        std::int32_t above = 0;
        for (int level = state.count(location); level-- > 0;) {
            const std::int8_t s = state.slice_at(location, level);
            load[s] = above;
            above += problem.weight[s];
        }
    }
}

void loads_if_moved(const StackState& state, int from, int to,
                    std::int32_t (&load)[SLICE_CAPACITY]) {
    loads_of(state, load);
    const std::int8_t moving = state.top(from);
    if (moving == NO_SLICE || from == to) return;
    const std::int32_t weight = problem.weight[moving];
    for (int level = state.count(from) - 1; level-- > 0;)
        load[state.slice_at(from, level)] -= weight;
    for (int level = state.count(to); level-- > 0;) load[state.slice_at(to, level)] += weight;
    load[moving] = 0;
}

namespace {

struct NoListener {
    void moved(int, int, const StackState&) {}
    void finish(const StackState&) {}
};

// Gathers the moves for a MoveListener, which is called once a batch: a call for each move
// would make the loop keep its arrangement in memory rather than in registers. The batch is
// held outside, so that only it, not the count, is seen by the listener.
class Batcher {
public:
    Batcher(MoveListener& listener, std::uint8_t (&moves)[MOVE_BATCH])
        : listener_(listener), moves_(moves) {}

    void moved(int from, int to, const StackState& after) {
        moves_[count_++] = static_cast<std::uint8_t>(from * LOCATION_COUNT + to);
        if (count_ == MOVE_BATCH) finish(after);
    }

    void finish(const StackState& state) {
        if (count_ == 0) return;
        listener_.moved(moves_, count_, state);
        count_ = 0;
    }

private:
    MoveListener& listener_;
    std::uint8_t (&moves_)[MOVE_BATCH];
    std::size_t count_ = 0;
};

// One loop for both kinds of caller; the console's has nothing to tell, so nothing of the
// listener is left in its loop. Every move goes through step(); the loop only reads them.
template <class Listener>
MoveCheck judge(std::FILE* output_file, Listener& listener) {
    // The loop works on locals, which the compiler may keep in registers; the result is filled
    // in once, when the check ends.
    StackState state;
    init_stacks(state);
    std::int32_t made = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    IntReader reader(output_file);
    MoveCheck check;
    const auto finish = [&](MoveFault fault) {
        check.fault = fault;
        check.moves_made = made;
        switch (fault) {
        case MoveFault::BadLocation:
        case MoveFault::Refused:
            check.from = from;
            check.to = to;
            check.faulty_move = made + 1;
            break;
        case MoveFault::TooManyMoves:
        case MoveFault::NotAPair:
            check.faulty_move = made + 1;
            break;
        case MoveFault::Unreadable:
            check.file.read_failed = true;
            check.file.error_number = reader.error_number();
            break;
        case MoveFault::None:
        case MoveFault::NoFile:
        case MoveFault::NotAllMoved:
        case MoveFault::OutOfOrder:
            break;
        }
        check.state = state;
        listener.finish(state);
        return check;
    };

    for (;;) {
        // Plain lines hold two locations, which is all step() is told.
        MoveFault fault = MoveFault::None;
        reader.read_plain_pairs([&](unsigned plain_from, unsigned plain_to) {
            // Stored only when it ends the run, so that the loop keeps it in no memory.
            const MoveFault made_or_not = step(state, made, static_cast<std::int32_t>(plain_from),
                                               static_cast<std::int32_t>(plain_to), check.refusal);
            if (made_or_not != MoveFault::None) {
                fault = made_or_not;
                from = static_cast<std::int32_t>(plain_from);
                to = static_cast<std::int32_t>(plain_to);
                return false;
            }
            ++made;
            listener.moved(static_cast<int>(plain_from - 1), static_cast<int>(plain_to - 1), state);
            return true;
        });
        if (fault != MoveFault::None) return finish(fault);

        ReadStatus status = reader.read(from);
        if (status == ReadStatus::End) break;
        if (status == ReadStatus::Error) return finish(MoveFault::Unreadable);

        // The limit holds before the pair is read on: the move past it is refused whatever it
        // holds.
        if (move_limit_reached(made)) return finish(MoveFault::TooManyMoves);
        if (status == ReadStatus::Number) {
            // Its text is gone once the next number is read.
            if (!is_location(from)) check.from_text = reader.number_text();
            status = reader.read(to);
        }
        if (status == ReadStatus::Error) return finish(MoveFault::Unreadable);
        if (status != ReadStatus::Number) {
            if (status == ReadStatus::NotNumber) check.item = reader.take_item();
            check.from_text = {};
            return finish(MoveFault::NotAPair);
        }
        fault = step(state, made, from, to, check.refusal);
        if (fault != MoveFault::None) {
            if (fault == MoveFault::BadLocation && !is_location(to)) {
                check.to_text = reader.number_text();
            }
            return finish(fault);
        }
        ++made;
        listener.moved(from - 1, to - 1, state);
    }

    return finish(arrangement_fault(state));
}

}  // namespace

bool moves_were_read(const MoveCheck& check) {
    switch (check.fault) {
    case MoveFault::NoFile:
    case MoveFault::Unreadable:
        return false;
    case MoveFault::None:
    case MoveFault::TooManyMoves:
    case MoveFault::NotAPair:
    case MoveFault::BadLocation:
    case MoveFault::Refused:
    case MoveFault::NotAllMoved:
    case MoveFault::OutOfOrder:
        return true;
    }
    return false;
}

bool check_moves(std::FILE* output_file, std::int32_t& move_count) {
    NoListener none;
    const MoveCheck check = judge(output_file, none);
    if (check.fault != MoveFault::None) {
        print_fault(check, stdout);
        return false;
    }
    move_count = check.moves_made;
    return true;
}

namespace {

template <class Listener>
MoveCheck judge_source(const Source& moves, Listener& listener) {
    if (!moves.file()) {
        MoveCheck no_file;
        no_file.fault = MoveFault::NoFile;
        no_file.file = moves.trouble();
        return no_file;
    }
    return judge(moves.file(), listener);
}

}  // namespace

MoveCheck judge_moves(const Source& moves) {
    NoListener none;
    return judge_source(moves, none);
}

MoveCheck judge_moves(const Source& moves, MoveListener& listener) {
    std::uint8_t batch[MOVE_BATCH];
    Batcher batcher(listener, batch);
    return judge_source(moves, batcher);
}

}  // namespace tarvolt

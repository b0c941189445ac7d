#include "checker/moves.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "checker/text_file.h"

namespace tarvolt {

namespace {

constexpr std::int32_t EMPTY_ROOM = std::numeric_limits<std::int32_t>::max();

// Puts slice s on top of a location; the weight on every slice there grows by its weight.
void push(StackState& state, std::int8_t s, int location) {
    state.below[s] = state.top[location];
    state.top[location] = s;
    state.room_beneath[s] = state.room[location];
    state.room[location] = std::min(problem.strength[s], state.room[location] - problem.weight[s]);
}

}  // namespace

void init_stacks(StackState& state) {
    std::fill(std::begin(state.top), std::end(state.top), NO_SLICE);
    std::fill(std::begin(state.below), std::end(state.below), NO_SLICE);
    std::fill(std::begin(state.room), std::end(state.room), EMPTY_ROOM);
    std::fill(std::begin(state.room_beneath), std::end(state.room_beneath), EMPTY_ROOM);
    for (std::int32_t s = problem.slice_count - 1; s >= 0; --s) {
        push(state, static_cast<std::int8_t>(s), 0);
    }
}

bool can_move(const StackState& state, int from, int to) {
    const std::int8_t moving = state.top[from];
    if (moving == NO_SLICE || from == to) return false;
    return problem.weight[moving] <= state.room[to];
}

void apply_move(StackState& state, int from, int to) {
    const std::int8_t moving = state.top[from];
    state.top[from] = state.below[moving];
    state.room[from] = state.room_beneath[moving];
    push(state, moving, to);
}

Refusal refusal_of(const StackState& state, int from, int to) {
    Refusal refusal;
    refusal.moving = state.top[from];
    if (refusal.moving == NO_SLICE) {
        refusal.kind = Refusal::EmptySource;
        return refusal;
    }
    if (from == to) {
        refusal.kind = Refusal::SameLocation;
        return refusal;
    }
    std::int32_t load = problem.weight[refusal.moving];
    for (std::int8_t s = state.top[to]; s != NO_SLICE; s = state.below[s]) {
        if (load > problem.strength[s]) {
            refusal.kind = Refusal::Overload;
            refusal.bearer = s;
            refusal.load = load;
            return refusal;
        }
        load += problem.weight[s];
    }
    return refusal;
}

void loads_of(const StackState& state, std::int32_t (&load)[SLICE_CAPACITY]) {
    std::fill(std::begin(load), std::end(load), 0);
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        std::int32_t above = 0;
        for (std::int8_t s = state.top[location]; s != NO_SLICE; s = state.below[s]) {
            load[s] = above;
            above += problem.weight[s];
        }
    }
}

namespace {

bool is_location(std::int32_t number) {
    return number >= 1 && number <= LOCATION_COUNT;
}

struct NoListener {
    void moved(int, int, const StackState&) {}
};

// One loop for both kinds of caller; the console's has nothing to tell, so nothing of the
// listener is left in its loop.
template <class Listener>
MoveCheck judge(std::FILE* output_file, Listener& listener) {
    // The loop works on locals, which the compiler may keep in registers; the result is filled
    // in once, when the check ends.
    StackState state;
    init_stacks(state);
    std::int32_t move_count = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    IntReader reader(output_file);
    MoveCheck check;
    const auto finish = [&](MoveFault fault) {
        check.fault = fault;
        check.move_count = move_count;
        if (fault == MoveFault::BadLocation || fault == MoveFault::Refused) {
            check.from = from;
            check.to = to;
        }
        check.state = state;
        return check;
    };

    for (;;) {
        // Plain lines hold two locations, so of the tests below only the move limit and the
        // load rule can fail there.
        MoveFault fault = MoveFault::None;
        reader.read_plain_pairs([&](std::int32_t plain_from, std::int32_t plain_to) {
            if (++move_count > MAX_MOVES) {
                fault = MoveFault::TooManyMoves;
                return false;
            }
            if (!can_move(state, plain_from - 1, plain_to - 1)) {
                from = plain_from;
                to = plain_to;
                fault = MoveFault::Refused;
                return false;
            }
            apply_move(state, plain_from - 1, plain_to - 1);
            listener.moved(plain_from - 1, plain_to - 1, state);
            return true;
        });
        if (fault != MoveFault::None) return finish(fault);

        ReadStatus status = reader.read(from);
        if (status == ReadStatus::End) break;
        if (status == ReadStatus::Error) return finish(MoveFault::Unreadable);

        ++move_count;
        if (move_count > MAX_MOVES) return finish(MoveFault::TooManyMoves);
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
        if (!is_location(from) || !is_location(to)) {
            if (!is_location(to)) check.to_text = reader.number_text();
            return finish(MoveFault::BadLocation);
        }
        if (!can_move(state, from - 1, to - 1)) return finish(MoveFault::Refused);
        apply_move(state, from - 1, to - 1);
        listener.moved(from - 1, to - 1, state);
    }

    if (state.top[0] != NO_SLICE || state.top[1] != NO_SLICE) {
        return finish(MoveFault::NotAllMoved);
    }
    std::int8_t s = state.top[2];
    for (std::int32_t k = 0; k < problem.slice_count; ++k, s = state.below[s]) {
        if (s != k) return finish(MoveFault::OutOfOrder);
    }
    return finish(MoveFault::None);
}

}  // namespace

MoveCheck judge_moves(std::FILE* output_file) {
    NoListener none;
    return judge(output_file, none);
}

MoveCheck judge_moves(std::FILE* output_file, MoveListener& listener) {
    return judge(output_file, listener);
}

void format_fault(const MoveCheck& check, char (&message)[MESSAGE_CAPACITY]) {
    const int move = check.move_count;
    switch (check.fault) {
    case MoveFault::None:
        message[0] = '\0';
        return;
    case MoveFault::NoFile:
        std::snprintf(message, sizeof message, "Output File Does Not Exist.");
        return;
    case MoveFault::Unreadable:
        std::snprintf(message, sizeof message, "The output file could not be read.");
        return;
    case MoveFault::TooManyMoves:
        std::snprintf(message, sizeof message, "Number of moves must not exceed 3,000,000.");
        return;
    case MoveFault::NotAPair:
        std::snprintf(message, sizeof message, "Move #%d (1-indexed) is not a pair of integers.",
                      move);
        return;
    case MoveFault::BadLocation:
        std::snprintf(message, sizeof message, "Invalid stack index at move %d (1-indexed).", move);
        return;
    case MoveFault::Refused:
        std::snprintf(message, sizeof message, "Move #%d (1-indexed) is invalid.", move);
        return;
    case MoveFault::NotAllMoved:
        std::snprintf(message, sizeof message,
                      "By the end of your moves, some slice(s) are not at the new location .");
        return;
    case MoveFault::OutOfOrder:
        std::snprintf(
            message, sizeof message,
            "By the end of your moves, the slices at the new location are not ordered in the same "
            "way as the original location.");
        return;
    }
}

void format_success(std::int32_t move_count, char (&message)[MESSAGE_CAPACITY]) {
    std::snprintf(message, sizeof message,
                  "You have moved the tarvolt in a valid way using %d moves.", move_count);
}

void print_fault(const MoveCheck& check, std::FILE* out) {
    char message[MESSAGE_CAPACITY];
    format_fault(check, message);
    std::fprintf(out, "%s\n", message);
}

bool check_moves(std::FILE* output_file, std::int32_t& move_count) {
    const MoveCheck check = judge_moves(output_file);
    if (check.fault != MoveFault::None) {
        print_fault(check, stdout);
        return false;
    }
    move_count = check.move_count;
    return true;
}

namespace {

template <class Listener>
MoveCheck judge_file(const char* path, Listener& listener) {
    const TextFile file = open_text_file(path);
    if (!file) {
        MoveCheck no_file;
        no_file.fault = MoveFault::NoFile;
        return no_file;
    }
    return judge(file.get(), listener);
}

}  // namespace

MoveCheck judge_moves_file(const char* path) {
    NoListener none;
    return judge_file(path, none);
}

MoveCheck judge_moves_file(const char* path, MoveListener& listener) {
    return judge_file(path, listener);
}

}  // namespace tarvolt

// Play mode's exports: one game at a time, kept in the module. The instance is checked as the
// console checks an input file, and every move is judged by the load rule as it is made, so the
// page never applies a move that the console program would refuse.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"

// Only the WebAssembly build names its exports; natively they are plain functions, which a
// small driver can call.
#if defined(__wasm__)
#define TV_EXPORT(name) __attribute__((export_name(name)))
#else
#define TV_EXPORT(name)
#endif

namespace {

using namespace tarvolt;

struct Move {
    int from;  // location indices 0 to 2
    int to;
};

struct Game {
    bool loaded = false;
    StackState state{};
    // Every move made and, past `made`, those undone, which redo makes again.
    std::vector<Move> moves;
    std::size_t made = 0;
};

Game game;
// What the last call that gives a text returned; it lives until the next such call.
std::string answer;

const char* give(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

std::string move_fault_sentence(const MoveCheck& check) {
    char message[MESSAGE_CAPACITY];
    format_fault(check, message);
    return message;
}

void append_number(std::string& json, std::int64_t value) {
    json += std::to_string(value);
}

}  // namespace

/// Starts a game on the instance text: "" if it can be played, else the console's sentence for
/// its fault.
extern "C" TV_EXPORT("tv_play_start") const
    char* tv_play_start(const char* text, std::size_t length) {
    game = Game{};
    const InputCheck check = judge_instance(Source::memory(text, length));
    if (check.fault != InputFault::None) return give(verdict_text(check));
    init_stacks(game.state);
    game.loaded = true;
    return give("");
}

/// Moves the top slice of location `from` onto `to` (1 to 3): "" if the move was made, else why
/// it was refused, as the moves check words it. A refused move changes nothing.
extern "C" TV_EXPORT("tv_play_move") const char* tv_play_move(int from, int to) {
    if (!game.loaded) return give("No puzzle is loaded.");
    MoveCheck check;
    check.fault = step(game.state, static_cast<std::int32_t>(game.made), from, to, check.refusal);
    switch (check.fault) {
    case MoveFault::None:
        break;
    case MoveFault::BadLocation:
        check.from = from;
        check.to = to;
        return give(reason(check));
    case MoveFault::TooManyMoves:
        check.faulty_move = static_cast<std::int32_t>(game.made) + 1;
        return give(move_fault_sentence(check));
    case MoveFault::Refused:
        return give(refusal_sentence(check.refusal));
    case MoveFault::NoFile:
    case MoveFault::Unreadable:
    case MoveFault::NotAPair:
    case MoveFault::NotAllMoved:
    case MoveFault::OutOfOrder:
        return give(move_fault_sentence(check));
    }
    game.moves.resize(game.made);
    game.moves.push_back({from - 1, to - 1});
    ++game.made;
    return give("");
}

/// Takes the last move back: 1, or 0 if there is none.
extern "C" TV_EXPORT("tv_play_undo") int tv_play_undo() {
    if (game.made == 0) return 0;
    const Move last = game.moves[--game.made];
    // The slice goes back onto what it stood on before, so the load rule held there already.
    apply_move(game.state, static_cast<std::size_t>(last.to), static_cast<std::size_t>(last.from));
    return 1;
}

/// Makes the last move undone again: 1, or 0 if there is none.
extern "C" TV_EXPORT("tv_play_redo") int tv_play_redo() {
    if (game.made == game.moves.size()) return 0;
    const Move next = game.moves[game.made++];
    apply_move(game.state, static_cast<std::size_t>(next.from), static_cast<std::size_t>(next.to));
    return 1;
}

/// How many moves have been made and not undone.
extern "C" TV_EXPORT("tv_play_count") std::int32_t tv_play_count() {
    return static_cast<std::int32_t>(game.made);
}

/// 1 when every slice stands at location 3 in the starting order, else 0.
extern "C" TV_EXPORT("tv_play_solved") int tv_play_solved() {
    return game.loaded && arrangement_fault(game.state) == MoveFault::None ? 1 : 0;
}

/// The game as JSON, slices numbered from 1: {"weights":[..],"strengths":[..],"loads":[..],
/// "stacks":[[bottom..top],[..],[..]],"moves":N,"solved":true|false,"redo":N}, where loads are
/// the weights resting on each slice and redo is how many undone moves redo can make again.
extern "C" TV_EXPORT("tv_play_state") const char* tv_play_state() {
    if (!game.loaded) return give("null");
    std::int32_t load[SLICE_CAPACITY];
    loads_of(game.state, load);
    const auto list = [](std::string& json, const std::int32_t* values) {
        json += '[';
        for (std::int32_t s = 0; s < problem.slice_count; ++s) {
            if (s > 0) json += ',';
            append_number(json, values[s]);
        }
        json += ']';
    };
    std::string json = "{\"weights\":";
    list(json, problem.weight);
    json += ",\"strengths\":";
    list(json, problem.strength);
    json += ",\"loads\":";
    list(json, load);
    json += ",\"stacks\":[";
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        if (location > 0) json += ',';
        json += '[';
        for (int level = 0; level < game.state.count(location); ++level) {
            if (level > 0) json += ',';
            append_number(json, game.state.slice_at(location, level) + 1);
        }
        json += ']';
    }
    json += "],\"moves\":";
    append_number(json, static_cast<std::int64_t>(game.made));
    json += ",\"solved\":";
    json += tv_play_solved() ? "true" : "false";
    json += ",\"redo\":";
    append_number(json, static_cast<std::int64_t>(game.moves.size() - game.made));
    return give(json + "}");
}

/// The moves made, as a moves file that the console program reads: one "from to" line each.
extern "C" TV_EXPORT("tv_play_moves") const char* tv_play_moves() {
    std::string text;
    text.reserve(game.made * 4);
    for (std::size_t k = 0; k < game.made; ++k) {
        text += static_cast<char>('1' + game.moves[k].from);
        text += ' ';
        text += static_cast<char>('1' + game.moves[k].to);
        text += '\n';
    }
    return give(std::move(text));
}

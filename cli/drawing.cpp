#include "cli/drawing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvolt {

namespace {

constexpr std::size_t COLUMN_COUNT = 5;
using Row = std::array<std::string, COLUMN_COUNT>;

struct Line {
    Row cells;
    std::string note;
};

// What to say beside the slices, or the empty location, that a refused move concerns.
struct Marks {
    std::int8_t moving = NO_SLICE;
    std::string moving_note;
    std::int8_t bearer = NO_SLICE;
    std::string bearer_note;
    int empty_source = -1;
};

Marks marks_of(const MoveCheck& check) {
    Marks marks;
    if (check.fault != MoveFault::Refused) return marks;
    const Refusal& refusal = check.refusal;
    switch (refusal.kind) {
    case Refusal::Kind::EmptySource:
        marks.empty_source = refusal.from;
        break;
    case Refusal::Kind::SameLocation:
        marks.moving = refusal.moving;
        marks.moving_note = "<- moves onto its own location";
        break;
    case Refusal::Kind::Overload:
        marks.moving = refusal.moving;
        marks.moving_note = "<- moves to location " + std::to_string(refusal.to + 1);
        marks.bearer = refusal.bearer;
        marks.bearer_note = "<- would bear " + std::to_string(refusal.load);
        break;
    }
    return marks;
}

}  // namespace

std::string draw_locations(const MoveCheck& check, const std::string& indent) {
    const StackState& state = check.state;
    const Marks marks = marks_of(check);
    std::int32_t load[SLICE_CAPACITY];
    loads_of(state, load);

    std::vector<Line> lines;
    lines.push_back({{"location", "slice", "weight", "load", "strength"}, ""});
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        const std::string number = std::to_string(location + 1);
        if (state.top(location) == NO_SLICE) {
            const bool source = location == marks.empty_source;
            lines.push_back({{number, "empty", "", "", ""}, source ? "<- no slice to move" : ""});
            continue;
        }
        bool first = true;
        for (int level = state.count(location); level-- > 0;) {
            const std::int8_t s = state.slice_at(location, level);
            Line line{
                {first ? number : "", std::to_string(s + 1), std::to_string(problem.weight[s]),
                 std::to_string(load[s]), std::to_string(problem.strength[s])},
                ""};
            if (s == marks.moving) line.note = marks.moving_note;
            if (s == marks.bearer) line.note = marks.bearer_note;
            lines.push_back(line);
            first = false;
        }
    }

    std::array<std::size_t, COLUMN_COUNT> width{};
    for (const Line& line : lines) {
        for (std::size_t c = 0; c < COLUMN_COUNT; ++c) {
            width[c] = std::max(width[c], line.cells[c].size());
        }
    }
    const bool at_end =
        check.fault == MoveFault::NotAllMoved || check.fault == MoveFault::OutOfOrder;
    std::string text = indent +
                       (at_end ? std::string("After the last move:")
                               : "Before move " + std::to_string(check.faulty_move) + ":") +
                       "\n";
    for (const Line& line : lines) {
        std::string row = indent;
        for (std::size_t c = 0; c < COLUMN_COUNT; ++c) {
            if (c > 0) row += "  ";
            row.append(width[c] - line.cells[c].size(), ' ');
            row += line.cells[c];
        }
        // An empty location leaves its right-hand columns blank.
        row.erase(row.find_last_not_of(' ') + 1);
        if (!line.note.empty()) row += "  " + line.note;
        text += row + "\n";
    }
    return text;
}

}  // namespace tarvolt

/*
 * Puts the outcome of a check into words: the formatted fault message, stripped by one shared
 * template, and for moves a reason picked by the kind of fault, as a rule followed by where the
 * slices stood. The reason is worked out again from the state in the check and the global
 * `problem`, which must still hold the instance the moves were judged on. The state counts slices
 * and locations from 0, the text from 1.
 */
#include "judges/explain.h"

#include <cstdint>
#include <string_view>

namespace tarvolt {

namespace {

constexpr std::size_t SHOWN_TEXT_LIMIT = 30;

// The checker's message for a fault, without its surrounding line ends.
template <class Check>
std::string trimmed_message(const Check& check) {
    char message[MESSAGE_CAPACITY];
    format_fault(check, message);
    std::string_view text(message);
    while (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return std::string(text);
}

std::string location_name(int location) {
    return "location " + std::to_string(location + 1);
}

// Why the load rule refused the move from `from` to `to` (indices 0 to 2).
std::string refusal(const StackState& state, int from, int to) {
    // The order of the tests matters: NO_SLICE must not index the weights, and with `from` equal
    // to `to` the walk below would set the moving slice on itself.
    const std::int8_t moving = state.top[from];
    if (moving == NO_SLICE) return "There is no slice at " + location_name(from) + " to move.";
    if (from == to) return "A slice cannot be moved onto its own location.";
    std::int64_t load = problem.weight[moving];
    // Goes down from the top, comparing before adding, since a slice does not bear its own weight.
    // Moving weight 4 onto a slice of weight 3 and strength 5 passes there (4 <= 5), but the next
    // one down bears 7 and is named if its strength is 6.
    for (std::int8_t s = state.top[to]; s != NO_SLICE; s = state.below[s]) {
        if (load > problem.strength[s]) {
            return "Slice " + std::to_string(s + 1) + " (1-indexed) at " + location_name(to) +
                   " would bear " + std::to_string(load) + " against its strength of " +
                   std::to_string(problem.strength[s]) + " if slice " + std::to_string(moving + 1) +
                   " were put there.";
        }
        load += problem.weight[s];
    }
    return "The load rule refused the move.";
}

// Up to `limit` characters of text, with anything that is not printable ASCII escaped.
std::string printable(const char* text, std::size_t limit) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    // The limit counts escaped characters and is tested before each byte, so an escape is never
    // cut: at 30, 29 plain characters and a tab give 33.
    for (std::string_view rest(text); !rest.empty() && shown.size() < limit;
         rest.remove_prefix(1)) {
        // Unsigned, or a byte from 0x80 up could be negative and index `hex` out of bounds.
        const auto c = static_cast<unsigned char>(rest.front());
        // Backslash and quote are escaped too, so the shown text cannot be mistaken for an escape
        // or close its quotes early.
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0xf];
        }
    }
    return shown;
}

// The three locations, top to bottom, in one line.
std::string describe_locations(const StackState& state) {
    std::string text = "Slices (1-indexed) from top to bottom:";
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        text += location == 0 ? " " : "; ";
        text += location_name(location) + ":";
        if (state.top[location] == NO_SLICE) text += " empty";
        for (std::int8_t s = state.top[location]; s != NO_SLICE; s = state.below[s]) {
            text += " " + std::to_string(s + 1);
        }
    }
    return text + ".";
}

}  // namespace

std::string verdict_text(const InputCheck& check) {
    return trimmed_message(check);
}

std::string verdict_text(const MoveCheck& check) {
    return trimmed_message(check);
}

std::string explain(const MoveCheck& check) {
    std::string why;
    switch (check.fault) {
    case MoveFault::None:
        return "";
    case MoveFault::Unreadable:
        return "A read error stopped the reading.";
    case MoveFault::TooManyMoves:
        why = "The moves go on past the 3,000,000th.";
        break;
    case MoveFault::NotAPair:
        // An empty item means that the text ran out, so there is nothing to quote.
        why = check.item[0] == '\0' ? "The file ends before the pair is complete."
                                    : "Found \"" + printable(check.item, SHOWN_TEXT_LIMIT) +
                                          "\" where a location number should be.";
        break;
    case MoveFault::BadLocation:
        why = "The move reads " + std::to_string(check.from) + " " + std::to_string(check.to) +
              "; locations are numbered 1 to 3.";
        break;
    case MoveFault::Refused:
        // The check holds locations as the file writes them, 1 to 3; `refusal` takes indices.
        why = refusal(check.state, check.from - 1, check.to - 1);
        break;
    case MoveFault::NotAllMoved:
        why = "All slices must end at location 3.";
        break;
    case MoveFault::OutOfOrder:
        why = "Location 3 must hold slice 1 on top down to slice " +
              std::to_string(problem.slice_count) + " at the bottom.";
        break;
    }
    return why + "\n" + describe_locations(check.state);
}

}  // namespace tarvolt

#include "checker/explain.h"

#include <cstdint>

namespace tarvolt {

namespace {

constexpr std::size_t SHOWN_TEXT_LIMIT = 30;

std::string location_name(int location) {
    return "location " + std::to_string(location + 1);
}

std::string slice_name(std::int8_t slice) {
    return "slice " + std::to_string(slice + 1);
}

// A location number of the faulty move: as written where it is out of range.
std::string location_number(std::int32_t value, const QuotedText& text) {
    if (text.length == 0) return std::to_string(value);
    return printable(text.view(), SHOWN_TEXT_LIMIT);
}

}  // namespace

std::string refusal_sentence(const Refusal& refusal) {
    switch (refusal.kind) {
    case Refusal::Kind::EmptySource:
        return "There is no slice at " + location_name(refusal.from) + " to move.";
    case Refusal::Kind::SameLocation:
        return "A slice cannot be moved onto its own location.";
    case Refusal::Kind::Overload:
        return "Slice " + std::to_string(refusal.bearer + 1) + " (1-indexed) at " +
               location_name(refusal.to) + " would bear " + std::to_string(refusal.load) +
               " against its strength of " + std::to_string(refusal.strength) + " if " +
               slice_name(refusal.moving) + " were put there.";
    }
    return "";
}

std::string printable(std::string_view text, std::size_t limit) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            if (shown.size() + 1 > limit) break;
            shown += static_cast<char>(c);
        } else {
            if (shown.size() + 4 > limit) break;
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0xf];
        }
    }
    return shown;
}

std::string describe_locations(const StackState& state) {
    std::string text = "Slices (1-indexed) from top to bottom:";
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        text += location == 0 ? " " : "; ";
        text += location_name(location) + ":";
        if (state.top(location) == NO_SLICE) text += " empty";
        for (int level = state.count(location); level-- > 0;) {
            text += " " + std::to_string(state.slice_at(location, level) + 1);
        }
    }
    return text + ".";
}

std::string verdict_text(const InputCheck& check) {
    char message[MESSAGE_CAPACITY];
    format_fault(check, message);
    return message;
}

std::string verdict_text(const MoveCheck& check) {
    char message[MESSAGE_CAPACITY];
    if (check.fault == MoveFault::None) {
        format_success(check.moves_made, message);
    } else {
        format_fault(check, message);
    }
    return message;
}

std::string reason(const InputCheck& check, std::string_view shown_name) {
    if (check.fault != InputFault::NoFile) return "";
    return trouble_sentence(shown_name, check.file);
}

std::string reason(const MoveCheck& check, std::string_view shown_name) {
    switch (check.fault) {
    case MoveFault::None:
        return "";
    case MoveFault::NoFile:
        return trouble_sentence(shown_name, check.file);
    case MoveFault::Unreadable: {
        // The file is named in the verdict already: the reason alone, as a sentence.
        std::string said = trouble_words(check.file).reason;
        said[0] = static_cast<char>(said[0] - 'a' + 'A');
        return said + ".";
    }
    case MoveFault::TooManyMoves:
        return "The moves go on past the 3,000,000th.";
    case MoveFault::NotAPair:
        if (check.item.length == 0) return "The file ends before the pair is complete.";
        return "Found \"" + printable(check.item.view(), SHOWN_TEXT_LIMIT) +
               "\" where a location number should be.";
    case MoveFault::BadLocation:
        return "The move reads " + location_number(check.from, check.from_text) + " " +
               location_number(check.to, check.to_text) + "; locations are numbered 1 to 3.";
    case MoveFault::Refused:
        return refusal_sentence(check.refusal);
    case MoveFault::NotAllMoved:
        return "All slices must end at location 3.";
    case MoveFault::OutOfOrder:
        return "Location 3 must hold slice 1 on top down to slice " +
               std::to_string(problem.slice_count) + " at the bottom.";
    }
    return "";
}

std::string explain(const MoveCheck& check, std::string_view shown_name) {
    if (check.fault == MoveFault::None) return "";
    if (!moves_were_read(check)) return reason(check, shown_name);
    return reason(check, shown_name) + "\n" + describe_locations(check.state);
}

}  // namespace tarvolt

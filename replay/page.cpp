#include "replay/page.h"

#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "checker/explain.h"
#include "replay/page_files.h"

namespace tarvolt {

namespace {

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (left > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (left > 2) group |= bytes[i + 2];
        text += digits[(group >> 18) & 63];
        text += digits[(group >> 12) & 63];
        text += left > 1 ? digits[(group >> 6) & 63] : '=';
        text += left > 2 ? digits[group & 63] : '=';
    }
    return text;
}

// A JSON string that is safe inside a <script> element: no "<" can close it early, whatever
// the files held. Bytes from 0x80 up are copied, so UTF-8 text stays as it was.
std::string json_string(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += byte;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7f) {
            json += "\\u00";
            json += hex[c >> 4];
            json += hex[c & 0xf];
        } else {
            json += byte;
        }
    }
    return json + "\"";
}

// The length of the UTF-8 character that `text` starts with, if it is one that can be shown as
// it is; 0 for a control character, a byte that starts no character, an overlong or cut
// sequence, or a surrogate.
std::size_t shown_character_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return lead >= 0x20 && lead != 0x7f ? 1 : 0;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) return 0;
        code = code << 6 | (next & 0x3fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff) return 0;
    if (code >= 0xd800 && code <= 0xdfff) return 0;
    if (code < 0xa0) return 0;  // the C1 control characters
    return length;
}

// Up to `limit` characters that show a file's name as it is written, in UTF-8; a byte that is
// no such character is shown as \xHH, as printable() shows it, so that it can still be told.
// The page shows the name only as text, which keeps any markup in it harmless.
std::string shown_name(std::string_view name, std::size_t limit) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = shown_character_length(name.substr(at));
        const std::size_t width = length > 0 ? 1 : 4;
        if (characters + width > limit) break;
        characters += width;
        if (length > 0) {
            shown += name.substr(at, length);
            at += length;
        } else {
            const auto c = static_cast<unsigned char>(name[at++]);
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0xf];
        }
    }
    return shown;
}

std::string json_numbers(const std::int32_t* values, std::int32_t count) {
    std::string json = "[";
    for (std::int32_t i = 0; i < count; ++i) {
        if (i > 0) json += ",";
        json += std::to_string(values[i]);
    }
    return json + "]";
}

const char* fault_kind(MoveFault fault) {
    switch (fault) {
    case MoveFault::None:
        return "none";
    case MoveFault::NoFile:
        return "no-file";
    case MoveFault::Unreadable:
        return "unreadable";
    case MoveFault::TooManyMoves:
        return "move-limit";
    case MoveFault::NotAPair:
        return "not-a-pair";
    case MoveFault::BadLocation:
        return "bad-location";
    case MoveFault::Refused:
        return "refused";
    case MoveFault::NotAllMoved:
        return "not-all-moved";
    case MoveFault::OutOfOrder:
        return "out-of-order";
    }
    return "none";
}

const char* refusal_kind(Refusal::Kind kind) {
    switch (kind) {
    case Refusal::Kind::EmptySource:
        return "empty-source";
    case Refusal::Kind::SameLocation:
        return "same-location";
    case Refusal::Kind::Overload:
        return "overload";
    }
    return "overload";
}

// What the page needs to show the fault: its move, and for a refused move which slice would
// have moved, which slice cannot bear it, and the load that each slice at the destination
// would then bear.
std::string fault_json(const MoveCheck& check) {
    if (check.fault == MoveFault::None) return "null";
    std::string json = "{\"kind\":\"" + std::string(fault_kind(check.fault)) + "\"";
    // The faulty move, or for a fault in the final arrangement the last one made.
    json += ",\"move\":" +
            std::to_string(check.faulty_move != 0 ? check.faulty_move : check.moves_made);
    json += ",\"from\":" + std::to_string(check.from) + ",\"to\":" + std::to_string(check.to);
    json += ",\"reason\":" + json_string(reason(check));
    json += ",\"explanation\":" + json_string(explain(check));
    if (check.fault == MoveFault::Refused) {
        const Refusal& refusal = check.refusal;
        json += ",\"refusal\":\"" + std::string(refusal_kind(refusal.kind)) + "\"";
        json += ",\"moving\":" + std::to_string(refusal.moving + 1);
        json += ",\"bearer\":" + std::to_string(refusal.bearer + 1);
        json += ",\"load\":" + std::to_string(refusal.load);
        // What each slice at the destination would bear, drawn beside the bearer's own load.
        std::string would_bear = "[";
        if (refusal.kind == Refusal::Kind::Overload) {
            std::int32_t load[SLICE_CAPACITY];
            loads_if_moved(check.state, refusal.from, refusal.to, load);
            for (int level = check.state.count(refusal.to); level-- > 0;) {
                const std::int8_t s = check.state.slice_at(refusal.to, level);
                if (would_bear.size() > 1) would_bear += ",";
                would_bear += std::to_string(load[s]);
            }
        }
        json += ",\"wouldBear\":" + would_bear + "]";
    }
    return json + "}";
}

}  // namespace

std::string html_text(std::string_view text) {
    std::string html;
    for (const char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

std::string render_page(const std::string& instance_name, const std::string& moves_name,
                        const Recording& recording, const MoveCheck& check) {
    const std::string instance_shown = shown_name(instance_name, SHOWN_NAME_LIMIT);
    const std::string moves_shown = shown_name(moves_name, SHOWN_NAME_LIMIT);
    std::string data = "{";
    data += "\"instance\":" + json_string(instance_shown);
    data += ",\"movesFile\":" + json_string(moves_shown);
    data += ",\"weights\":" + json_numbers(problem.weight, problem.slice_count);
    data += ",\"strengths\":" + json_numbers(problem.strength, problem.slice_count);
    data += ",\"verdict\":" + json_string(verdict_text(check));
    data += ",\"total\":" + std::to_string(recording.move_count());
    data += ",\"interval\":" + std::to_string(CHECKPOINT_INTERVAL);
    data += ",\"moves\":\"" + base64(recording.packed_moves()) + "\"";
    data += ",\"checkpoints\":\"" + base64(recording.checkpoints()) + "\"";
    data += ",\"fault\":" + fault_json(check);
    data += "}";

    // The template's markers are found in the template alone, in the order they stand there,
    // so no text from the files (a name holding "@DATA@") is ever taken for one.
    const std::string_view page = page_template();
    const std::string parts[] = {
        html_text("tarvolt replay: " + moves_shown),
        std::string(page_style()),
        data,
        std::string(page_script()),
    };
    const std::string_view markers[] = {"@TITLE@", "@STYLE@", "@DATA@", "@SCRIPT@"};
    std::string out;
    out.reserve(page.size() + data.size() + page_style().size() + page_script().size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(markers); ++i) {
        const std::size_t found = page.find(markers[i], at);
        if (found == std::string_view::npos) continue;
        out += page.substr(at, found - at);
        out += parts[i];
        at = found + markers[i].size();
    }
    out += page.substr(at);
    return out;
}

}  // namespace tarvolt

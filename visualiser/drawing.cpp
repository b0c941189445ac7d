/*
 * Turns the result of checking a moves file into one standalone SVG picture. render_image() works
 * down the picture with a running y: the verdict, then the moment shown or a fault box, then a
 * column for each location. The final y is the height, so the root element is written last, around
 * the body that Image has collected. SlabScale turns weights into widths. Slice count, weights and
 * strengths come from the global problem, which must still hold the instance that the MoveCheck
 * belongs to.
 */
#include "visualiser/drawing.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "checker/explain.h"
#include "replay/page.h"
#include "replay/palette.h"

namespace tarvolt {

namespace {

// Sizes in pixels, as replay.css lays out the page at its full width.
constexpr int MARGIN = 20;
constexpr int TOP = 16;
constexpr int COLUMN_WIDTH = 380;
constexpr int COLUMN_GAP = 16;
constexpr int COLUMN_PADDING_X = 8;
constexpr int COLUMN_PADDING_TOP = 6;
constexpr int COLUMN_PADDING_BOTTOM = 8;
constexpr int COLUMN_TITLE = 24;  // the heading and the space below it
constexpr int COLUMN_BASE = 6;
// Takes effect for up to 4 slices: 4 need 6 + 24 + 150 + 8 + 6 = 194 pixels and are raised to 200,
// while 5 need 224.
constexpr int COLUMN_MIN_HEIGHT = 200;
constexpr int BLOCK_HEIGHT = 28;
// Distance from the top of one block to the top of the next: 28 pixels of block and 2 of gap.
constexpr int BLOCK_PITCH = BLOCK_HEIGHT + 2;
constexpr int BLOCK_PADDING_X = 6;
constexpr int NUMBER_WIDTH = 26;  // 2.2em of the block's 12px
constexpr int NUMBER_GAP = 8;
// Drawn from 19 pixels below the block's top, the bar ends at 24 and stays inside the 28.
constexpr int BAR_HEIGHT = 5;
constexpr int LINE = 21;  // a line of the fault box's 16px text
// The widest a character of a bold 12px load is drawn, so that the load's room can be kept.
constexpr int LOAD_CHARACTER_WIDTH = 8;
// From three quarters of its strength on, a load is drawn as near it, as the page does.
constexpr std::int64_t NEAR_NUMERATOR = 3;
constexpr std::int64_t NEAR_DENOMINATOR = 4;

// A value of the palette that the pages' style sheets are written from, escaped for an
// attribute, so that the colours have one home.
std::string palette(std::string_view name) {
    // A linear search; a name that the table lacks falls through to black instead of failing.
    for (const PaletteEntry& entry : PALETTE) {
        if (entry.name == name) return html_text(entry.value);
    }
    return "#000000";
}

// Splits at newlines, keeping blank lines in the middle but adding none for a final newline:
// "a\n\nb\n" gives "a", "" and "b". Empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line may lack a newline. It then ends at the end of the text, and the step to
        // end + 1 stops the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Looks the colours up once per picture, already escaped for attributes. Members with an
// underscore read palette names with a hyphen, such as stand_base from "stand-base".
struct Palette {
    std::string ink = palette("ink"), muted = palette("muted"), paper = palette("paper"),
                block = palette("block"), line = palette("line"), fill = palette("fill"),
                near = palette("near"), full = palette("full"), over = palette("over"),
                accept = palette("accept"), reject = palette("reject"), stand = palette("stand"),
                stand_base = palette("stand-base"), track = palette("track"),
                over_paper = palette("over-paper");
};

// How wide a slice is drawn, as the page draws it: a floor that holds the longest label of the
// instance (but at least 30% of the row, and never more than it), and of the rest of the row a
// share in proportion to the slice's weight, which the heaviest slice fills.
class SlabScale {
public:
    // Scans the slices for the greatest weight and the greatest strength, which may belong to
    // different slices. The label measured from them is thus at least as long as that of any slice
    // whose load is within its strength.
    SlabScale(int row, std::int32_t slice_count) : row_(row) {
        std::int32_t heaviest_strength = 0;
        for (std::int32_t s = 0; s < slice_count; ++s) {
            if (problem.weight[s] > heaviest_) heaviest_ = problem.weight[s];
            if (problem.strength[s] > heaviest_strength) heaviest_strength = problem.strength[s];
        }
        const std::string facts = "w " + grouped(heaviest_) + "  s " + grouped(heaviest_strength);
        const std::string load = grouped(heaviest_strength) + " / " + grouped(heaviest_strength);
        // With a greatest weight of 5 and strength of 9, the texts have 8 and 5 characters, so the
        // label takes 12 + 26 + 16 + 13 * 8 = 158 pixels.
        const int label = 2 * BLOCK_PADDING_X + NUMBER_WIDTH + 2 * NUMBER_GAP +
                          static_cast<int>(facts.size() + load.size()) * LOAD_CHARACTER_WIDTH;
        // In a row of 364 pixels, 30% is 109, so a label of 158 sets the floor. When both maxima
        // are 100,000,000 the label needs 478, the floor is cut to 364 and every slice fills the
        // row.
        floor_ = std::min(row_, std::max(row_ * 3 / 10, label));
    }

    // With row 364, floor 158 and heaviest 5, weight 5 gives 364 and weight 1 gives 158 + 206 / 5
    // = 199. The product is taken in 64 bits because a weight of 100,000,000 times 206 does not
    // fit in 32.
    int width(std::int32_t weight) const {
        // Keeps the division below from dividing by zero when there are no slices.
        if (heaviest_ <= 0) return row_;
        return floor_ +
               static_cast<int>(static_cast<std::int64_t>(row_ - floor_) * weight / heaviest_);
    }

private:
    int row_;
    int floor_ = 0;
    std::int32_t heaviest_ = 0;
};

// Collects SVG elements in drawing order, so later ones cover earlier ones. The string is public
// because render_image() writes the enclosing group tags into it directly.
class Image {
public:
    // Keeps references, not copies: the palette and the scale must outlive the image.
    Image(const Palette& colours, const SlabScale& scale) : colours_(colours), scale_(scale) {}

    // Here y is the text's baseline, not its top, which is why callers add an offset to the top of
    // the row. The content is escaped here, while fill and extra go in as written and must already
    // be valid attribute text.
    void text(int x, int y, int size, const std::string& fill, std::string_view content,
              std::string_view extra = "") {
        out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" font-size=\"" + std::to_string(size) + "\" fill=\"" + fill + "\"";
        if (!extra.empty()) out += " " + std::string(extra);
        out += ">" + html_text(content) + "</text>\n";
    }

    // Unlike text(), y is the top edge. The extra attributes are again inserted unescaped.
    void rect(int x, int y, int width, int height, const std::string& fill,
              std::string_view extra = "") {
        out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
               fill + "\"";
        if (!extra.empty()) out += " " + std::string(extra);
        out += "/>\n";
    }

    // Moving is the top slice at the source of a refused move, Ghost is that slice drawn above the
    // destination, and Wanted is an outline in the target arrangement, which has no load to show.
    enum class Mark { None, Moving, Ghost, Wanted };

    // One slice as the page's block: its number, weight and strength, and its load against its
    // strength as a bar and as numbers, as wide as its weight calls for, in the middle of the
    // row from `x` of `row` pixels. `attributes` go on the block's group.
    void slice_block(int x, int y, int row, std::int8_t slice, std::int32_t load, Mark mark,
                     const std::string& attributes) {
        const std::int32_t weight = problem.weight[slice];
        const std::int32_t strength = problem.strength[slice];
        const int width = scale_.width(weight);
        // Centres the block. From here on x is the block's own left edge, no longer the row's.
        x += (row - width) / 2;
        // The order of the tests matters. Equality comes before the near test, so a slice of
        // strength 0 with no load is "full". With strength 100, a load of 74 is "fine" (296 < 300)
        // and 75 is "near".
        const char* const state = load > strength    ? "overloaded"
                                  : load == strength ? "full"
                                  : static_cast<std::int64_t>(load) * NEAR_DENOMINATOR >=
                                          static_cast<std::int64_t>(strength) * NEAR_NUMERATOR
                                      ? "near"
                                      : "fine";
        // As a std::string the state is compared by its characters below; comparing the bare
        // pointers with literals would not do that.
        const std::string state_name = state;
        out += "<g class=\"slice\" data-slice=\"" + std::to_string(slice + 1) +
               "\" data-weight=\"" + std::to_string(weight) + "\" data-strength=\"" +
               std::to_string(strength) + "\" data-state=\"" + state_name + "\"" + attributes +
               ">\n";

        const bool overloaded = state_name == "overloaded" && mark != Mark::Wanted;
        std::string outline = "stroke=\"" + (overloaded ? colours_.over : colours_.line) +
                              "\" stroke-width=\"" + (overloaded ? "2" : "1") + "\" rx=\"3\"";
        std::string paper = overloaded ? colours_.over_paper : colours_.block;
        if (mark == Mark::Ghost) {
            // Replaces the outline chosen above, so the rounded corners have to be added again
            // along with the fading.
            outline =
                "stroke=\"" + colours_.over + "\" stroke-width=\"2\" stroke-dasharray=\"5 3\"";
            outline += " rx=\"3\" fill-opacity=\"0.55\" opacity=\"0.8\"";
        } else if (mark == Mark::Wanted) {
            outline = "stroke=\"" + colours_.line + "\" stroke-dasharray=\"5 3\" rx=\"3\"";
            paper = "none";
        }
        rect(x, y, width, BLOCK_HEIGHT, paper, outline);
        // A second frame one pixel inside the block, with no fill, marks the slice without hiding
        // its usual outline or paper.
        if (mark == Mark::Moving) {
            rect(x + 1, y + 1, width - 2, BLOCK_HEIGHT - 2, "none",
                 "stroke=\"" + colours_.over + "\" stroke-width=\"3\" rx=\"3\"");
        }

        const int inner = x + BLOCK_PADDING_X;
        text(inner + NUMBER_WIDTH / 2, y + 20, 17, colours_.ink, std::to_string(slice + 1),
             "font-weight=\"700\" text-anchor=\"middle\"");
        const int facts = inner + NUMBER_WIDTH + NUMBER_GAP;
        const std::string load_text = grouped(load) + " / " + grouped(strength);
        // As on the page, the load keeps its room and the weight and strength are cut short.
        int facts_width = x + width - BLOCK_PADDING_X - facts;
        // Takes the room of the load text and a gap from the facts. In a block 199 wide there are
        // 153 pixels right of the number, and "1 / 9" takes 5 * 8 + 8 of them, leaving 105. A
        // wanted slice shows no load and keeps the full room.
        if (mark != Mark::Wanted) {
            facts_width -= static_cast<int>(load_text.size()) * LOAD_CHARACTER_WIDTH + NUMBER_GAP;
        }
        // The counter gives each block its own id. The url(#...) reference looks the id up in the
        // whole document, so a repeated one could clip a text to another block's rectangle.
        const std::string clip = "facts-" + std::to_string(++clips_);
        out += "<clipPath id=\"" + clip + "\"><rect x=\"" + std::to_string(facts) + "\" y=\"" +
               std::to_string(y) + "\" width=\"" + std::to_string(facts_width) + "\" height=\"" +
               std::to_string(BLOCK_HEIGHT) + "\"/></clipPath>\n";
        text(facts, y + 14, 12, colours_.muted, "w " + grouped(weight) + "  s " + grouped(strength),
             "xml:space=\"preserve\" class=\"facts\" clip-path=\"url(#" + clip + ")\"");
        // Leaves before the load and the bar, so the group has to be closed here as well as at the
        // end.
        if (mark == Mark::Wanted) {
            out += "</g>\n";
            return;
        }
        const char* load_font_weight = overloaded                                     ? "700"
                                       : state_name == "near" || state_name == "full" ? "600"
                                                                                      : "400";
        text(x + width - BLOCK_PADDING_X, y + 14, 12, overloaded ? colours_.over : colours_.ink,
             load_text,
             "text-anchor=\"end\" class=\"load\" font-weight=\"" + std::string(load_font_weight) +
                 "\"");
        const int bar_width = x + width - BLOCK_PADDING_X - facts;
        rect(facts, y + 19, bar_width, BAR_HEIGHT, colours_.track, "rx=\"2\"");
        // The share of its strength that the slice bears, capped at the whole bar; a slice of
        // strength 0 that bears nothing shows a full bar, as on the page.
        std::int64_t filled = bar_width;
        // A load of 3 on strength 9 fills 51 of 153 pixels. The test on strength also keeps zero
        // out of the division, and the 64-bit product holds large loads times the bar's width. At
        // or above its strength the slice keeps the full bar set above.
        if (strength > 0 && load < strength) {
            filled = static_cast<std::int64_t>(load) * bar_width / strength;
        }
        const std::string& colour = overloaded             ? colours_.over
                                    : state_name == "full" ? colours_.full
                                    : state_name == "near" ? colours_.near
                                                           : colours_.fill;
        // A load of 0, or one so small that it rounds down to 0 pixels, leaves just the empty
        // track.
        if (filled > 0) {
            rect(facts, y + 19, static_cast<int>(filled), BAR_HEIGHT, colour,
                 "rx=\"2\" class=\"fill\"");
        }
        out += "</g>\n";
    }

    std::string out;

private:
    const Palette& colours_;
    const SlabScale& scale_;
    int clips_ = 0;
};

// Slice numbers from the top down, counted from 1 and separated by spaces; an empty location gives
// "". Level 0 is the bottom, so the loop runs from count - 1 down to 0.
std::string location_words(const StackState& state, int location) {
    std::string words;
    for (int level = state.count(location); level-- > 0;) {
        if (!words.empty()) words += ' ';
        words += std::to_string(state.slice_at(location, level) + 1);
    }
    return words;
}

// Which moment of the moves the image shows.
std::string shown_line(const MoveCheck& check, std::int32_t applied) {
    // There is no default case, so a compiler can warn about a fault that is added later and not
    // listed here.
    switch (check.fault) {
    case MoveFault::None:
        return "Shown: the final arrangement, after move " + grouped(applied) + ".";
    case MoveFault::NotAllMoved:
    case MoveFault::OutOfOrder:
        return "Shown: the final arrangement, after move " + grouped(applied) +
               ", beside the arrangement wanted.";
    case MoveFault::NoFile:
    case MoveFault::Unreadable:
    case MoveFault::TooManyMoves:
    case MoveFault::NotAPair:
    case MoveFault::BadLocation:
    case MoveFault::Refused:
        break;
    }
    // Reached by the faults that stop the moves part way. With 11 moves applied it says "before
    // move 12, after move 11".
    return "Shown: the arrangement before move " + grouped(applied + 1) + ", after move " +
           grouped(applied) + ".";
}

std::string note_line(const MoveCheck& check) {
    // The refusal is read for this one fault; any other gives an empty note, for which the box
    // reserves no line.
    if (check.fault != MoveFault::Refused) return "";
    const Refusal& refusal = check.refusal;
    switch (refusal.kind) {
    case Refusal::Kind::EmptySource:
        return "The location it would move from is marked.";
    case Refusal::Kind::SameLocation:
        return "The slice it would move is marked.";
    case Refusal::Kind::Overload:
        break;
    }
    // The refusal counts slices from 0 and the reader counts from 1.
    return "Dashed: slice " + std::to_string(refusal.moving + 1) +
           " where it would have gone; marked: the slice that cannot bear it.";
}

}  // namespace

// Groups the digits in threes from the right: in 1234567 a comma goes in where 6 and then 3 digits
// remain, giving 1,234,567. The sign is kept apart from the digits so that -123456 becomes
// -123,456 with no comma after the minus.
std::string grouped(std::int64_t n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// Expects applied to be the number of moves already made in check.state, since the captions and
// data-position take it on trust from the caller. An empty answer_line leaves out its row and the
// space for it.
std::string render_image(const MoveCheck& check, std::int32_t applied,
                         const std::string& answer_line) {
    const Palette colours;
    const StackState& state = check.state;
    const std::int32_t n = problem.slice_count;
    const bool refused = check.fault == MoveFault::Refused;
    const bool overload = refused && check.refusal.kind == Refusal::Kind::Overload;
    const bool wanted =
        check.fault == MoveFault::NotAllMoved || check.fault == MoveFault::OutOfOrder;
    // An extra column shows the wanted arrangement when the moves ended in a wrong one. With three
    // locations the picture is 40 + 3 * 380 + 2 * 16 = 1212 pixels wide, and 1608 with the fourth
    // column.
    const int columns = wanted ? LOCATION_COUNT + 1 : LOCATION_COUNT;
    const int width = 2 * MARGIN + columns * COLUMN_WIDTH + (columns - 1) * COLUMN_GAP;

    const SlabScale scale(COLUMN_WIDTH - 2 * COLUMN_PADDING_X, n);
    Image image(colours, scale);
    int y = TOP;
    if (!answer_line.empty()) {
        image.text(MARGIN, y + 13, 13, colours.muted, answer_line, "data-answer=\"true\"");
        y += 21;
    }
    const bool accepted = check.fault == MoveFault::None;
    image.text(MARGIN, y + 20, 20, accepted ? colours.accept : colours.reject, verdict_text(check),
               "font-weight=\"600\" class=\"verdict\"");
    y += 36;

    if (accepted) {
        image.text(MARGIN, y + 16, 16, colours.ink, shown_line(check, applied),
                   "font-weight=\"600\"");
        y += 32;
    } else {
        // The fault, why, and where the slices stood, in a box as the page frames them.
        std::vector<std::string> box = {shown_line(check, applied)};
        for (const std::string& line : lines_of(explain(check))) box.push_back(line);
        const std::string note = note_line(check);
        // 8 pixels of padding above and below, 21 for each line and 19 for a note: three lines
        // with a note take 98. Long lines are not wrapped, so the count of strings is the count of
        // rows.
        const int box_height = 16 + LINE * static_cast<int>(box.size()) + (note.empty() ? 0 : 19);
        image.out += "<g class=\"fault\">\n";
        image.rect(MARGIN, y, width - 2 * MARGIN, box_height, colours.block);
        image.rect(MARGIN, y, 4, box_height, colours.reject);
        // The baseline of the first line: 8 pixels of padding and 16 for the text's size.
        int line_y = y + 8 + 16;
        for (std::size_t i = 0; i < box.size(); ++i) {
            image.text(MARGIN + 16, line_y, 16, colours.ink, box[i],
                       i == 0 ? "font-weight=\"600\"" : "");
            line_y += LINE;
        }
        if (!note.empty()) image.text(MARGIN + 16, line_y - 2, 14, colours.muted, note);
        image.out += "</g>\n";
        y += box_height + 12;
    }

    // Every column is tall enough for all the slices and the refused slice drawn above them.
    const int pile_height = (n + 1) * BLOCK_PITCH;
    // For 20 slices this is 6 + 24 + 21 * 30 + 8 + 6 = 674 pixels.
    int column_height =
        COLUMN_PADDING_TOP + COLUMN_TITLE + pile_height + COLUMN_PADDING_BOTTOM + COLUMN_BASE;
    if (column_height < COLUMN_MIN_HEIGHT) column_height = COLUMN_MIN_HEIGHT;
    const int block_width = COLUMN_WIDTH - 2 * COLUMN_PADDING_X;
    // The lower edge of the lowest block in every column, so piles of different heights stand on
    // one line.
    const int pile_bottom = y + column_height - COLUMN_BASE - COLUMN_PADDING_BOTTOM;

    // Indexed by slice, not by level or location, so one call before the loop serves every column.
    std::int32_t load[SLICE_CAPACITY];
    loads_of(state, load);
    std::string arrangement;
    for (int location = 0; location < LOCATION_COUNT; ++location) {
        const int x = MARGIN + location * (COLUMN_WIDTH + COLUMN_GAP);
        const std::string slices = location_words(state, location);
        arrangement += (location > 0 ? "; location " : "location ") + std::to_string(location + 1) +
                       ": " + (slices.empty() ? "empty" : slices);
        // The refusal's from and to count locations from 0, like the loop, while the attributes
        // and headings written below count from 1.
        const bool destination = overload && location == check.refusal.to;
        const bool empty_source = refused && check.refusal.kind == Refusal::Kind::EmptySource &&
                                  location == check.refusal.from;
        image.out += "<g class=\"location\" data-location=\"" + std::to_string(location + 1) +
                     "\" data-slices=\"" + slices + "\"" +
                     (empty_source ? " data-empty-source=\"true\"" : "") + ">\n";
        image.rect(x, y, COLUMN_WIDTH, column_height, colours.stand, "rx=\"4\"");
        image.rect(x, y + column_height - COLUMN_BASE, COLUMN_WIDTH, COLUMN_BASE,
                   colours.stand_base);
        if (empty_source) {
            image.rect(x - 1, y - 1, COLUMN_WIDTH + 2, column_height + 2, "none",
                       "stroke=\"" + colours.over + "\" stroke-width=\"3\"");
        }
        image.text(x + COLUMN_PADDING_X, y + COLUMN_PADDING_TOP + 15, 15, colours.muted,
                   "Location " + std::to_string(location + 1), "font-weight=\"600\"");

        const int count = state.count(location);
        // The top edge of the highest block. The added 2 puts each gap above its block, so after
        // count steps of 30 the last block ends exactly at pile_bottom.
        int block_y = pile_bottom - count * BLOCK_PITCH + 2;
        if (destination) {
            // The moving slice where it would have gone, and what each slice there would bear.
            image.slice_block(x + COLUMN_PADDING_X, block_y - BLOCK_PITCH, block_width,
                              check.refusal.moving, 0, Image::Mark::Ghost,
                              " data-ghost=\"true\" data-load=\"0\"");
        }
        // Goes from the top slice to the bottom one, as block_y grows downwards.
        for (int level = count; level-- > 0;) {
            const std::int8_t slice = state.slice_at(location, level);
            std::string attributes = " data-load=\"" + std::to_string(load[slice]) + "\"";
            std::int32_t shown = load[slice];
            if (destination) {
                // The moving slice would rest on the whole pile, so its weight is added to every
                // load here: a load of 3 and a moving weight of 5 show 8. This changes the drawing
                // alone; data-load keeps the present load.
                shown = load[slice] + problem.weight[check.refusal.moving];
                attributes += " data-would-bear=\"" + std::to_string(shown) + "\"";
                // Several slices may be drawn as overloaded, but this attribute goes to the one
                // that the refusal names.
                if (slice == check.refusal.bearer) attributes += " data-overloaded=\"true\"";
            }
            // A move takes the top slice, at level count - 1. With an empty source the loop does
            // not run, and the frame around the column marks the place instead.
            const bool moving = refused && location == check.refusal.from && level == count - 1;
            if (moving) attributes += " data-moving=\"true\"";
            image.slice_block(x + COLUMN_PADDING_X, block_y, block_width, slice, shown,
                              moving ? Image::Mark::Moving : Image::Mark::None, attributes);
            block_y += BLOCK_PITCH;
        }
        image.out += "</g>\n";
    }
    if (wanted) {
        const int x = MARGIN + LOCATION_COUNT * (COLUMN_WIDTH + COLUMN_GAP);
        std::string all;
        // The same form as location_words(), top slice first, so the wanted data-slices can be
        // compared directly with that of a location.
        for (std::int32_t s = 1; s <= n; ++s) all += (s > 1 ? " " : "") + std::to_string(s);
        image.out += "<g class=\"location\" data-wanted=\"true\" data-slices=\"" + all + "\">\n";
        image.rect(
            x + 1, y + 1, COLUMN_WIDTH - 2, column_height - 2, "none",
            "stroke=\"" + colours.stand_base + "\" stroke-width=\"2\" stroke-dasharray=\"6 4\"");
        image.text(x + COLUMN_PADDING_X, y + COLUMN_PADDING_TOP + 15, 15, colours.muted,
                   "Wanted at location 3", "font-weight=\"600\"");
        // Placed by the same rule as the real piles, with slice 1 on top, so that the wanted rows
        // line up with those of a full location.
        int block_y = pile_bottom - n * BLOCK_PITCH + 2;
        for (std::int8_t s = 0; s < n; ++s) {
            image.slice_block(x + COLUMN_PADDING_X, block_y, block_width, s, 0, Image::Mark::Wanted,
                              "");
            block_y += BLOCK_PITCH;
        }
        image.out += "</g>\n";
    }
    // Adds the space below the columns, after which y is the height of the whole picture.
    y += column_height + 24;

    const std::string font = palette("font");
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The viewBox has the same numbers as the width and height, so one drawing unit is one pixel
    // at natural size and the picture can still be scaled.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(y) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
           std::to_string(y) + "\" font-family=\"" + font + "\" data-verdict=\"" +
           (accepted ? "accepted" : "rejected") + "\" data-position=\"" + std::to_string(applied) +
           "\" data-arrangement=\"" + arrangement + "\">\n";
    // Must come before the collected body: SVG paints in document order, and the paper would cover
    // anything written ahead of it.
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + colours.paper + "\"/>\n";
    svg += image.out;
    svg += "</svg>\n";
    return svg;
}

}  // namespace tarvolt

#pragma once

// The colours and the font of the pages and of tarvolt-visualiser's images, in one table. The
// build writes the pages' CSS custom properties from it (replay/palette.cmake), so a colour
// changed here changes everywhere.

#include <string_view>

namespace tarvolt {

struct PaletteEntry {
    std::string_view name;  // the custom property, without its leading "--"
    std::string_view value;
};

// One entry a line, as palette.cmake reads it.
inline constexpr PaletteEntry PALETTE[] = {
    {"ink", "#1d232b"},
    {"muted", "#5c6773"},
    {"paper", "#f6f4ef"},
    {"block", "#ffffff"},
    {"line", "#c9ccd1"},
    {"fill", "#3f8f5a"},
    {"near", "#d99a1e"},
    {"full", "#c8641b"},
    {"over", "#c62828"},
    {"accept", "#2e7d32"},
    {"reject", "#b3261e"},
    {"stand", "#ebe7de"},
    {"stand-base", "#8a8175"},
    {"track", "#e4e6ea"},
    {"over-paper", "#fdecea"},
    {"chosen", "#dfe9f5"},
    {"chosen-base", "#2f5f8f"},
    {"focus", "#1a5fb4"},
    {"font", "system-ui, -apple-system, \"Segoe UI\", Roboto, \"DejaVu Sans\", sans-serif"},
};

}  // namespace tarvolt

#pragma once

#include <string>
#include <string_view>

#include "checker/moves.h"
#include "replay/recording.h"

namespace tarvolt {

/// `text` as HTML or XML text, or an attribute's value in either kind of quotes.
std::string html_text(std::string_view text);

/// The whole replay page for the instance in `problem`, the moves kept in `recording` and the
/// checker's verdict on them: one self-contained HTML file.
std::string render_page(const std::string& instance_name, const std::string& moves_name,
                        const Recording& recording, const MoveCheck& check);

}  // namespace tarvolt

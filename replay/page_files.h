#pragma once

// The page's files as the build embedded them (replay/page.html, replay.css, replay.js).

#include <cstddef>
#include <string_view>

namespace tarvolt {

std::string_view page_template();
std::string_view page_style();
std::string_view page_script();

}  // namespace tarvolt

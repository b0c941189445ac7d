#pragma once

namespace tarvolt {

/// True if standard output is a terminal that shows colour escapes.
bool colour_terminal();

}  // namespace tarvolt

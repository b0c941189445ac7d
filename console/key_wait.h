#pragma once

namespace tarvolt {

/// Waits for one key press on the console itself, not standard input, without echo and
/// without Enter, and discards it. Returns at once when there is no console to read from.
void wait_for_key();

}  // namespace tarvolt

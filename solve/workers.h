#pragma once

// What the search asks of the platform: threads, which share a batch of independent pieces of
// work, and whether standard error is a terminal, for the progress line.

#include <functional>

namespace tarvolt {

/// How many threads the machine runs at once, at least 1.
int hardware_threads();

/// Runs work(0) to work(count - 1), on up to `threads` threads, in no particular order, and
/// returns when all are done. An exception thrown by one piece is thrown again here, once
/// every thread has stopped.
void run_workers(int threads, int count, const std::function<void(int worker, int piece)>& work);

/// True if standard error is a terminal.
bool errors_to_terminal();

/// How many columns the terminal of standard error has, or 0 if it does not say.
int error_terminal_columns();

}  // namespace tarvolt

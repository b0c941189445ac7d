/*
 * Work is handed out through one shared counter, which the calling thread and its helpers advance
 * until it reaches the count; the terminal questions go straight to isatty and ioctl.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "solve/workers.h"

namespace tarvolt {

bool errors_to_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

int error_terminal_columns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

int hardware_threads() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
}

void run_workers(int threads, int count, const std::function<void(int worker, int piece)>& work) {
    if (threads > count) threads = count;
    if (threads <= 1) {
        for (int piece = 0; piece < count; ++piece) work(0, piece);
        return;
    }
    std::atomic<int> next{0};
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
    const auto loop = [&](int worker) {
        try {
            for (int piece; (piece = next.fetch_add(1)) < count;) work(worker, piece);
        } catch (...) {
            // Each worker writes just its own slot, so no lock is needed, and the joins below make
            // the slots visible to the caller.
            failures[static_cast<std::size_t>(worker)] = std::current_exception();
            // The others see no pieces left once they finish the one they are on.
            next.store(count);
        }
    };
    std::vector<std::thread> others;
    try {
        for (int worker = 1; worker < threads; ++worker) others.emplace_back(loop, worker);
    } catch (...) {
        // Fewer threads than asked for still do all the work.
    }
    loop(0);
    for (std::thread& thread : others) thread.join();
    // After several failures, the one of the lowest worker is thrown.
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace tarvolt

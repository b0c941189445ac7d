#pragma once

// What the searches share: the clock, the memory budget and a report of progress.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarvolt {

using Clock = std::chrono::steady_clock;

/// The memory that the search's tables take, against its budget. Only what the search counts
/// is held to the budget, and counted the same way on any number of threads.
class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t limit) : limit_(limit) {}

    /// Counts `bytes` more if they fit the budget; false, counting nothing, if not.
    bool take(std::size_t bytes) noexcept {
        std::size_t used = used_.load();
        do {
            if (bytes > limit_ || used > limit_ - bytes) return false;
        } while (!used_.compare_exchange_weak(used, used + bytes));
        std::size_t peak = peak_.load();
        while (used + bytes > peak && !peak_.compare_exchange_weak(peak, used + bytes)) {
        }
        return true;
    }
    void give(std::size_t bytes) noexcept { used_.fetch_sub(bytes); }

    std::size_t limit() const noexcept { return limit_; }
    std::size_t used() const noexcept { return used_.load(); }
    std::size_t peak() const noexcept { return peak_.load(); }

private:
    std::size_t limit_;
    std::atomic<std::size_t> used_{0};
    std::atomic<std::size_t> peak_{0};
};

/// What the search knows so far, for a progress line.
struct Progress {
    std::int64_t length;
    std::int64_t bound;
    std::size_t states;
    const char* phase;
};

using ProgressReport = std::function<void(const Progress&)>;

}  // namespace tarvolt

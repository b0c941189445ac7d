#pragma once

// The signals that a program can catch and whose default action ends it. Any of them may come
// while something is half done, a file under a temporary name or a terminal without echo, and
// each must leave nothing of it behind.

#include <signal.h>

#include <cstddef>
#include <iterator>

namespace tarvolt {

inline constexpr int ENDING_SIGNALS[] = {
    SIGHUP,
    SIGINT,
    SIGQUIT,
    SIGILL,
    SIGTRAP,
    SIGABRT,
    SIGBUS,
    SIGFPE,
    SIGUSR1,
    SIGSEGV,
    SIGUSR2,
    SIGPIPE,
    SIGALRM,
    SIGTERM,
    SIGXCPU,
    SIGXFSZ,
    SIGVTALRM,
    SIGPROF,
    SIGSYS,
#if defined(__linux__)
    // Linux's own, which end a program there; elsewhere a signal of that name may be ignored.
    SIGSTKFLT,
    SIGPOLL,
    SIGPWR,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
};

// The real-time signals end a program too; how many there are is known only when it runs.
inline constexpr std::size_t MOST_REAL_TIME_SIGNALS = 64;
inline constexpr std::size_t MOST_ENDING_SIGNALS =
    std::size(ENDING_SIGNALS) + MOST_REAL_TIME_SIGNALS;

/// Every ending signal, the real-time ones included, into `numbers`; returns how many.
inline std::size_t list_ending_signals(int (&numbers)[MOST_ENDING_SIGNALS]) noexcept {
    std::size_t count = 0;
    for (const int number : ENDING_SIGNALS) numbers[count++] = number;
#if defined(SIGRTMIN)
    for (int number = SIGRTMIN; number <= SIGRTMAX && count < MOST_ENDING_SIGNALS; ++number) {
        numbers[count++] = number;
    }
#endif
    return count;
}

}  // namespace tarvolt

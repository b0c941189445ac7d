// The key wait on POSIX systems: the controlling terminal, switched to single keys without
// echo for the wait and always switched back, also when a signal ends or stops the program
// meanwhile. A job in the background does not wait: the terminal belongs to another job.

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>

#include "checker/ending_signals_posix.h"
#include "console/key_wait.h"

namespace tarvolt {

namespace {

struct CaughtSignal {
    int number;
    bool stops;  // else it ends the program
};

// Any signal that ends or stops the program during the wait must leave the terminal as it was.
constexpr int STOPPING_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::size_t CAUGHT_SIGNAL_CAPACITY = MOST_ENDING_SIGNALS + std::size(STOPPING_SIGNALS);
constexpr unsigned char ESCAPE = 0x1B;
// A key such as an arrow sends ESC and then the rest of its sequence; this is how long the
// rest may take to arrive.
constexpr int SEQUENCE_WAIT_MS = 50;

// Set before the handlers are installed; the handlers only read them.
int tty_fd = -1;
termios saved_settings;
termios key_settings;
CaughtSignal caught_signals[CAUGHT_SIGNAL_CAPACITY];
std::size_t caught_count = 0;
sigset_t caught_set;
struct sigaction saved_actions[CAUGHT_SIGNAL_CAPACITY];
bool handler_installed[CAUGHT_SIGNAL_CAPACITY];

void list_caught_signals() {
    caught_count = 0;
    int ending[MOST_ENDING_SIGNALS];
    const std::size_t ending_count = list_ending_signals(ending);
    for (std::size_t i = 0; i < ending_count; ++i)
        caught_signals[caught_count++] = {ending[i], false};
    for (const int number : STOPPING_SIGNALS) caught_signals[caught_count++] = {number, true};
}

// Whether the terminal is in key mode now, so that only settings this program changed are put
// back; and whether the wait is over although no key came.
volatile sig_atomic_t switched = 0;
volatile sig_atomic_t wait_over = 0;

void switch_back() {
    if (switched) {
        tcsetattr(tty_fd, TCSANOW, &saved_settings);
        switched = 0;
    }
}

void restore_and_resend(int signal_number) {
    const int saved_errno = errno;
    switch_back();
    for (std::size_t i = 0; i < caught_count; ++i) {
        if (caught_signals[i].number == signal_number)
            sigaction(signal_number, &saved_actions[i], nullptr);
    }
    // Blocked until this handler returns; then it takes its former course. Should that let the
    // program go on, the terminal is back to normal, so the wait is over.
    raise(signal_number);
    wait_over = 1;
    errno = saved_errno;
}

void restore_stop_and_resume(int signal_number) {
    const int saved_errno = errno;
    switch_back();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction own;
    sigaction(signal_number, &stop, &own);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    raise(signal_number);
    // Let in, it stops the process here until the process is continued.
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    sigprocmask(SIG_BLOCK, &just_this, nullptr);
    sigaction(signal_number, &own, nullptr);
    // Continued in the background, the terminal is another job's now; the stop signals stay
    // blocked in this handler, so tcsetattr would not stop it from changing that job's settings.
    if (tcgetpgrp(tty_fd) == getpgrp() && tcsetattr(tty_fd, TCSAFLUSH, &key_settings) == 0)
        switched = 1;
    else
        wait_over = 1;
    errno = saved_errno;
}

void catch_signals() {
    // While a handler runs, the terminal must not stop it, and no other caught signal may come
    // between a change of the settings and of `switched`.
    struct sigaction action {};
    action.sa_mask = caught_set;
    for (std::size_t i = 0; i < caught_count; ++i) {
        const CaughtSignal& caught = caught_signals[i];
        action.sa_handler = caught.stops ? restore_stop_and_resume : restore_and_resend;
        // A signal the caller chose to ignore (nohup, say) stays ignored.
        handler_installed[i] = sigaction(caught.number, nullptr, &saved_actions[i]) == 0 &&
                               saved_actions[i].sa_handler != SIG_IGN &&
                               sigaction(caught.number, &action, nullptr) == 0;
    }
}

void release_signals() {
    for (std::size_t i = 0; i < caught_count; ++i) {
        if (handler_installed[i]) sigaction(caught_signals[i].number, &saved_actions[i], nullptr);
    }
}

ssize_t read_retrying(int fd, unsigned char* bytes, std::size_t size) {
    ssize_t count;
    do {
        count = read(fd, bytes, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

// Reads one key, however many bytes it sends, and leaves nothing behind.
void read_one_key(int fd) {
    unsigned char bytes[64];
    const ssize_t count = read_retrying(fd, bytes, sizeof bytes);
    if (count == 1 && bytes[0] == ESCAPE) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, SEQUENCE_WAIT_MS) > 0) read_retrying(fd, bytes, sizeof bytes);
    }
    tcflush(fd, TCIFLUSH);
}

// Called with the caught signals blocked; they are let in only while waiting, so that none can
// come between the look at wait_over and the wait itself, and a read from the background fails
// instead of stopping the program again.
void wait_in_key_mode(int fd, const sigset_t& outside_mask) {
    while (!wait_over) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        const int ready = pselect(fd + 1, &readable, nullptr, nullptr, nullptr, &outside_mask);
        if (ready > 0) {
            read_one_key(fd);
            return;
        }
        if (ready < 0 && errno != EINTR) return;
    }
}

}  // namespace

void wait_for_key() {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    termios settings;
    if (tcgetattr(fd, &settings) != 0) {
        close(fd);
        return;
    }

    tty_fd = fd;
    saved_settings = settings;
    // Every key counts, Ctrl-C included, as with a console's own single-key read; with flow
    // control on, the terminal would keep Ctrl-S and Ctrl-Q to itself. Keys typed before the
    // prompt are dropped, so the wait is for a new press.
    key_settings = settings;
    key_settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    key_settings.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    key_settings.c_cc[VMIN] = 1;
    key_settings.c_cc[VTIME] = 0;

    list_caught_signals();
    sigemptyset(&caught_set);
    for (std::size_t i = 0; i < caught_count; ++i) sigaddset(&caught_set, caught_signals[i].number);
    sigset_t outside_mask;
    sigprocmask(SIG_BLOCK, &caught_set, &outside_mask);
    // A job in the background would be stopped by the terminal as soon as it switched it.
    if (tcgetpgrp(fd) == getpgrp()) {
        switched = 0;
        wait_over = 0;
        catch_signals();
        if (tcsetattr(fd, TCSAFLUSH, &key_settings) == 0) {
            switched = 1;
            wait_in_key_mode(fd, outside_mask);
        }
        switch_back();
        release_signals();
    }
    sigprocmask(SIG_SETMASK, &outside_mask, nullptr);
    close(fd);
}

}  // namespace tarvolt

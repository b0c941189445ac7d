// Writing a whole file on POSIX systems. What already has the name decides how: a pipe, a
// terminal or a device is written into where it is, since it is no place to put a new file;
// a regular file, or nothing, gets a new file in its folder that takes the name in one step.
//
// On Linux the new file has no name while it is written (O_TMPFILE): a signal, a crash or a
// full disk then leaves nothing to clean up. A file that did not exist gets its name by
// linkat, which never replaces anything. One that did is replaced by a rename, which needs a
// name to rename from: the unnamed file is linked to a temporary name and exchanged with the
// old one at once, which then goes, with the signals that end a program held back for those
// calls, so that no signal can come between them. Where unnamed files are not to be had, the file
// is written under a temporary name from the start, and a signal meanwhile removes it before the
// program ends. Everything is done relative to the folder, opened once, so a path that fits the
// system's limit is written however long the folder's own name is.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/ending_signals_posix.h"
#include "checker/file_writer.h"

namespace tarvolt {

namespace {

// A file size limit, as judges' sandboxes set, or a pipe whose reader has gone would end the
// program by a signal in the middle of a write, with a temporary file left behind and no word
// of why. Ignored while the file is written, they make the write fail with EFBIG or EPIPE.
class SignalsAsErrors {
public:
    SignalsAsErrors() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &file_size_);
        sigaction(SIGPIPE, &ignore, &pipe_);
    }
    ~SignalsAsErrors() {
        sigaction(SIGXFSZ, &file_size_, nullptr);
        sigaction(SIGPIPE, &pipe_, nullptr);
    }
    SignalsAsErrors(const SignalsAsErrors&) = delete;
    SignalsAsErrors& operator=(const SignalsAsErrors&) = delete;

private:
    struct sigaction file_size_ {};
    struct sigaction pipe_ {};
};

// Every signal that would end the program mid-write, real-time ones included; SIGPIPE and
// SIGXFSZ among them are ignored while writing.
struct EndingSignals {
    EndingSignals() noexcept : count(list_ending_signals(numbers)) {}
    int numbers[MOST_ENDING_SIGNALS];
    std::size_t count;
};

const EndingSignals& ending_signal_list() noexcept {
    static const EndingSignals list;
    return list;
}

// The temporary name while it exists, for the signal handler, which may only read these.
volatile std::sig_atomic_t temporary_named = 0;
int temporary_folder = -1;
char temporary_name[32];

// Removes the temporary file, then ends the program by the same signal, as it would have
// ended without the handler: unlinkat, sigaction and raise are async-signal-safe.
extern "C" void remove_temporary_and_end(int signal_number) {
    if (temporary_named) unlinkat(temporary_folder, temporary_name, 0);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    // Blocked while the handler runs, it ends the program as soon as the handler returns.
    raise(signal_number);
}

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    const EndingSignals& ending = ending_signal_list();
    for (std::size_t i = 0; i < ending.count; ++i) sigaddset(&set, ending.numbers[i]);
    return set;
}

// Holds back the ending signals for its lifetime: one that comes meanwhile is delivered after.
class SignalsHeld {
public:
    SignalsHeld() {
        const sigset_t set = ending_signals();
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_{};
};

// While a temporary name exists: an ending signal removes it first. A signal that the program
// ignores, or handles itself, is left as it is.
class TemporaryGuard {
public:
    TemporaryGuard() {
        struct sigaction guard {};
        guard.sa_handler = remove_temporary_and_end;
        guard.sa_mask = ending_signals();
        for (std::size_t i = 0; i < ending_.count; ++i) {
            struct sigaction current {};
            if (sigaction(ending_.numbers[i], nullptr, &current) != 0 ||
                current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) {
                continue;
            }
            armed_[i] = sigaction(ending_.numbers[i], &guard, nullptr) == 0;
        }
    }
    ~TemporaryGuard() {
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        sigemptyset(&default_action.sa_mask);
        for (std::size_t i = 0; i < ending_.count; ++i) {
            if (armed_[i]) sigaction(ending_.numbers[i], &default_action, nullptr);
        }
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;

private:
    const EndingSignals& ending_ = ending_signal_list();
    bool armed_[MOST_ENDING_SIGNALS] = {};
};

// As many links in a row as Linux follows before it gives up with ELOOP.
constexpr int MAX_LINK_HOPS = 40;

// The folder part of `path` with its closing '/', or "" for a name in the current folder.
std::string folder_part(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns 0 once all of `content` is written, through short writes and interruptions, or the
// errno that stopped it.
int write_all(int fd, std::string_view content) {
    const char* next = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

// A close interrupted by a signal has still closed the descriptor on Linux; retrying it could
// close one that another part of the program has just opened.
int close_checked(int fd) {
    return close(fd) != 0 && errno != EINTR ? errno : 0;
}

// Where a regular file open at `fd` stands before a write: its end for an appending
// descriptor, else its offset. -1 for anything else, which cannot be cut back.
off_t start_of_write(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND) != 0) return status.st_size;
    return lseek(fd, 0, SEEK_CUR);
}

// Writes `content` at `fd` and, if that fails in a regular file, cuts the file back to `start`
// so that no part of it stays there to pass for the whole.
int write_or_cut_back(int fd, std::string_view content, off_t start) {
    const int failure = write_all(fd, content);
    if (failure != 0 && start >= 0 && ftruncate(fd, start) == 0) lseek(fd, start, SEEK_SET);
    return failure;
}

// Opens what is already at `path`, never creating anything, and writes into it. Returns 0 or
// the errno that stopped it.
int write_in_place(const std::string& path, std::string_view content, int extra_flags) {
    int fd;
    do {
        // Opening a FIFO waits for its reader, and a signal may interrupt the wait.
        fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | extra_flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    const int failure = write_or_cut_back(fd, content, start_of_write(fd));
    const int closing = close_checked(fd);
    return failure != 0 ? failure : closing;
}

// The umask can only be read by setting it. These programs run one thread, so setting it back
// at once leaves no moment in which another file is made with the wrong one.
mode_t current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// A fresh name of the form ".tarvolt-XXXXXX" in `name`, as mkstemp makes them, which fits
// wherever the target's name does.
void fresh_temporary_name(char (&name)[32]) {
    static std::uint64_t state = static_cast<std::uint64_t>(std::time(nullptr)) ^
                                 (static_cast<std::uint64_t>(getpid()) << 32);
    static constexpr char LETTERS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::memcpy(name, ".tarvolt-", 9);
    for (int i = 0; i < 6; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        name[9 + i] = LETTERS[(state >> 33) % (sizeof LETTERS - 1)];
    }
    name[15] = '\0';
}

// Writes the content of the new file open at `fd`, with its mode, and on disk if it is kept.
int fill(int fd, std::string_view content, mode_t mode, Keeping keeping) {
    int failure = write_all(fd, content);
    if (failure == 0 && fchmod(fd, mode) != 0) failure = errno;
    if (failure == 0 && keeping == Keeping::Kept && fsync(fd) != 0) failure = errno;
    return failure;
}

// Gives the name `name` in `folder` to the unnamed file at `fd`: through its link in /proc,
// or, where /proc is not mounted or not this process's to use (after a change of user), by the
// descriptor itself, which needs a privilege. Returns 0, the errno of the link that failed, or
// -1 when neither way can give it any name.
int link_unnamed(int fd, int folder, const char* name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    const int through_proc = errno;
    if (through_proc != ENOENT && through_proc != EACCES && through_proc != EPERM) {
        return through_proc;
    }
#ifdef AT_EMPTY_PATH
    if (linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EACCES && errno != EPERM) return errno;
#endif
    return -1;
}

// The unnamed file at `fd`, whole, takes the place of `name` in `folder`. Returns 0, the errno
// that stopped it, or -1 when it cannot be given a name at all, which the caller answers by
// writing under a temporary name instead.
int place_unnamed(int fd, int folder, const char* name) {
    int failure = link_unnamed(fd, folder, name);
    if (failure != EEXIST) return failure;
    // There is a file to replace: the temporary name lives for two calls, held from signals.
    const SignalsHeld held;
    for (int attempt = 0;; ++attempt) {
        fresh_temporary_name(temporary_name);
        failure = link_unnamed(fd, folder, temporary_name);
        if (failure != EEXIST || attempt == 100) break;
    }
    if (failure != 0) return failure;
        // Exchanged rather than renamed over: ext4 starts writing a file out when it is renamed
        // over another, which a file that needs no fsync should not wait for, and the old file then
        // goes with the temporary name. Where exchanging is not to be had, a rename does the same.
#ifdef RENAME_EXCHANGE
    if (renameat2(folder, temporary_name, folder, name, RENAME_EXCHANGE) == 0) {
        unlinkat(folder, temporary_name, 0);
        return 0;
    }
#endif
    if (renameat(folder, temporary_name, folder, name) != 0) {
        failure = errno;
        unlinkat(folder, temporary_name, 0);
    }
    return failure;
}

// Writes the new file under a temporary name in `folder` and renames it over `name`: for
// systems and file systems without unnamed files. An ending signal meanwhile removes it.
int replace_by_temporary(int folder, const char* name, std::string_view content, mode_t mode,
                         Keeping keeping) {
    const TemporaryGuard guard;
    int fd = -1;
    {
        const SignalsHeld held;
        for (int attempt = 0; fd < 0 && attempt <= 100; ++attempt) {
            fresh_temporary_name(temporary_name);
            fd = openat(folder, temporary_name,
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) return errno;
        temporary_folder = folder;
        temporary_named = 1;
    }
    int failure = fill(fd, content, mode, keeping);
    const int closing = close_checked(fd);
    if (failure == 0) failure = closing;
    const SignalsHeld held;
    if (failure == 0 && renameat(folder, temporary_name, folder, name) != 0) failure = errno;
    if (failure != 0) unlinkat(folder, temporary_name, 0);
    temporary_named = 0;
    return failure;
}

// Puts a whole new file in the place of the regular file (or of nothing) at `path`. Returns 0
// or the errno that stopped it, and then the old file is as it was and no new one is left.
int replace_file(const std::string& path, std::string_view content, Keeping keeping) {
    const std::string folder_name = folder_part(path);
    const std::string name = path.substr(folder_name.size());
    const int folder =
        open(folder_name.empty() ? "." : folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return errno;
    struct stat old {};
    mode_t mode = 0;
    int failure = 0;
    if (fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        mode = old.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = 0666 & ~current_umask();
    } else {
        failure = errno;
    }
    int placed = -1;
#ifdef O_TMPFILE
    if (failure == 0) {
        const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            failure = fill(fd, content, mode, keeping);
            if (failure == 0) placed = place_unnamed(fd, folder, name.c_str());
            const int closing = close_checked(fd);
            if (failure == 0 && placed == 0) failure = closing;
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            // No file system said it cannot: the folder itself is what refuses.
            failure = errno;
        }
    }
#endif
    if (failure == 0 && placed > 0) failure = placed;
    if (failure == 0 && placed < 0) {
        failure = replace_by_temporary(folder, name.c_str(), content, mode, keeping);
    }
    close(folder);
    return failure;
}

// The text of the link at `path` in `text`. Returns 0 or errno.
int read_link(const std::string& path, std::string& text) {
    // A link in /proc reports no useful size, so the buffer grows until the text fits.
    for (std::size_t size = 256;; size *= 2) {
        text.assign(size, '\0');
        const ssize_t length = readlink(path.c_str(), text.data(), size);
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) < size) {
            text.resize(static_cast<std::size_t>(length));
            return 0;
        }
    }
}

// Where the links from `path` lead: the name of the regular file (or of nothing yet) to
// replace, so that the links stay links. A link in /proc (as /dev/stdout leads to
// /proc/self/fd/1) stands for a file the program has open, not a name in a folder, so the
// walk stops there with `in_proc` set. Returns 0 or errno.
int follow_links(std::string path, std::string& target, bool& in_proc) {
    struct stat proc {};
    const bool have_proc = stat("/proc", &proc) == 0;
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) return errno;
            break;
        }
        if (!S_ISLNK(status.st_mode)) break;
        if (have_proc && status.st_dev == proc.st_dev) {
            in_proc = true;
            break;
        }
        if (hops == MAX_LINK_HOPS) return ELOOP;
        std::string link;
        if (const int failure = read_link(path, link); failure != 0) return failure;
        // A relative link is relative to the folder that holds it.
        path = !link.empty() && link[0] == '/' ? link : folder_part(path) + link;
    }
    target = path;
    return 0;
}

// The regular file that `name` ("": the standard stream `standard_fd`) is, if it is one.
bool regular_file_at(const std::string& name, int standard_fd, struct stat& status) {
    const int found = name.empty() ? fstat(standard_fd, &status) : stat(name.c_str(), &status);
    return found == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string same_file_as_input(const std::string& path, const std::vector<InputFile>& inputs) {
    struct stat output {};
    if (!regular_file_at(path, STDOUT_FILENO, output)) return "";
    for (const InputFile& input : inputs) {
        struct stat read {};
        if (regular_file_at(input.name, STDIN_FILENO, read) && read.st_dev == output.st_dev &&
            read.st_ino == output.st_ino) {
            return "it is " + input.called;
        }
    }
    return "";
}

bool write_whole_file(const std::string& path, std::string_view content, std::string& error,
                      Keeping keeping, const std::vector<InputFile>& inputs) {
    const auto fail = [&](const std::string& why) {
        error = "cannot write " + path + ": " + why;
        return false;
    };
    if (path.empty() || path.find('\0') != std::string::npos) return fail("not a file name");

    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) return fail(std::strerror(errno));
    if (exists && S_ISDIR(status.st_mode)) return fail("it is a folder");
    if (const std::string input = same_file_as_input(path, inputs); !input.empty()) {
        return fail(input);
    }

    const SignalsAsErrors signals_as_errors;
    int failure = 0;
    if (exists && !S_ISREG(status.st_mode)) {
        failure = write_in_place(path, content, 0);
    } else {
        std::string target;
        bool in_proc = false;
        failure = follow_links(path, target, in_proc);
        if (failure == 0 && in_proc) {
            // The open file's own offset is unknown here; appending writes after what it holds.
            failure = write_in_place(target, content, O_APPEND);
        } else if (failure == 0) {
            failure = replace_file(target, content, keeping);
        }
    }
    if (failure != 0) return fail(std::strerror(failure));
    return true;
}

struct StandardOutput::State {
    SignalsAsErrors signals_as_errors;
    off_t start = start_of_write(STDOUT_FILENO);
    int error = 0;
};

StandardOutput::StandardOutput() : state_(std::make_unique<State>()) {
    // Whatever stdio holds goes first, in its place.
    if (std::fflush(stdout) != 0) state_->error = errno != 0 ? errno : EIO;
}

StandardOutput::~StandardOutput() = default;

void StandardOutput::write(std::string_view bytes) {
    if (state_->error == 0) state_->error = write_or_cut_back(STDOUT_FILENO, bytes, state_->start);
}

int StandardOutput::finish() {
    return state_->error;
}

}  // namespace tarvolt

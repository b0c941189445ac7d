// What POSIX does its own way: bytes in memory as a stream, opened where they lie; waiting for
// a descriptor that does not block; and standard input closed before the program started. The
// checking page builds it for WASI too, where the files are the page's, in memory, and no
// descriptor is ever closed or waited for: the page provides no calls for either.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "checker/source.h"

namespace tarvolt {

#if !defined(__wasi__)
namespace {

// Standard input closed before the program started: the first file the program opened would
// get its descriptor and be read as standard input. Taken by a descriptor that cannot be read,
// it stays closed to reading, as it was, and fails with EBADF.
struct ClosedStandardInputHeld {
    ClosedStandardInputHeld() noexcept {
        if (fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF) return;
        const int placeholder = open("/dev/null", O_WRONLY);
        if (placeholder > STDIN_FILENO) close(placeholder);
    }
} closed_standard_input_held;

}  // namespace
#endif

Source Source::memory(const char* bytes, std::size_t length) {
    // fmemopen refuses a size of 0, and white space alone reads as an empty file does.
    static char blank[] = " ";
    errno = 0;
    std::FILE* file =
        length == 0 ? fmemopen(blank, 1, "r") : fmemopen(const_cast<char*>(bytes), length, "r");
    if (!file) return failed(OpenFailure::OtherError, errno != 0 ? errno : EIO);
    Source source = stream(file);
    source.owned_ = true;
    return source;
}

#if defined(__wasi__)
bool wait_until_readable(std::FILE*) noexcept {
    return false;
}
#else
bool wait_until_readable(std::FILE* file) noexcept {
    pollfd ready{fileno(file), POLLIN, 0};
    int count;
    do {
        count = poll(&ready, 1, -1);
    } while (count < 0 && errno == EINTR);
    return count > 0;
}
#endif

}  // namespace tarvolt

// What POSIX does its own way: bytes in memory as a stream, opened where they lie; standard
// input, which may have been closed before the program started; and waiting for a descriptor
// that does not block.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "checker/source.h"

namespace tarvolt {

namespace {

// Decided before main opens anything: the first file opened would otherwise get descriptor 0
// and be read as standard input. /dev/null keeps that place taken.
const bool standard_input_closed = [] {
    if (fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF) return false;
    const int placeholder = open("/dev/null", O_RDONLY);
    if (placeholder > STDIN_FILENO) close(placeholder);
    return true;
}();

}  // namespace

Source Source::standard_input() {
    if (standard_input_closed) return failed(OpenFailure::OtherError, EBADF);
    return stream(stdin);
}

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

bool wait_until_readable(std::FILE* file) noexcept {
    pollfd ready{fileno(file), POLLIN, 0};
    int count;
    do {
        count = poll(&ready, 1, -1);
    } while (count < 0 && errno == EINTR);
    return count > 0;
}

}  // namespace tarvolt

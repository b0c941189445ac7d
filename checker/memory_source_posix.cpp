// Bytes in memory as a stream, which POSIX opens where they lie.

#include <cerrno>
#include <cstdio>

#include "checker/source.h"

namespace tarvolt {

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

}  // namespace tarvolt

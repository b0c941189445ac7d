// What Windows does its own way: bytes in memory as a stream, which go through a temporary
// file as it has no fmemopen; and waiting for a descriptor, which it never needs.

#include <cerrno>
#include <cstdio>

#include "checker/source.h"

namespace tarvolt {

Source Source::memory(const char* bytes, std::size_t length) {
    errno = 0;
    std::FILE* file = std::tmpfile();
    if (!file || std::fwrite(bytes, 1, length, file) != length || std::fseek(file, 0, SEEK_SET)) {
        const int error_number = errno != 0 ? errno : EIO;
        if (file) std::fclose(file);
        return failed(OpenFailure::OtherError, error_number);
    }
    Source source = stream(file);
    source.owned_ = true;
    return source;
}

// Its files and pipes always block.
bool wait_until_readable(std::FILE*) noexcept {
    return false;
}

}  // namespace tarvolt

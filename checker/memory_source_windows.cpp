// What Windows does its own way: bytes in memory as a stream, which go through a temporary
// file as it has no fmemopen; and standard input, which a process may be started without.

#include <cerrno>
#include <cstdio>

#include "checker/source.h"

namespace tarvolt {

Source Source::standard_input() {
    if (_fileno(stdin) < 0) return failed(OpenFailure::OtherError, EBADF);
    return stream(stdin);
}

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

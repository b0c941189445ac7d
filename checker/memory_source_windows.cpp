// Bytes in memory as a stream: Windows has no fmemopen, so they go through a temporary file.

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

}  // namespace tarvolt

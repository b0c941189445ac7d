// The sources that every build opens alike, and the words for a file that could not be opened
// or read: apart from the opening by name, so that a build with no files to open by name (the
// browser's) has them the same.

#include "checker/source.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace tarvolt {

Source Source::argument(std::string_view name) {
    return name == "-" ? standard_input() : named(name);
}

Source Source::stream(std::FILE* file) {
    Source source;
    source.file_ = file;
    if (!file) source.trouble_ = {OpenFailure::OtherError, false, EBADF};
    return source;
}

Source Source::descriptor(int fd) {
    if (fd < 0) return failed(OpenFailure::OtherError, EIO);
    errno = 0;
    std::FILE* file = fdopen(fd, "r");
    if (!file) return failed(OpenFailure::OtherError, errno != 0 ? errno : EIO);
    Source source;
    source.file_ = file;
    source.owned_ = true;
    return source;
}

Source Source::failed(OpenFailure failure, int error_number) {
    Source source;
    source.trouble_ = {failure, false, error_number};
    return source;
}

Source::Source(Source&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      owned_(std::exchange(other.owned_, false)),
      trouble_(other.trouble_) {}

Source& Source::operator=(Source&& other) noexcept {
    if (this != &other) {
        if (owned_) std::fclose(file_);
        file_ = std::exchange(other.file_, nullptr);
        owned_ = std::exchange(other.owned_, false);
        trouble_ = other.trouble_;
    }
    return *this;
}

Source::~Source() {
    if (owned_) std::fclose(file_);
}

TroubleWords trouble_words(const FileTrouble& trouble) {
    // The system's words for a missing file are those of "no such file", whatever errno said:
    // a path through a file or one too long names no file either.
    const auto system = [&](int fallback) {
        return std::string(
            std::strerror(trouble.error_number != 0 ? trouble.error_number : fallback));
    };
    switch (trouble.opening) {
    case OpenFailure::None:
        break;
    case OpenFailure::NotFound:
        return {"open", "there is no such file", std::strerror(ENOENT)};
    case OpenFailure::Folder:
        return {"read", "it is a folder", std::strerror(EISDIR)};
    case OpenFailure::NoPermission:
        return {"read", "permission denied", std::strerror(EACCES)};
    case OpenFailure::OtherError:
        return {"read", system(EIO), system(EIO)};
    }
    if (trouble.read_failed) return {"read", "a read error stopped the reading", system(EIO)};
    return {"read", "", ""};
}

std::string trouble_sentence(std::string_view shown_name, const FileTrouble& trouble) {
    const TroubleWords words = trouble_words(trouble);
    if (words.reason.empty()) return "";
    return "Cannot " + std::string(words.verb) + " " + std::string(shown_name) + ": " +
           words.reason + ".";
}

int next_byte(std::FILE* file) noexcept {
    for (;;) {
        errno = 0;
        const int byte = std::getc(file);
        if (byte != EOF || !std::ferror(file)) return byte;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !wait_until_readable(file)) return EOF;
        std::clearerr(file);
    }
}

}  // namespace tarvolt

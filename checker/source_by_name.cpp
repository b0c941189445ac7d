#include <cerrno>
#include <filesystem>
#include <system_error>

#include "checker/source.h"

namespace tarvolt {

namespace {

OpenFailure failure_of(int error_number, const std::string& path) {
    switch (error_number) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:  // Windows: a character that no file name may hold
        return OpenFailure::NotFound;
    case EISDIR:
        return OpenFailure::Folder;
    case EACCES:
    case EPERM: {
        // Windows refuses to open a folder as a file with EACCES.
        std::error_code error;
        return std::filesystem::is_directory(path, error) ? OpenFailure::Folder
                                                          : OpenFailure::NoPermission;
    }
    }
    return OpenFailure::OtherError;
}

}  // namespace

Source Source::named(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return failed(OpenFailure::NotFound);
    }
    const std::string path(name);
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        const int error_number = errno;
        return failed(failure_of(error_number, path), error_number);
    }
    // POSIX opens a folder for reading like a file; it holds nothing to judge.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::fclose(file);
        return failed(OpenFailure::Folder, EISDIR);
    }
    Source source;
    source.file_ = file;
    source.owned_ = true;
    return source;
}

}  // namespace tarvolt

#include "checker/text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tarvolt {

TextFile open_text_file(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return nullptr;
    const std::string path(name);
    TextFile file(std::fopen(path.c_str(), "r"));
    std::error_code error;
    if (file && std::filesystem::is_directory(path, error)) return nullptr;
    return file;
}

bool write_whole_file(const std::string& path, std::string_view content, std::string& error) {
    namespace fs = std::filesystem;
    const auto fail = [&](const std::string& why) {
        error = "cannot write " + path + ": " + why;
        return false;
    };
    if (path.empty() || path.find('\0') != std::string::npos) return fail("not a file name");
    std::error_code code;
    if (fs::is_directory(path, code)) return fail("it is a folder");

    // The new file lives beside the old one, so that renaming it over the old one is a single
    // step within one file system.
    const std::string temporary = path + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail(std::strerror(errno));
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const std::string why = std::strerror(written ? errno : write_errno);
        fs::remove(temporary, code);
        return fail(why);
    }
    fs::rename(temporary, path, code);
    if (code) {
        const std::string why = code.message();
        fs::remove(temporary, code);
        return fail(why);
    }
    return true;
}

}  // namespace tarvolt

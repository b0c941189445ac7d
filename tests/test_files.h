#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tarvolt::testing {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// A temporary file holding exactly `bytes`, open for reading from its start.
inline File file_holding(std::string_view bytes) {
    File file(std::tmpfile());
    if (!file) throw std::runtime_error("tmpfile failed");
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    return file;
}

/// A file that is open but fails every read: it was opened for writing only.
inline File unreadable_file() {
    const auto path = std::filesystem::temp_directory_path() / "tarvolt-unreadable.txt";
    File file(std::fopen(path.string().c_str(), "w"));
    if (!file) throw std::runtime_error("cannot create " + path.string());
    std::filesystem::remove(path);
    return file;
}

/// What `action` prints on standard output.
template <class Action>
std::string printed_by(Action&& action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace tarvolt::testing

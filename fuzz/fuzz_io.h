#pragma once

// What the fuzz targets share: the bytes as a file, and standard output caught in memory.
// They run only where libFuzzer does (Linux with clang), so they may use glibc's
// fmemopen and open_memstream and assign to stdout.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarvolt::fuzz {

/// The fuzzer's bytes as a file open for reading, or null for no bytes (fmemopen wants some).
inline std::FILE* file_of(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return std::tmpfile();
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

/// What `action` prints on standard output.
template <class Action>
std::string printed_by(Action&& action) {
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* const saved = stdout;
    stdout = open_memstream(&buffer, &length);
    if (!stdout) std::abort();
    action();
    std::fclose(stdout);
    stdout = saved;
    std::string printed(buffer, length);
    std::free(buffer);
    return printed;
}

/// Stops the run with the bytes libFuzzer is to save, like a failed assertion.
[[noreturn]] inline void fail(const char* what, std::string_view expected, std::string_view got) {
    std::fprintf(stderr, "%s\n  expected: %.*s\n  got:      %.*s\n", what,
                 static_cast<int>(expected.size()), expected.data(), static_cast<int>(got.size()),
                 got.data());
    std::abort();
}

}  // namespace tarvolt::fuzz

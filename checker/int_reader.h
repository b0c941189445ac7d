#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tarvolt {

/// What one read of an integer found.
enum class ReadStatus {
    Number,     ///< a number was read into the value
    End,        ///< the file ended (or met Ctrl-Z) before a number began
    NotNumber,  ///< the next item is not a number: a stray character or a lone sign
    Error,      ///< the file could not be read
};

// One table lookup per byte instead of a chain of comparisons. White space is what "%d"
// skips: space, tab, LF, VT, FF and CR.
enum class CharClass : unsigned char { Other, Space, Digit };
inline constexpr std::array<CharClass, 256> CHAR_CLASS = [] {
    std::array<CharClass, 256> classes{};
    for (const char c : std::string_view(" \t\n\v\f\r")) {
        classes[static_cast<unsigned char>(c)] = CharClass::Space;
    }
    for (unsigned char c = '0'; c <= '9'; ++c) classes[c] = CharClass::Digit;
    return classes;
}();

inline constexpr std::size_t READ_BUFFER_SIZE = std::size_t{1} << 16;

/// Reads decimal integers from a text file the way "%d" does, through a fixed buffer.
///
/// White space is skipped, a number is an optional sign and decimal digits, and it ends at
/// the first non-digit, so a sign right after a number begins the next one. A Ctrl-Z byte ends
/// the file where it stands, as text mode does on Windows. A number beyond the signed 32-bit
/// range reads as the nearest 32-bit limit, which lies outside every range the checker accepts;
/// all of its digits are consumed. The reader prints nothing and allocates nothing.
class IntReader {
public:
    /// Reads `file` through the buffer, `refill_size` bytes at a time (at most
    /// READ_BUFFER_SIZE). Smaller sizes serve the tests, which put refills everywhere.
    explicit IntReader(std::FILE* file, std::size_t refill_size = READ_BUFFER_SIZE) noexcept;
    IntReader(const IntReader&) = delete;
    IntReader& operator=(const IntReader&) = delete;

    /// Reads the next integer. The value is set only when Number is returned. After End or
    /// Error every later read returns the same.
    ReadStatus read(std::int32_t& value) noexcept;

    /// After NotNumber: the item found instead, as far as it is buffered and up to the next
    /// white space, in at most `capacity - 1` bytes plus a terminating NUL. Returns its length.
    std::size_t item_text(char* text, std::size_t capacity) const noexcept;

private:
    ReadStatus read_general(std::int32_t& value) noexcept;
    bool refill() noexcept;
    ReadStatus stopped() const noexcept { return failed_ ? ReadStatus::Error : ReadStatus::End; }

    static bool is_space(unsigned char c) noexcept { return CHAR_CLASS[c] == CharClass::Space; }
    static bool is_digit(unsigned char c) noexcept { return CHAR_CLASS[c] == CharClass::Digit; }

    std::FILE* file_;
    std::size_t refill_size_;
    // The byte at end_ is always a NUL sentinel, which is neither space, sign nor digit, so
    // the scanning loops need no bounds test of their own.
    const unsigned char* next_;
    const unsigned char* end_;
    bool at_end_ = false;
    bool failed_ = false;
    char stray_sign_ = 0;  // the sign a NotNumber consumed, if it did
    unsigned char buffer_[READ_BUFFER_SIZE + 1];
};

inline ReadStatus IntReader::read(std::int32_t& value) noexcept {
    const unsigned char* p = next_;
    while (is_space(*p)) ++p;
    // Location numbers are single digits: take those without the general path's tests. The
    // digit after must lie within the buffer, or the number may go on in the next one.
    if (is_digit(p[0]) && p + 1 != end_ && !is_digit(p[1])) {
        value = p[0] - '0';
        next_ = p + 1;
        return ReadStatus::Number;
    }
    next_ = p;
    return read_general(value);
}

}  // namespace tarvolt

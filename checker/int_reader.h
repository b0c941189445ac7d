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

/// A few bytes of the file exactly as written, NULs included, so that a message can quote
/// them: its length tells where they end, never a terminator.
struct QuotedText {
    static constexpr std::size_t CAPACITY = 30;
    char bytes[CAPACITY] = {};
    std::size_t length = 0;

    std::string_view view() const noexcept { return {bytes, length}; }
    void append(const unsigned char* from, const unsigned char* to) noexcept {
        while (from != to && length < CAPACITY) bytes[length++] = static_cast<char>(*from++);
    }
};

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

    /// Right after a Number: the number as written (sign, leading zeros and all), its first
    /// QuotedText::CAPACITY bytes.
    QuotedText number_text() const noexcept;

    /// Right after NotNumber: the item found instead, up to the next white space or the end of
    /// the file, its first QuotedText::CAPACITY bytes. It reads on past the buffer to find
    /// them, so nothing can be read after it.
    QuotedText take_item() noexcept;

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
    // The last number that read_general() read, and where it ended. The fast path in read()
    // records nothing: it reads one digit, which lies right before next_, and moves next_ past
    // number_end_, so next_ == number_end_ tells which of the two read the last number.
    QuotedText number_text_;
    const unsigned char* number_end_ = nullptr;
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

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

    /// Reads the lines a move file almost always holds, for as long as they come: each is a
    /// line end ("\n" or "\r\n"), two locations 1 to 3 with one space between, and a control
    /// character such as the next line end. Each line's two numbers go to
    /// `take(first, second)`, as unsigned values; it returns false to stop. Every line is read
    /// exactly as two calls of read() would read it, and leaves the reader as they would,
    /// number_text() included once it returns; the first other line is left unread.
    template <class Take>
    void read_plain_pairs(Take&& take);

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

public:
    /// After Error: the errno that the failed read gave, or 0 if it gave none.
    int error_number() const noexcept { return error_number_; }

private:
    static bool is_space(unsigned char c) noexcept { return CHAR_CLASS[c] == CharClass::Space; }
    static bool is_digit(unsigned char c) noexcept { return CHAR_CLASS[c] == CharClass::Digit; }
    // "\n", a digit 1 to 3, " ", a digit 1 to 3, and a byte that is no digit. The first four
    // are tested as one word, byte by byte with no carry from one into the next, so the test
    // holds in either byte order.
    static bool is_plain_line(const unsigned char* line) noexcept {
        std::uint64_t word;
        std::memcpy(&word, line, sizeof word);
        // "\n", a byte from "0" to "3", " ", another such byte, and one from 0x08 to 0x0F,
        // which are control characters and so no digit...
        const bool frame =
            (word & word_of("\xff\xfc\xff\xfc\xf8\0\0\0")) == word_of("\n0 0\x08\0\0\0");
        // ... and neither of the two is "0": their low two bits are not both clear.
        const std::uint64_t high = word_of("\0\x80\0\x80\0\0\0\0");
        const bool digits =
            (((word & word_of("\0\x03\0\x03\0\0\0\0")) + word_of("\0\x7f\0\x7f\0\0\0\0")) & high) ==
            high;
        return frame && digits;
    }
    [[noreturn]] static void unreachable() noexcept {
#if defined(__GNUC__)
        __builtin_unreachable();
#else
        __assume(false);
#endif
    }
    static std::uint64_t word_of(const char (&bytes)[9]) noexcept {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    std::FILE* file_;
    std::size_t refill_size_;
    // The byte at end_ is always a NUL sentinel, which is neither space, sign nor digit, so
    // the scanning loops need no bounds test of their own.
    const unsigned char* next_;
    const unsigned char* end_;
    bool at_end_ = false;
    bool failed_ = false;
    int error_number_ = 0;
    char stray_sign_ = 0;  // the sign a NotNumber consumed, if it did
    // The last number that read_general() read, and where it ended. The fast paths, in read()
    // and read_plain_pairs(), record nothing: the last digit they read lies right before next_,
    // and they move next_ past number_end_, so next_ == number_end_ tells which read it.
    QuotedText number_text_;
    const unsigned char* number_end_ = nullptr;
    // On a cache line, so that how the words read from it fall across lines does not depend on
    // where the reader happens to lie; the move check's speed varied with that.
    alignas(64) unsigned char buffer_[READ_BUFFER_SIZE + 1];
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

// Each line is the reading of read() twice, and no other: the line end is white space, which
// read() skips; each digit is followed by a byte that is no digit (" ", then a control
// character), so each number is that one digit, with no sign; and every byte tested lies before
// the sentinel, so no refill could make the second number go on, and none is a Ctrl-Z, since
// refill() ends the buffer there. number_text() then finds the second digit right before next_,
// as after read()'s one-digit path. The position is a local, which stays in a register, and the
// "\r" of a CR LF line is met by trying the line one byte on, not by adding a byte just loaded:
// so no line waits for the one before it to be decoded.
template <class Take>
inline void IntReader::read_plain_pairs(Take&& take) {
    const unsigned char* p = next_;
    // Room for the word read after "\r", none of it the sentinel.
    const unsigned char* const last = end_ - std::min<std::ptrdiff_t>(end_ - p, 8);
    while (p < last) {
        const unsigned char* line = p;
        if (!is_plain_line(line)) {
            ++line;
            if (*p != '\r' || !is_plain_line(line)) break;
        }
        p = line + 4;
        const unsigned first = unsigned{line[1]} - '0';
        const unsigned second = unsigned{line[3]} - '0';
        // What is_plain_line() found, told to the compiler, so that the caller's own range test
        // of the two costs nothing here.
        if (first - 1 > 2 || second - 1 > 2) unreachable();
        if (!take(first, second)) break;
    }
    next_ = p;
}

}  // namespace tarvolt

#include "checker/int_reader.h"

#include <cerrno>
#include <cstring>

#include "checker/source.h"

namespace tarvolt {

namespace {
constexpr unsigned char CTRL_Z = 0x1A;
}

IntReader::IntReader(std::FILE* file, std::size_t refill_size) noexcept
    : file_(file),
      refill_size_(refill_size == 0 || refill_size > READ_BUFFER_SIZE ? READ_BUFFER_SIZE
                                                                      : refill_size),
      next_(buffer_),
      end_(buffer_) {
    buffer_[0] = 0;
}

ReadStatus IntReader::read_general(std::int32_t& value) noexcept {
    for (;;) {
        // A local, written back once the run ends: next_ itself would be stored at every byte,
        // as a byte read might alias it, which slowed a long run of white space.
        const unsigned char* p = next_;
        while (is_space(*p)) ++p;
        next_ = p;
        if (p != end_) break;
        if (!refill()) return stopped();
    }

    bool negative = false;
    stray_sign_ = 0;
    number_text_.length = 0;
    if (*next_ == '-' || *next_ == '+') {
        const char sign = static_cast<char>(*next_);
        negative = sign == '-';
        number_text_.bytes[number_text_.length++] = sign;
        ++next_;
        if (next_ == end_ && !refill() && failed_) return ReadStatus::Error;
        if (!is_digit(*next_)) {
            stray_sign_ = sign;
            return ReadStatus::NotNumber;
        }
    }
    if (!is_digit(*next_)) return ReadStatus::NotNumber;

    // The magnitude stops growing at 2^31: enough to tell every in-range value, and it keeps
    // a number of any length from overflowing.
    constexpr std::uint64_t saturated = std::uint64_t{1} << 31;
    std::uint64_t magnitude = 0;
    for (;;) {
        const unsigned char* const digits = next_;
        while (is_digit(*next_)) {
            magnitude = magnitude * 10 + static_cast<unsigned>(*next_ - '0');
            if (magnitude > saturated) magnitude = saturated;
            ++next_;
        }
        number_text_.append(digits, next_);
        if (next_ != end_) break;
        if (!refill()) {
            if (failed_) return ReadStatus::Error;
            break;
        }
    }

    number_end_ = next_;
    if (negative) {
        value = static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    } else {
        value = static_cast<std::int32_t>(magnitude < saturated ? magnitude : saturated - 1);
    }
    return ReadStatus::Number;
}

QuotedText IntReader::number_text() const noexcept {
    if (next_ == number_end_) return number_text_;
    QuotedText digit;
    digit.append(next_ - 1, next_);
    return digit;
}

QuotedText IntReader::take_item() noexcept {
    QuotedText item;
    if (stray_sign_ != 0) item.bytes[item.length++] = stray_sign_;
    while (item.length < QuotedText::CAPACITY) {
        const unsigned char* const start = next_;
        while (next_ != end_ && !is_space(*next_)) ++next_;
        item.append(start, next_);
        if (next_ != end_ || !refill()) break;
    }
    return item;
}

// Returns false when no further bytes will come; failed_ then tells an error from the end.
bool IntReader::refill() noexcept {
    next_ = end_ = buffer_;
    buffer_[0] = 0;
    if (at_end_ || failed_) return false;

    std::size_t count = 0;
    for (;;) {
        errno = 0;
        count = std::fread(buffer_, 1, refill_size_, file_);
        if (count == refill_size_) break;
        if (!std::ferror(file_)) {
            at_end_ = true;
            break;
        }
        const int error_number = errno;
        // A descriptor that does not block has no bytes yet: the rest is waited for, as a
        // blocking one waits, once what came is judged.
        if ((error_number == EAGAIN || error_number == EWOULDBLOCK) &&
            (count > 0 || wait_until_readable(file_))) {
            std::clearerr(file_);
            if (count > 0) break;
            continue;
        }
        // Bytes read before an error are still judged; the error is reported once they are
        // used up, never taken for the end of the file.
        failed_ = true;
        error_number_ = error_number;
        break;
    }
    if (const void* ctrl_z = std::memchr(buffer_, CTRL_Z, count)) {
        count = static_cast<std::size_t>(static_cast<const unsigned char*>(ctrl_z) - buffer_);
        at_end_ = true;
        failed_ = false;
    }
    buffer_[count] = 0;
    end_ = buffer_ + count;
    return count > 0;
}

}  // namespace tarvolt

#include "judges/strict_instance.h"

#include <cerrno>
#include <cstdint>
#include <limits>

#include "checker/explain.h"
#include "checker/problem.h"
#include "checker/source.h"

namespace tarvolt {

namespace {

// As much of a faulty line as a message quotes, as the judges quote a moves file.
constexpr std::size_t QUOTE_LIMIT = 30;
// The bytes of a line kept for its quote: no quote shows more, so a line that never ends is
// read no further than this past its fault.
constexpr std::size_t KEPT_LIMIT = QUOTE_LIMIT + 1;

constexpr std::int64_t SATURATED = std::numeric_limits<std::int32_t>::max();

// The bytes of the file one at a time, with the current line kept for a message.
class Reader {
public:
    explicit Reader(std::FILE* file) : file_(file) { advance(); }

    int byte() const { return byte_; }
    bool failed() const { return failed_; }
    int error_number() const { return error_number_; }
    int line() const { return line_; }

    void advance() {
        byte_ = next_byte(file_);
        if (byte_ == EOF) {
            if (std::ferror(file_)) {
                failed_ = true;
                error_number_ = errno != 0 ? errno : EIO;
            }
            return;
        }
        if (kept_.size() < KEPT_LIMIT) kept_ += static_cast<char>(byte_);
    }

    /// Past the line end at the current byte, onto the next line.
    void next_line() {
        kept_.clear();
        ++line_;
        advance();
    }

    /// The line as found, quoted and escaped: read on to its end, or until the quote is full.
    std::string quote() {
        while (byte_ != '\n' && byte_ != EOF && kept_.size() < KEPT_LIMIT) advance();
        if (kept_.empty()) return "the end of the file";
        return "\"" + printable(kept_, QUOTE_LIMIT) + "\"";
    }

private:
    std::FILE* file_;
    int byte_ = EOF;
    int line_ = 1;
    std::string kept_;
    bool failed_ = false;
    int error_number_ = 0;
};

bool is_digit(int byte) {
    return byte >= '0' && byte <= '9';
}

enum class NumberFault { None, NotNumber, Sign, LeadingZero };

// A number in plain decimal digits at the current byte; beyond the signed 32-bit range it is
// read as the largest such value, which the range checks refuse as the console does.
NumberFault read_number(Reader& reader, std::int32_t& value) {
    if (reader.byte() == '+' || reader.byte() == '-') return NumberFault::Sign;
    if (!is_digit(reader.byte())) return NumberFault::NotNumber;
    const bool leading_zero = reader.byte() == '0';
    std::int64_t number = 0;
    int digits = 0;
    do {
        number = number * 10 + (reader.byte() - '0');
        if (number > SATURATED) number = SATURATED;
        ++digits;
        reader.advance();
    } while (is_digit(reader.byte()));
    if (leading_zero && digits > 1) return NumberFault::LeadingZero;
    value = static_cast<std::int32_t>(number);
    return NumberFault::None;
}

StrictCheck invalid(Reader& reader, const std::string& what) {
    StrictCheck check;
    check.outcome = StrictOutcome::Invalid;
    const int line = reader.line();
    const std::string found = reader.quote();
    // A read error while the quote was read is still a read error, never a verdict.
    if (reader.failed()) {
        check.outcome = StrictOutcome::Unreadable;
        check.error_number = reader.error_number();
        return check;
    }
    check.message = "line " + std::to_string(line) + ": " + what + ", found " + found;
    return check;
}

// `numbers` is how the line's numbers are named: "a number" on the first line, else "numbers".
StrictCheck number_fault(Reader& reader, NumberFault fault, const char* numbers,
                         const char* shape) {
    switch (fault) {
    case NumberFault::Sign:
        return invalid(reader, std::string(numbers) + " without a sign expected");
    case NumberFault::LeadingZero:
        return invalid(reader, std::string(numbers) + " without leading zeros expected");
    case NumberFault::None:
    case NumberFault::NotNumber:
        break;
    }
    return invalid(reader, shape);
}

// The line end that must stand at the current byte, after the line's last number.
StrictCheck line_end(Reader& reader, const char* shape) {
    if (reader.byte() == '\n') return {};
    if (reader.byte() == '\r')
        return invalid(reader, "a line end without a carriage return expected");
    if (reader.byte() == EOF && !reader.failed()) {
        return invalid(reader, "a line end after the last number expected");
    }
    return invalid(reader, shape);
}

bool failed(const StrictCheck& check) {
    return check.outcome != StrictOutcome::Valid;
}

// The console's sentence for a fault of the values, on the line that holds them.
StrictCheck value_fault(const InputCheck& check) {
    char sentence[MESSAGE_CAPACITY];
    format_fault(check, sentence);
    const std::int32_t line = check.fault == InputFault::SliceCount ? 1 : check.slice + 1;
    return {StrictOutcome::Invalid, "line " + std::to_string(line) + ": " + sentence, 0};
}

}  // namespace

StrictCheck judge_strict_instance(std::FILE* file) {
    Reader reader(file);
    // Every fault found at a byte that a read error ended is that read error.
    const auto read_error = [&] {
        return StrictCheck{StrictOutcome::Unreadable, "", reader.error_number()};
    };

    constexpr const char* count_shape = "the number of slices alone on the line expected";
    if (reader.failed()) return read_error();
    if (reader.byte() == EOF) return invalid(reader, "the number of slices expected");
    NumberFault fault = read_number(reader, problem.slice_count);
    if (reader.failed()) return read_error();
    if (fault != NumberFault::None) return number_fault(reader, fault, "a number", count_shape);
    if (StrictCheck check = line_end(reader, count_shape); failed(check)) return check;
    const std::int32_t n = problem.slice_count;
    if (n < MIN_SLICES || n > MAX_SLICES)
        return value_fault({InputFault::SliceCount, 0, false, {}});

    constexpr const char* pair_shape = "two numbers separated by one space expected";
    for (std::int32_t i = 0; i < n; ++i) {
        reader.next_line();
        if (reader.failed()) return read_error();
        if (reader.byte() == EOF) {
            return invalid(
                reader, "the weight and strength of slice " + std::to_string(i + 1) + " expected");
        }
        fault = read_number(reader, problem.weight[i]);
        if (reader.failed()) return read_error();
        if (fault != NumberFault::None) return number_fault(reader, fault, "numbers", pair_shape);
        if (reader.byte() != ' ') return invalid(reader, pair_shape);
        reader.advance();
        fault = read_number(reader, problem.strength[i]);
        if (reader.failed()) return read_error();
        if (fault != NumberFault::None) return number_fault(reader, fault, "numbers", pair_shape);
        if (StrictCheck check = line_end(reader, pair_shape); failed(check)) return check;
    }
    reader.next_line();
    if (reader.failed()) return read_error();
    if (reader.byte() != EOF) {
        return invalid(reader,
                       "the end of the file expected after the line of slice " + std::to_string(n));
    }

    const InputCheck values = judge_problem();
    if (values.fault != InputFault::None) return value_fault(values);
    return {};
}

}  // namespace tarvolt

#include "checker/int_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"

namespace tarvolt {
namespace {

using namespace std::string_literals;
using testing::file_holding;

// Reads until the first status other than Number and describes what came, such as
// "12 -3 End". A further read must repeat the final status.
std::string read_all(std::FILE* file, std::size_t refill_size = READ_BUFFER_SIZE) {
    IntReader reader(file, refill_size);
    std::string seen;
    for (;;) {
        std::int32_t value = 0;
        const ReadStatus status = reader.read(value);
        if (status == ReadStatus::Number) {
            seen += std::to_string(value) + ' ';
            continue;
        }
        const char* name = status == ReadStatus::End         ? "End"
                           : status == ReadStatus::NotNumber ? "NotNumber"
                                                             : "Error";
        seen += name;
        if (status != ReadStatus::NotNumber && reader.read(value) != status)
            seen += " (not sticky)";
        return seen;
    }
}

struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
};

const std::string spaces_to_boundary(READ_BUFFER_SIZE - 2, ' ');

const Case cases[] = {
    {"empty file", "", "End"},
    {"only white space", " \t\r\n\v\f \n", "End"},
    {"numbers on lines", "1 2\n3\n", "1 2 3 End"},
    {"signs and leading zeros", "+5 -7 -0 007 +000", "5 -7 0 7 0 End"},
    {"sign right after a number begins the next", "12-3+4", "12 -3 4 End"},
    {"CR LF line ends", "1\r\n2\r\n", "1 2 End"},
    {"no line end at the end", "8", "8 End"},
    {"lone sign before space", "1 - 2", "1 NotNumber"},
    {"lone sign at the end", "1 -", "1 NotNumber"},
    {"two signs", "--1", "NotNumber"},
    {"letter", "1 x 2", "1 NotNumber"},
    {"letter right after digits", "12abc", "12 NotNumber"},
    {"decimal point", "1.5", "1 NotNumber"},
    {"NUL byte", "1\0 2"s, "1 NotNumber"},
    {"Ctrl-Z ends the file", "1 2\x1a 3 4", "1 2 End"},
    {"Ctrl-Z ends a number",
     "12\x1a"
     "3",
     "12 End"},
    {"Ctrl-Z after a sign",
     "-\x1a"
     "5",
     "NotNumber"},
    {"32-bit limits", "2147483647 -2147483648", "2147483647 -2147483648 End"},
    {"beyond 32 bits saturates, never wraps",
     "2147483648 -2147483649 4294967297 -4294967295 99999999999999999999999",
     "2147483647 -2147483648 2147483647 -2147483648 2147483647 End"},
    {"many leading zeros", "0000000000000000000000000000042", "42 End"},
    {"number across a buffer refill", spaces_to_boundary + "12345 6", "12345 6 End"},
    {"sign as the last byte of a buffer", spaces_to_boundary + " -7", "-7 End"},
    {"single digit as the last byte of a buffer, more in the next",
     "1" + std::string(READ_BUFFER_SIZE - 3, ' ') + " 23 4", "1 23 4 End"},
    {"lone sign as the last byte of the file", spaces_to_boundary + " +", "NotNumber"},
    {"white space across a refill", std::string(3 * READ_BUFFER_SIZE, '\n') + "9", "9 End"},
    {"Ctrl-Z in a later buffer", std::string(READ_BUFFER_SIZE + 5, ' ') + "3\x1a 4", "3 End"},
    {"digits over several buffers", std::string(3 * READ_BUFFER_SIZE, '7') + " 1",
     "2147483647 1 End"},
    {"zeros over several buffers", std::string(2 * READ_BUFFER_SIZE, '0') + "42", "42 End"},
};

TEST(IntReader, ReadsLikePercentD) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = file_holding(c.bytes);
        EXPECT_EQ(read_all(file.get()), c.expected);
    }
}

// Refills between any two bytes change nothing that is read.
TEST(IntReader, ReadsAlikeWhereverTheBufferIsRefilled) {
    for (const std::size_t refill_size : {1u, 2u, 3u, 7u}) {
        for (const Case& c : cases) {
            if (c.bytes.size() > 1000) continue;
            SCOPED_TRACE(std::string(c.name) + ", refills of " + std::to_string(refill_size));
            const auto file = file_holding(c.bytes);
            EXPECT_EQ(read_all(file.get(), refill_size), c.expected);
        }
    }
}

// What the messages quote: each number as written, and the item that stopped the reading,
// shown here as "[number] [number] ... {item}".
std::string quoted(const std::string& bytes, std::size_t refill_size) {
    const auto file = file_holding(bytes);
    IntReader reader(file.get(), refill_size);
    std::string seen;
    std::int32_t value = 0;
    ReadStatus status;
    while ((status = reader.read(value)) == ReadStatus::Number) {
        seen += "[" + std::string(reader.number_text().view()) + "] ";
    }
    if (status == ReadStatus::NotNumber) seen += "{" + std::string(reader.take_item().view()) + "}";
    return seen;
}

TEST(IntReader, QuotesTheTextAsWritten) {
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } rows[] = {
        {"single digits and longer numbers", "1 23 4\n05 -0 +7", "[1] [23] [4] [05] [-0] [+7] "},
        {"a number beyond 32 bits", "99999999999 1", "[99999999999] [1] "},
        {"only the first 30 bytes of a long number", std::string(40, '9'),
         "[" + std::string(30, '9') + "] "},
        {"a word", "1 x3 y", "[1] {x3}"},
        {"a sign and what follows it", "1 +y", "[1] {+y}"},
        {"a NUL byte and what follows it", "1 \0\0z 2"s, "[1] {\0\0z}"s},
        {"a word stops at white space", "abc\tdef", "{abc}"},
        {"a word ends at Ctrl-Z",
         "ab\x1a"
         "cd",
         "{ab}"},
        {"a word straddling a buffer refill", spaces_to_boundary + "  wordy", "{wordy}"},
        {"a word longer than the quote", std::string(50, 'w'), "{" + std::string(30, 'w') + "}"},
    };
    for (const std::size_t refill_size : {READ_BUFFER_SIZE, std::size_t{1}, std::size_t{3}}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", refills of " + std::to_string(refill_size));
            EXPECT_EQ(quoted(row.bytes, refill_size), row.expected);
        }
    }
}

TEST(IntReader, ReadErrorIsNeverTheEnd) {
    const auto file = testing::unreadable_file();
    EXPECT_EQ(read_all(file.get()), "Error");
}

TEST(IntReader, LeavesTheValueAloneWithoutANumber) {
    const auto file = file_holding("x");
    IntReader reader(file.get());
    std::int32_t value = 77;
    EXPECT_EQ(reader.read(value), ReadStatus::NotNumber);
    EXPECT_EQ(value, 77);
}

}  // namespace
}  // namespace tarvolt

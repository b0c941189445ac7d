/*
 * Feeds byte strings through temporary files to an IntReader and compares a text form of
 * everything it returns with the text expected. Two helpers do the reading: one writes down values
 * and the final status, the other the text the reader can quote for each number and for the item
 * that stopped it. Both can read by read() alone or call read_plain_pairs() before each read(),
 * and one expected text serves both ways, so a difference between the two paths fails a row. The
 * tables are also run with small refill sizes, which move the buffer boundaries through the same
 * bytes.
 */
#include "checker/int_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"

namespace tarvolt {
namespace {

using namespace std::string_literals;
using testing::file_holding;

// How the tests read: by read() alone, or taking plain lines by read_plain_pairs() whenever it
// finds them and read() for everything else. The two must read alike.
enum class Reading { OneByOne, PlainLines };
// Three of the tests loop over this array, so a new way of reading is exercised only once it is
// added here. reading_name() needs a branch for it too, as it calls everything but OneByOne "plain
// lines at once".
constexpr Reading READINGS[] = {Reading::OneByOne, Reading::PlainLines};

std::string reading_name(Reading reading) {
    return reading == Reading::OneByOne ? "one by one" : "plain lines at once";
}

// Reads until the first status other than Number and describes what came, such as
// "12 -3 End". A further read must repeat the final status.
std::string read_all(std::FILE* file, std::size_t refill_size = READ_BUFFER_SIZE,
                     Reading reading = Reading::OneByOne) {
    IntReader reader(file, refill_size);
    std::string seen;
    for (;;) {
        // Tried again before every read(), not just once at the start, because taking stops at the
        // first line that is not plain and has to resume after it. In "1 2\n12 3\n1 23\n1 2\n" the
        // middle lines come from read() whichever way is chosen.
        if (reading == Reading::PlainLines) {
            reader.read_plain_pairs([&](unsigned first, unsigned second) {
                // Written exactly as read() results are below, number then space, so the text does
                // not show which path delivered a number.
                seen += std::to_string(first) + ' ' + std::to_string(second) + ' ';
                return true;
            });
        }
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
        // End and Error are asked for a second time, and a different answer spoils the text so
        // that the row fails. After NotNumber no second read is made, so the rows say nothing
        // about reading on from there.
        if (status != ReadStatus::NotNumber && reader.read(value) != status)
            seen += " (not sticky)";
        return seen;
    }
}

// One row: the bytes of the file and the text read_all() must return for them. The bytes are a
// std::string because some rows contain NUL; those literals carry the s suffix, without which the
// string would end at the first NUL.
struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
};

// Two bytes short of a full buffer. Followed by "12345 6" it leaves "12" at the end of one buffer
// and "345 6" for the next; followed by " -7" it makes the sign the last byte. It must stay above
// the tables that use it, since objects in a file are initialized in order of definition.
const std::string spaces_to_boundary(READ_BUFFER_SIZE - 2, ' ');

// Literals are broken after \x1a where a digit follows, since a hex escape takes in every hex
// digit after it. Of the large numbers, 4294967297 is 2^32 + 1 and would wrap to 1, so the
// expected 2147483647 tells saturation from wrapping. The padding of the split lines is counted
// from the buffer's end: READ_BUFFER_SIZE - 7 spaces and "1 2\n2 3" fill it exactly, so whether
// the second number is 3 or 33 is known only after the refill.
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
    // Rows for the plain lines that read_plain_pairs() takes at once, and for lines that only
    // look like them.
    {"plain lines", "1 2\n2 3\n3 1\n1 3\n2 1\n3 2\n", "1 2 2 3 3 1 1 3 2 1 3 2 End"},
    {"CR LF plain lines", "1 2\r\n2 3\r\n3 1\r\n1 3\r\n2 1\r\n3 2\r\n",
     "1 2 2 3 3 1 1 3 2 1 3 2 End"},
    {"LF and CR LF lines mixed", "1 2\n2 3\r\n3 1\n1 3\r\n\r\n2 1\n\n3 2\r\n1 2\n",
     "1 2 2 3 3 1 1 3 2 1 3 2 1 2 End"},
    {"a lone CR as a line end", "1 2\r2 3\r3 1\r1 2\r", "1 2 2 3 3 1 1 2 End"},
    {"signs among plain lines", "1 2\n+3 1\n2 -1\n3 +2\n-2 3\n1 2\n",
     "1 2 3 1 2 -1 3 2 -2 3 1 2 End"},
    {"numbers of two or more digits among plain lines", "1 2\n12 3\n1 23\n1 2\n123 2\n1 2\n",
     "1 2 12 3 1 23 1 2 123 2 1 2 End"},
    {"leading zeros among plain lines", "1 2\n01 3\n1 03\n1 2\n", "1 2 1 3 1 3 1 2 End"},
    {"locations 0 and 4 to 9 among plain lines",
     "1 2\n0 1\n1 0\n4 5\n6 7\n8 9\n9 1\n1 2\n0 0\n1 2\n",
     "1 2 0 1 1 0 4 5 6 7 8 9 9 1 1 2 0 0 1 2 End"},
    {"two spaces or a tab between", "1 2\n2  3\n3\t1\n1 2\n", "1 2 2 3 3 1 1 2 End"},
    {"a tab or a space after the pair", "1 2\n2 3\t3 1 \n1 2\n1 2\n", "1 2 2 3 3 1 1 2 1 2 End"},
    {"a control character that is no white space after the pair", "1 2\n2 3\x08\n1 2\n1 2\n",
     "1 2 2 3 NotNumber"},
    {"a letter after the pair", "1 2\n2 3x\n1 2\n1 2\n", "1 2 2 3 NotNumber"},
    {"Ctrl-Z inside a plain line",
     "1 2\n2\x1a"
     " 3\n1 2\n1 2\n",
     "1 2 2 End"},
    {"Ctrl-Z right after a plain line", "1 2\n2 3\x1a\n1 2\n1 2\n", "1 2 2 3 End"},
    {"NUL inside a plain line", "1 2\n2\0 3\n1 2\n1 2\n"s, "1 2 2 NotNumber"},
    {"NUL for the space of a plain line",
     "1 2\n2\x00"
     "3\n1 2\n1 2\n"s,
     "1 2 2 NotNumber"},
    {"NUL right after a plain line", "1 2\n2 3\0\n1 2\n1 2\n"s, "1 2 2 3 NotNumber"},
    {"the file ends without its last line end", "1 2\n2 3\n3 1\n1 2\n2 3",
     "1 2 2 3 3 1 1 2 2 3 End"},
    {"the file ends without its last CR LF", "1 2\r\n2 3\r\n3 1\r\n1 2\r\n2 3",
     "1 2 2 3 3 1 1 2 2 3 End"},
    {"a plain line split by a buffer refill after its line end",
     std::string(READ_BUFFER_SIZE - 4, ' ') + "1 2\n" + "2 3\n3 1\n1 2\n", "1 2 2 3 3 1 1 2 End"},
    {"a plain line split by a buffer refill between its numbers",
     std::string(READ_BUFFER_SIZE - 6, ' ') + "1 2\n" + "2 3\n3 1\n1 2\n", "1 2 2 3 3 1 1 2 End"},
    {"a plain line split by a buffer refill after its numbers",
     std::string(READ_BUFFER_SIZE - 7, ' ') + "1 2\n2 3" + "\n3 1\n1 2\n", "1 2 2 3 3 1 1 2 End"},
    {"a number that goes on in the next buffer after a plain line",
     std::string(READ_BUFFER_SIZE - 7, ' ') + "1 2\n2 3" + "3\n1 2\n1 2\n", "1 2 2 33 1 2 1 2 End"},
    {"a CR LF line split by a buffer refill",
     std::string(READ_BUFFER_SIZE - 7, ' ') + "1 2\r\n" + "2 3\r\n3 1\r\n1 2\r\n",
     "1 2 2 3 3 1 1 2 End"},
};

TEST(IntReader, ReadsLikePercentD) {
    for (const Reading reading : READINGS) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + reading_name(reading));
            const auto file = file_holding(c.bytes);
            EXPECT_EQ(read_all(file.get(), READ_BUFFER_SIZE, reading), c.expected);
        }
    }
}

// Refills between any two bytes change nothing that is read. The larger sizes leave room for
// plain lines, which are taken at once only with a word of bytes ahead in the buffer.
TEST(IntReader, ReadsAlikeWhereverTheBufferIsRefilled) {
    for (const Reading reading : READINGS) {
        // A size of 1 puts a refill between every two bytes; the others shift the boundary through
        // the lines. With 3, "1 2\n3\n" arrives as "1 2" and "\n3\n", so the line end is not yet
        // there when the 2 is read.
        for (const std::size_t refill_size : {1u, 2u, 3u, 7u, 9u, 10u, 11u, 12u, 13u}) {
            for (const Case& c : cases) {
                // Longer rows are run with the full buffer size in ReadsLikePercentD.
                if (c.bytes.size() > 1000) continue;
                SCOPED_TRACE(std::string(c.name) + ", refills of " + std::to_string(refill_size) +
                             ", " + reading_name(reading));
                const auto file = file_holding(c.bytes);
                EXPECT_EQ(read_all(file.get(), refill_size, reading), c.expected);
            }
        }
    }
}

// Which lines are taken at once, and that taking stops where it is told to: the rest is left
// for read(), with the last number's text at hand.
TEST(IntReader, TakesPlainLinesAtOnce) {
    // The first line is read by read(), the next three are plain, and "1 12" is not, because its
    // second number has two digits. The lines after "2 3" keep bytes ahead in the buffer, which
    // taking a line at once needs.
    const auto file = file_holding("3 1\n1 2\r\n2 3\n3 1\n1 12\n2 3\n1 2\n1 2\n");
    IntReader reader(file.get());
    std::int32_t value = 0;
    ASSERT_EQ(reader.read(value), ReadStatus::Number);
    ASSERT_EQ(reader.read(value), ReadStatus::Number);
    std::string taken;
    reader.read_plain_pairs([&](unsigned first, unsigned second) {
        taken += std::to_string(first) + ' ' + std::to_string(second) + ", ";
        return true;
    });
    EXPECT_EQ(taken, "1 2, 2 3, 3 1, ");
    // This is the second number of "3 1", the last pair taken, not the start of "1 12". The reads
    // that follow get both 1 and 12, so refusing a line must use up none of it.
    EXPECT_EQ(reader.number_text().view(), "1");
    ASSERT_EQ(reader.read(value), ReadStatus::Number);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(reader.read(value), ReadStatus::Number);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(reader.number_text().view(), "12");

    taken.clear();
    reader.read_plain_pairs([&](unsigned first, unsigned second) {
        taken += std::to_string(first) + ' ' + std::to_string(second) + ", ";
        // Returning false stops the taking after this pair but does not give the pair back: the
        // next read() yields the 1 of the following line, not the 2 again.
        return false;
    });
    EXPECT_EQ(taken, "2 3, ");
    EXPECT_EQ(reader.number_text().view(), "3");
    ASSERT_EQ(reader.read(value), ReadStatus::Number);
    EXPECT_EQ(value, 1);
}

// What the messages quote: each number as written, and the item that stopped the reading,
// shown here as "[number] [number] ... {item}". A plain line taken at once quotes its second
// number; its first is a single digit, shown by its value.
std::string quoted(const std::string& bytes, std::size_t refill_size, Reading reading) {
    const auto file = file_holding(bytes);
    IntReader reader(file.get(), refill_size);
    std::string seen;
    std::int32_t value = 0;
    for (;;) {
        bool taken = true;
        // The callback returns false, so each call takes one pair at most and the text of its
        // second number can be fetched before another pair replaces it. The loop goes on until a
        // call takes nothing, then leaves the next number to read().
        while (reading == Reading::PlainLines && taken) {
            taken = false;
            reader.read_plain_pairs([&](unsigned first, unsigned) {
                seen += "[" + std::to_string(first) + "] ";
                taken = true;
                return false;
            });
            if (taken) seen += "[" + std::string(reader.number_text().view()) + "] ";
        }
        const ReadStatus status = reader.read(value);
        if (status != ReadStatus::Number) {
            // Only NotNumber has an item to quote. After End the text simply stops, which is why
            // such rows expect a trailing space.
            if (status == ReadStatus::NotNumber) {
                seen += "{" + std::string(reader.take_item().view()) + "}";
            }
            return seen;
        }
        seen += "[" + std::string(reader.number_text().view()) + "] ";
    }
}

TEST(IntReader, QuotesTheTextAsWritten) {
    // The text is checked apart from the value: 99999999999 is quoted with all its digits although
    // its value saturates. Quotes stop at 30 bytes, so 40 nines give 30 and a word of 50 letters
    // gives 30. The expected text is a std::string because one quoted item begins with NUL bytes.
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
        {"plain lines and numbers around them", "1 2\n2 3\r\n3 1\n01 4\n1 2\n1 2\n3 10\n",
         "[1] [2] [2] [3] [3] [1] [01] [4] [1] [2] [1] [2] [3] [10] "},
        {"locations 0 and 4 to 9 after plain lines", "1 2\n2 3\n1 4\n0 9\n1 2\n",
         "[1] [2] [2] [3] [1] [4] [0] [9] [1] [2] "},
        {"a word after plain lines", "1 2\n2 3\n3 1\nx3 1\n1 2\n", "[1] [2] [2] [3] [3] [1] {x3}"},
    };
    for (const Reading reading : READINGS) {
        // With small refills a quoted text has to be gathered from several buffers: at 3 bytes
        // each, the eleven digits of 99999999999 are spread over four.
        for (const std::size_t refill_size :
             {READ_BUFFER_SIZE, std::size_t{1}, std::size_t{3}, std::size_t{11}}) {
            for (const auto& row : rows) {
                SCOPED_TRACE(std::string(row.name) + ", refills of " + std::to_string(refill_size) +
                             ", " + reading_name(reading));
                EXPECT_EQ(quoted(row.bytes, refill_size, reading), row.expected);
            }
        }
    }
}

// A failed read taken for the end would make a file cut short look complete. read_all() also reads
// once more here, so the error has to be reported again.
TEST(IntReader, ReadErrorIsNeverTheEnd) {
    const auto file = testing::unreadable_file();
    EXPECT_EQ(read_all(file.get()), "Error");
}

TEST(IntReader, LeavesTheValueAloneWithoutANumber) {
    const auto file = file_holding("x");
    IntReader reader(file.get());
    // A value that "x" could not produce, and not the usual 0, so a reader that clears its output
    // before finding a digit is caught.
    std::int32_t value = 77;
    EXPECT_EQ(reader.read(value), ReadStatus::NotNumber);
    EXPECT_EQ(value, 77);
}

}  // namespace
}  // namespace tarvolt

// The integer reader against the plain reading of the same bytes: the same numbers, then the
// same final status, which later reads repeat; read one by one, and with plain lines taken at
// once wherever read_plain_pairs() finds them.

#include <cstdint>
#include <string>
#include <vector>

#include "checker/int_reader.h"
#include "fuzz/fuzz_io.h"
#include "tests/reference_judge.h"

namespace {

std::string describe(tarvolt::reference::Token::Kind kind) {
    switch (kind) {
    case tarvolt::reference::Token::Number:
        return "Number";
    case tarvolt::reference::Token::End:
        return "End";
    case tarvolt::reference::Token::NotNumber:
        return "NotNumber";
    }
    return "?";
}

std::string describe(tarvolt::ReadStatus status) {
    switch (status) {
    case tarvolt::ReadStatus::Number:
        return "Number";
    case tarvolt::ReadStatus::End:
        return "End";
    case tarvolt::ReadStatus::NotNumber:
        return "NotNumber";
    case tarvolt::ReadStatus::Error:
        return "Error";
    }
    return "?";
}

void expect_tokens(std::FILE* file, std::size_t refill_size, bool plain_lines,
                   const std::vector<tarvolt::reference::Token>& expected) {
    using namespace tarvolt;
    IntReader reader(file, refill_size);
    std::size_t next = 0;
    const auto expect_number = [&](std::int32_t value) {
        if (next >= expected.size() || expected[next].kind != reference::Token::Number) {
            fuzz::fail("status differs",
                       next < expected.size() ? describe(expected[next].kind) : "nothing",
                       "Number");
        }
        if (value != expected[next].value) {
            fuzz::fail("value differs", std::to_string(expected[next].value),
                       std::to_string(value));
        }
        ++next;
    };
    while (next < expected.size()) {
        if (plain_lines) {
            reader.read_plain_pairs([&](unsigned first, unsigned second) {
                expect_number(static_cast<std::int32_t>(first));
                expect_number(static_cast<std::int32_t>(second));
                return true;
            });
            if (next == expected.size()) break;
        }
        std::int32_t value = 0;
        const ReadStatus status = reader.read(value);
        if (describe(status) != describe(expected[next].kind)) {
            fuzz::fail("status differs", describe(expected[next].kind), describe(status));
        }
        if (status == ReadStatus::Number) {
            expect_number(value);
        } else {
            ++next;
        }
    }
    std::int32_t value = 0;
    if (expected.back().kind == reference::Token::End && reader.read(value) != ReadStatus::End) {
        fuzz::fail("the end is not sticky", "End", "another status");
    }
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvolt;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto expected = reference::tokens(bytes);
    for (const bool plain_lines : {false, true}) {
        expect_tokens(fuzz::file_of(data, size), READ_BUFFER_SIZE, plain_lines, expected);
        // Again with refills every few bytes, at a size the first byte chooses.
        if (size > 0) {
            expect_tokens(fuzz::file_of(data, size), 1 + data[0] % 16, plain_lines, expected);
        }
    }
    return 0;
}

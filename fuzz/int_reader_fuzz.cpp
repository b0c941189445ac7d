// The integer reader against the plain reading of the same bytes: the same numbers, then the
// same final status, which later reads repeat.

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

void expect_tokens(std::FILE* file, std::size_t refill_size,
                   const std::vector<tarvolt::reference::Token>& expected) {
    using namespace tarvolt;
    IntReader reader(file, refill_size);
    for (const reference::Token& token : expected) {
        std::int32_t value = 0;
        const ReadStatus status = reader.read(value);
        if (describe(status) != describe(token.kind)) {
            fuzz::fail("status differs", describe(token.kind), describe(status));
        }
        if (status == ReadStatus::Number && value != token.value) {
            fuzz::fail("value differs", std::to_string(token.value), std::to_string(value));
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
    expect_tokens(fuzz::file_of(data, size), READ_BUFFER_SIZE, expected);
    // Again with refills every few bytes, at a size the first byte chooses.
    if (size > 0) expect_tokens(fuzz::file_of(data, size), 1 + data[0] % 8, expected);
    return 0;
}

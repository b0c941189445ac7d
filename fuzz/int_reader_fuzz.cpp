// The integer reader against the plain reading of the same bytes: the same numbers, then the
// same final status, which later reads repeat.

#include <cstdint>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvolt;
    const auto expected =
        reference::tokens(std::string_view(reinterpret_cast<const char*>(data), size));

    std::FILE* file = fuzz::file_of(data, size);
    IntReader reader(file);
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
    return 0;
}

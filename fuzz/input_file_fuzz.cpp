// The input-file check against the plain reading: the same single message, or none on a pass.

#include <cstdint>
#include <string>

#include "checker/problem.h"
#include "fuzz/fuzz_io.h"
#include "tests/reference_judge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvolt;
    reference::Instance instance;
    const std::string expected = reference::judge_input(
        std::string_view(reinterpret_cast<const char*>(data), size), instance);

    std::FILE* file = fuzz::file_of(data, size);
    problem = Problem{};
    bool passed = false;
    const std::string printed =
        fuzz::printed_by([&] { passed = read_problem(file) && validate_problem(); });
    std::fclose(file);

    if (printed != expected) fuzz::fail("verdict differs", expected, printed);
    if (passed != expected.empty()) fuzz::fail("pass flag differs", expected, printed);
    return 0;
}

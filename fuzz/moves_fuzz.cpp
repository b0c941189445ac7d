// The move check on a fixed instance against the plain replay: the same single message, and a
// file is accepted only if replaying it by the walk of the load rule solves the puzzle.

#include <cstdint>
#include <string>

#include "checker/moves.h"
#include "checker/problem.h"
#include "fuzz/fuzz_io.h"
#include "tests/reference_judge.h"

namespace {

// Four slices whose strengths are just enough for the starting stack, so that many moves are
// refused and a solution must be found with care.
constexpr std::string_view INSTANCE = "4\n1 9\n2 1\n3 3\n4 6\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvolt;
    static const reference::Instance instance = [] {
        reference::Instance read;
        if (!reference::judge_input(INSTANCE, read).empty()) std::abort();
        std::FILE* file = fmemopen(const_cast<char*>(INSTANCE.data()), INSTANCE.size(), "r");
        if (!read_problem(file) || !validate_problem()) std::abort();
        std::fclose(file);
        return read;
    }();

    const std::string expected = reference::judge_moves(
        instance, std::string_view(reinterpret_cast<const char*>(data), size));

    std::FILE* file = fuzz::file_of(data, size);
    std::int32_t move_count = 0;
    bool passed = false;
    const std::string printed = fuzz::printed_by([&] { passed = check_moves(file, move_count); });
    std::fclose(file);

    const std::string verdict = passed ? printed + "pass " + std::to_string(move_count) : printed;
    if (verdict != expected) fuzz::fail("verdict differs", expected, verdict);
    return 0;
}

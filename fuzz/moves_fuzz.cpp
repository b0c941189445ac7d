// The move check on a fixed instance against the plain replay: the same single message, and a
// file is accepted only if replaying it by the walk of the load rule solves the puzzle. And the
// words of the verdict, quoted texts included, are those of the same bytes read one by one.

#include <cstdint>
#include <string>

#include "checker/explain.h"
#include "checker/moves.h"
#include "checker/problem.h"
#include "fuzz/fuzz_io.h"
#include "tests/reference_judge.h"

namespace {

// Four slices whose strengths are just enough for the starting stack, so that many moves are
// refused and a solution must be found with care.
constexpr std::string_view INSTANCE = "4\n1 9\n2 1\n3 3\n4 6\n";

// Everything judge_moves() found, in words: the verdict, the reason with its quoted texts, and
// where the slices stood.
std::string judged_in_words(std::string_view bytes) {
    std::FILE* file =
        tarvolt::fuzz::file_of(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const tarvolt::MoveCheck check = tarvolt::judge_moves(tarvolt::Source::stream(file));
    std::fclose(file);
    return tarvolt::verdict_text(check) + "\n" + tarvolt::explain(check);
}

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

    // Every "\n" doubled: white space added to white space changes no number, item or quoted
    // text, but leaves no line plain, so all of it is read one by one.
    std::string doubled;
    for (std::size_t i = 0; i < size; ++i) {
        doubled += static_cast<char>(data[i]);
        if (data[i] == '\n') doubled += '\n';
    }
    const std::string words =
        judged_in_words(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string one_by_one = judged_in_words(doubled);
    if (words != one_by_one) fuzz::fail("words differ", one_by_one, words);
    return 0;
}

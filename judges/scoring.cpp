/*
 * Measures accepted moves against the answer file's solution and words the result. The answer is
 * judged like any other moves, against the instance already loaded, so the instance must be loaded
 * before it. The two number formats share one helper that strips zeros and differ in how many
 * decimals they ask for and in what they do with a bare point.
 */
#include "judges/scoring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checker/moves.h"
#include "judges/front_end.h"

namespace tarvolt {

namespace {

// "%.*f" of `value`, with the zeros at the end of its fraction taken off.
std::string fixed_without_trailing_zeros(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown = text;
    // With no decimals there is no point, and the zeros at the end belong to the number itself.
    if (shown.find('.') == std::string::npos) return shown;
    while (shown.back() == '0') shown.pop_back();
    return shown;
}

std::string moves_count(std::int32_t count) {
    return std::to_string(count) + (count == 1 ? " move" : " moves");
}

}  // namespace

bool load_answer(const char* path, std::int32_t& answer_moves, std::string& trouble) {
    const std::string name = std::string("the answer file ") + path;
    const MoveCheck check = judge_moves(Source::named(path));
    switch (check.fault) {
    case MoveFault::None:
        answer_moves = check.moves_made;
        return true;
    case MoveFault::NoFile:
    case MoveFault::Unreadable:
        trouble = trouble_sentence(name, check.file);
        return false;
    case MoveFault::TooManyMoves:
    case MoveFault::NotAPair:
    case MoveFault::BadLocation:
    case MoveFault::Refused:
    case MoveFault::NotAllMoved:
    case MoveFault::OutOfOrder:
        break;
    }
    trouble = "the answer file is not an accepted solution. " + explained(check, name);
    return false;
}

double score_value(const Score& score) {
    // Also keeps zero moves away from the division.
    if (score.moves <= score.answer_moves) return 1.0;
    // Divided as doubles, since integers would give 0: R = 3 and M = 4 score 0.75.
    return static_cast<double>(score.answer_moves) / static_cast<double>(score.moves);
}

std::string points_text(double value) {
    std::string shown = fixed_without_trailing_zeros(value, 10);
    // The stripping stops at the point, so 1 arrives here as "1." and leaves as "1.0".
    if (shown.back() == '.') shown += '0';
    return shown;
}

std::string score_file_text(double value) {
    // The exponent that "%e" finds, after its own rounding to 10 digits, says how many of them
    // stand after the point.
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.9e", value);
    const long exponent = std::strtol(std::strchr(scientific, 'e') + 1, nullptr, 10);
    // One third has exponent -1 and gets 10 decimals, 0.3333333333; 0.99999999999 rounds up to
    // exponent 0, gets 9 and ends as "1".
    const int decimals = exponent >= 9 ? 0 : static_cast<int>(9 - exponent);
    std::string shown = fixed_without_trailing_zeros(value, decimals);
    if (shown.back() == '.') shown.pop_back();
    return shown;
}

std::string scored_text(const Score& score) {
    char success[MESSAGE_CAPACITY];
    format_success(score.moves, success);
    const std::string text = std::string(success) + "\n";
    if (score.moves < score.answer_moves) {
        return text + "That beats the answer file's solution of " +
               moves_count(score.answer_moves) + " by " +
               moves_count(score.answer_moves - score.moves) + ".";
    }
    // Reached on a tie as well as when the answer is shorter.
    return text + "The answer file's solution has " + moves_count(score.answer_moves) + ".";
}

}  // namespace tarvolt

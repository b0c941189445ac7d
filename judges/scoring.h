#pragma once

// Scoring by the number of moves, for judges who run the puzzle as an optimisation problem: the
// answer file holds the setter's solution of R moves, and an accepted output of M moves scores
// min(1, R/M). Every front end that scores takes the answer, the score and its words from here.

#include <cstdint>
#include <string>

namespace tarvolt {

/// What a front end makes of accepted moves: a pass, or a score by their number.
enum class Task { Check, Score };

/// Judges the answer file at `path` as a solution of the instance loaded, as the team's moves are
/// judged. On acceptance returns true with its number of moves in `answer_moves`. Otherwise
/// there is nothing to measure by, which is the judge's side's fault: returns false with a
/// sentence for the judge in `trouble` (the file cannot be opened or read, or the moves it holds
/// and why they are refused, a line each).
bool load_answer(const char* path, std::int32_t& answer_moves, std::string& trouble);

/// Accepted moves measured against the answer's.
struct Score {
    std::int32_t answer_moves = 0;  ///< R
    std::int32_t moves = 0;         ///< M
};

/// min(1, R/M).
double score_value(const Score& score);

/// The score as testlib prints points: "%.10f" with its trailing zeros taken off, but one digit
/// kept after the point ("1.0", "0.5", "0.3333333333").
std::string points_text(double value);

/// The score with at most 10 significant digits and no exponent, "1" for full marks, as a score
/// file of the ICPC kind holds it.
std::string score_file_text(double value);

/// The checker's success sentence, then how the moves compare with the answer's, a line each:
/// the answer's count, or by how many moves the team beat it, for the setter to improve it.
std::string scored_text(const Score& score);

}  // namespace tarvolt

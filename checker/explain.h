#pragma once

// What the programs beside the console say about a verdict: the checker's own sentence, then
// why, in plain ASCII words. The console program says none of this.

#include <cstddef>
#include <string>
#include <string_view>

#include "checker/moves.h"
#include "checker/problem.h"

namespace tarvolt {

/// The checker's sentence for the verdict: the fault's, or the success line's for a pass.
std::string verdict_text(const InputCheck& check);
std::string verdict_text(const MoveCheck& check);

/// Why an instance file could not be judged, in one sentence that names it as `shown_name`; ""
/// unless it could not be opened, as every other fault says all in its own sentence.
std::string reason(const InputCheck& check, std::string_view shown_name);

/// Why the moves were refused, in one sentence; "" for a pass. A file that cannot be opened is
/// named as `shown_name`.
std::string reason(const MoveCheck& check, std::string_view shown_name = "the moves file");

/// Why the load rule refused a move, in one sentence, as reason() words a refused move.
std::string refusal_sentence(const Refusal& refusal);

/// Where every slice stood when the check ended, top to bottom, in one sentence.
std::string describe_locations(const StackState& state);

/// The reason, then where the slices stood: a line each; "" for a pass. Only the reason for
/// moves that could not be read.
std::string explain(const MoveCheck& check, std::string_view shown_name = "the moves file");

/// The most characters of a file's name that a message or a page shows, through printable().
inline constexpr std::size_t SHOWN_NAME_LIMIT = 200;

/// Up to `limit` characters that show `text` in printable ASCII: anything else, and the
/// backslash and double quote, as \xHH. An escape is never cut in two.
std::string printable(std::string_view text, std::size_t limit);

}  // namespace tarvolt

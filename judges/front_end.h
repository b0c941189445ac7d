#pragma once

// What the judge front ends share beyond the core: one loading of the instance, one judging
// of a moves file, one sorting of the verdicts and one wording of them, which each front end
// frames the way its judge system expects.

#include <string>

#include "checker/help_asked.h"
#include "checker/moves.h"

namespace tarvolt {

/// Loads the instance at `path` into `problem` as the console does. On a fault returns false
/// with a sentence for the judge in `trouble`: the file cannot be opened, or the check it
/// fails.
bool load_instance(const char* path, std::string& trouble);

/// How the judge systems sort a verdict.
enum class Verdict {
    Accepted,
    WrongAnswer,
    PresentationError,  ///< no moves file, or items that are not pairs of integers
    JudgeError,         ///< the moves could not be read: no fault of the solver's
};
Verdict verdict_of(const MoveCheck& check);

/// The checker's sentence for the verdict, then why and where the slices stood, a line each.
/// A moves file that cannot be opened is named, as `moves_name`.
std::string explained(const MoveCheck& check, const std::string& moves_name);

/// The lines of `text` joined with spaces, for channels of one line.
std::string one_line(std::string text);

}  // namespace tarvolt

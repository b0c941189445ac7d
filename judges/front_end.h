#pragma once

// What the judge front ends share beyond the core: one loading of the instance, one judging
// of a moves file, one sorting of the verdicts and one wording of them, which each front end
// frames the way its judge system expects.

#include <string>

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

/// Whether a person asked for help: "--help" or "-h" as the first argument, where a judge
/// system always puts a file. The front end then prints its usage on standard output, reads
/// nothing, and exits as its protocol has it exit for wrong arguments.
bool asked_for_help(int argc, char** argv);

/// The lines of `text` joined with spaces, for channels of one line.
std::string one_line(std::string text);

}  // namespace tarvolt

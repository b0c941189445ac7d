#include "judges/front_end.h"

#include "checker/explain.h"
#include "checker/problem.h"

namespace tarvolt {

namespace {

// Whether a file that could not be opened is the solver's to answer for: only when there is
// nothing by its name. One that is there but cannot be read is the judge's side's fault.
bool solver_missed(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::None:
    case OpenFailure::NotFound:
        return true;
    case OpenFailure::Folder:
    case OpenFailure::NoPermission:
    case OpenFailure::OtherError:
        return false;
    }
    return false;
}

}  // namespace

bool load_instance(const char* path, std::string& trouble) {
    const InputCheck check = judge_instance(Source::named(path));
    switch (check.fault) {
    case InputFault::None:
        return true;
    case InputFault::NoFile:
        trouble = trouble_sentence(std::string("the instance file ") + path, check.file);
        return false;
    case InputFault::Unreadable:
    case InputFault::SliceCount:
    case InputFault::NotInteger:
    case InputFault::TooFewPairs:
    case InputFault::TooManyPairs:
    case InputFault::WeightRange:
    case InputFault::StrengthRange:
    case InputFault::TooWeak:
        break;
    }
    trouble = "the instance file fails its checks. " + verdict_text(check);
    return false;
}

Verdict verdict_of(const MoveCheck& check) {
    switch (check.fault) {
    case MoveFault::None:
        return Verdict::Accepted;
    case MoveFault::NoFile:
        return solver_missed(check.file.opening) ? Verdict::PresentationError : Verdict::JudgeError;
    case MoveFault::Unreadable:
        return Verdict::JudgeError;
    case MoveFault::NotAPair:
        return Verdict::PresentationError;
    case MoveFault::TooManyMoves:
    case MoveFault::BadLocation:
    case MoveFault::Refused:
    case MoveFault::NotAllMoved:
    case MoveFault::OutOfOrder:
        return Verdict::WrongAnswer;
    }
    return Verdict::JudgeError;
}

std::string explained(const MoveCheck& check, const std::string& moves_name) {
    const std::string verdict = verdict_text(check);
    if (check.fault == MoveFault::None) return verdict;
    // The judge system knows the file by its name; the core only knows why it failed.
    return verdict + "\n" + explain(check, moves_name);
}

std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

}  // namespace tarvolt

#include "judges/front_end.h"

#include "checker/explain.h"
#include "checker/problem.h"

namespace tarvolt {

bool load_instance(const char* path, std::string& trouble) {
    const InputCheck check = judge_instance_file(path);
    switch (check.fault) {
    case InputFault::None:
        return true;
    case InputFault::NoFile:
        trouble = std::string("cannot open the instance file ") + path + ".";
        return false;
    default:
        trouble = "the instance file fails its checks. " + verdict_text(check);
        return false;
    }
}

Verdict verdict_of(const MoveCheck& check) {
    switch (check.fault) {
    case MoveFault::None:
        return Verdict::Accepted;
    case MoveFault::Unreadable:
        return Verdict::JudgeError;
    case MoveFault::NoFile:
    case MoveFault::NotAPair:
        return Verdict::PresentationError;
    default:
        return Verdict::WrongAnswer;
    }
}

std::string explained(const MoveCheck& check, const std::string& moves_name) {
    const std::string verdict = verdict_text(check);
    switch (check.fault) {
    case MoveFault::None:
        return verdict;
    case MoveFault::NoFile:
        // The judge system knows the file by its name; the core only knows it is missing.
        return verdict + "\nCannot open " + moves_name + ".";
    default:
        return verdict + "\n" + explain(check);
    }
}

std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

}  // namespace tarvolt

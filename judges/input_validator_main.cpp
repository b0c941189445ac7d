// An input validator for judge systems of the ICPC kind (Kattis problem packages, DOMjudge):
//
//   tarvolt-input-validator [flags] < instance.in
//
// It reads the instance the way the console program reads an input file and makes the same
// checks in the same order. Exit status 42 accepts the instance, 43 rejects it with the
// console's sentence for the fault on standard error. Standard output stays empty; the flags
// that judge systems pass are ignored.

#include <cstdio>

#include "checker/explain.h"
#include "checker/help_asked.h"
#include "checker/problem.h"

namespace {

constexpr int ACCEPTED = 42;
constexpr int REJECTED = 43;
// Anything else is a fault of the validator to the judge systems.
constexpr int NOT_VALIDATED = 1;

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvolt;
    // A judge passes flags, never a first argument of --help: that is a person asking.
    if (asked_for_help(argc, argv)) {
        std::fputs(
            "usage: tarvolt-input-validator [flags] < instance.in\n"
            "Checks the instance on standard input as tarvolt-checker checks an input\n"
            "file: exit status 42 if it passes, 43 with why on standard error if not.\n",
            stdout);
        return NOT_VALIDATED;
    }
    const InputCheck check = judge_instance(Source::standard_input());
    if (check.fault == InputFault::None) return ACCEPTED;
    std::fprintf(stderr, "%s\n", verdict_text(check).c_str());
    return REJECTED;
}

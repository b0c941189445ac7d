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
#include "checker/problem.h"

namespace {

constexpr int ACCEPTED = 42;
constexpr int REJECTED = 43;

}  // namespace

int main() {
    using namespace tarvolt;
    const InputCheck check = judge_instance(stdin);
    if (check.fault == InputFault::None) return ACCEPTED;
    std::fprintf(stderr, "%s\n", verdict_text(check).c_str());
    return REJECTED;
}

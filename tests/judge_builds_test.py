#!/usr/bin/env python3
"""Each single source built as judge systems build it, then run on one accepted and one rejected
case.

Usage: judge_builds_test.py SOURCE...
Every SOURCE (tarvolt-validator.cpp, tarvolt-testlib-checker.cpp, tarvolt-testlib-scorer.cpp,
tarvolt-cms-checker.cpp, tarvolt-cms-scorer.cpp, tarvolt-input-validator.cpp) is compiled with
each command line of the table below that builds its kind, which must print nothing at all: no
warning, no error. A line whose compiler is not installed is skipped, saying so. The testlib
programs built with -DCMS speak CMS's protocol, and with -DEJUDGE ejudge's exit statuses.
"""

import concurrent.futures
import os
import shlex
import shutil
import tempfile

from checks import Skip, main, report, run, write

TESTLIB = ("tarvolt-testlib-checker", "tarvolt-testlib-scorer")

# Label, command line, and the programs it builds (None for every one).
COMMAND_LINES = [
    ("g++ 12's default (gnu++17)", "g++ -O2 FILE", None),
    ("a strict C++17 host", "g++ -O2 -std=c++17 -Wall -Wextra -Werror FILE", None),
    ("CMS's build of managers", "g++ -x c++ -O2 -static FILE", None),
    ("CMS's import of Polygon checkers", "g++ -x c++ -O2 -static -DCMS FILE", TESTLIB),
    ("ejudge's build of testlib checkers", "g++ -O2 -DEJUDGE FILE", TESTLIB),
    ("DOMjudge's build of a lone source", "g++ -Wall -O2 -std=gnu++20 FILE", None),
    ("Kattis problemtools", "g++ -g -O2 -std=gnu++23 -static FILE", None),
    ("clang", "clang++ -O2 -std=c++17 -Wall -Wextra -Werror FILE", None),
]

TWO = b"2\n1 1\n1 1\n"
SOLVED = b"1 2\n1 3\n2 3\n"
LONGER = b"1 2\n2 1\n" + SOLVED  # scores 3/5 against SOLVED as the answer
REFUSED = b"2 1\n"


# How each program is called on moves (or an instance), and what says it accepted them.
def validator(program, folder, moves):
    os.makedirs(os.path.join(folder, "feedback"), exist_ok=True)
    return run([program, "instance.in", "answer.ans", "feedback"], folder, moves).returncode


def testlib_checker(program, folder, moves):
    write(folder, "moves.out", moves)
    return run([program, "instance.in", "moves.out", "answer.ans"], folder).returncode


def testlib_scorer(program, folder, moves):
    write(folder, "moves.out", moves)
    result = run([program, "instance.in", "moves.out", "answer.ans"], folder)
    return result.returncode, result.stderr.split(b" ")[:2]


def cms_checker(program, folder, moves):
    write(folder, "moves.out", moves)
    result = run([program, "instance.in", "answer.ans", "moves.out"], folder)
    return result.returncode, result.stdout


def input_validator(program, folder, instance):
    return run([program], folder, instance).returncode


CMS_CHECKER = (cms_checker, (SOLVED, (0, b"1.0\n")), (REFUSED, (0, b"0.0\n")))
CMS_SCORER = (cms_checker, (LONGER, (0, b"0.6\n")), (REFUSED, (0, b"0.0\n")))
PROTOCOLS = {
    "tarvolt-validator": (validator, (SOLVED, 42), (REFUSED, 43)),
    "tarvolt-testlib-checker": (testlib_checker, (SOLVED, 0), (REFUSED, 1)),
    "tarvolt-testlib-scorer": (testlib_scorer, (LONGER, (7, [b"points", b"0.6"])),
                               (REFUSED, (1, [b"wrong", b"answer"]))),
    "tarvolt-cms-checker": CMS_CHECKER,
    "tarvolt-cms-scorer": CMS_SCORER,
    "tarvolt-input-validator": (input_validator, (TWO, 42), (b"1\n1 1\n", 43)),
}
# What the defines of judge systems make of the testlib programs.
PROTOCOLS_UNDER = {
    "-DCMS": {"tarvolt-testlib-checker": CMS_CHECKER, "tarvolt-testlib-scorer": CMS_SCORER},
    "-DEJUDGE": {
        "tarvolt-testlib-checker": (testlib_checker, (SOLVED, 0), (REFUSED, 5)),
        "tarvolt-testlib-scorer": (testlib_scorer, (LONGER, (7, [b"points", b"0.6"])),
                                   (REFUSED, (5, [b"wrong", b"answer"]))),
    },
}


def build_and_run(source, line, folder):
    """Returns the problems found, none if the row passes."""
    program = os.path.splitext(os.path.basename(source))[0]
    command = [source if word == "FILE" else word for word in shlex.split(line)]
    call, accepted, rejected = PROTOCOLS[program]
    for define, protocols in PROTOCOLS_UNDER.items():
        if define in command:
            call, accepted, rejected = protocols[program]
    work = tempfile.mkdtemp(dir=folder)
    binary = os.path.join(work, program)
    built = run(command + ["-o", binary], timeout=600)
    if built.returncode != 0 or built.stdout or built.stderr:
        return [f"{line}: exit status {built.returncode}\n"
                + (built.stdout + built.stderr).decode(errors="replace")[:3000]]
    write(work, "instance.in", TWO)
    write(work, "answer.ans", SOLVED)
    problems = []
    for case, (given, expected) in (("accepted", accepted), ("rejected", rejected)):
        got = call(binary, work, given)
        if got != expected:
            problems.append(f"{case} case: got {got!r}, expected {expected!r}")
    return problems


def table(*sources):
    sources = [os.path.abspath(path) for path in sources]
    unknown = [s for s in sources if os.path.splitext(os.path.basename(s))[0] not in PROTOCOLS]
    if not sources or unknown:
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as folder, \
            concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        rows = []
        for label, line, builds in COMMAND_LINES:
            built = [s for s in sources
                     if builds is None or os.path.splitext(os.path.basename(s))[0] in builds]
            compiler = shlex.split(line)[0]
            if shutil.which(compiler) is None:
                rows += [(f"{os.path.basename(source)} with {label}",
                          Skip(f"{compiler} is not installed")) for source in built]
                continue
            for source in built:
                rows.append((f"{os.path.basename(source)} with {label}",
                             pool.submit(build_and_run, source, line, folder)))
        return report((name, outcome if isinstance(outcome, Skip) else outcome.result())
                      for name, outcome in rows)


if __name__ == "__main__":
    main(table)

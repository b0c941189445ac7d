#!/usr/bin/env python3
"""Bash completion: for each program, "--" completes to every long option its --help lists,
and a file name completes to the files there.

Usage: completion_test.py SCRIPT PROGRAM...
"""

import os
import shutil
import tempfile

from checks import Skip, help_options, main, run


COMPLETE = r'''
source "$1"
program=$2
shift 2
COMP_WORDS=("$program" "$@")
COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
_tarvolt
printf '%s\n' "${COMPREPLY[@]}"
'''


def completions(script, program, words, folder):
    result = run(["bash", "-c", COMPLETE, "bash", script, program] + words, folder)
    return set(result.stdout.decode().split())


def check_program(script, path, folder):
    program = os.path.basename(path)
    listed = help_options(path)
    offered = completions(script, program, ["--"], folder)
    problems = [f"{option} is not offered" for option in sorted(listed - offered)]
    if completions(script, program, ["puz"], folder) != {"puzzle.txt"}:
        problems.append("puz does not complete to puzzle.txt")
    return problems


# The words typed so far, as bash splits them, and what must be offered for the last.
WORDS = [
    ("tarvolt-check", ["--color", "=", "al"], {"always"}),
    ("tarvolt-check", ["--color", "="], {"auto", "always", "never"}),
    ("tarvolt-gen", ["--family", "t"], {"tight"}),
    ("tarvolt-gen", ["--slices", "2"], {"2", "20"}),
    ("tarvolt-validator", ["puzzle.txt", "a.ans", "feedback", "sc"], {"score", "score_multiplier"}),
    ("tarvolt-testlib-checker", ["--te"], {"--testset"}),
    ("tarvolt-solve", ["--sh"], {"--shortest"}),
]


def check_words(script, folder):
    return [f"{program} {' '.join(words)}: {sorted(got)}, not {sorted(wanted)}"
            for program, words, wanted in WORDS
            if (got := completions(script, program, words, folder)) != wanted]


def table(script, *programs):
    if not shutil.which("bash"):
        raise Skip("no bash")
    script = os.path.abspath(script)
    checks = []
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "puzzle.txt"), "w") as f:
            f.write("2\n1 1\n1 1\n")
        for path in programs:
            checks.append((f"{os.path.basename(path)}: its options and file names",
                           check_program(script, os.path.abspath(path), folder)))
        checks.append(("values after an option, and the validator's flags",
                       check_words(script, folder)))
    return checks


if __name__ == "__main__":
    main(table, range(2, 1000))

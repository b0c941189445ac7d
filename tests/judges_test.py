#!/usr/bin/env python3
"""The judge front ends, case by case: files, exit status, message.

Usage: judges_test.py VALIDATOR TESTLIB_CHECKER INPUT_VALIDATOR
VALIDATOR speaks the ICPC/Kattis/DOMjudge output-validator protocol; TESTLIB_CHECKER the
testlib checker protocol; INPUT_VALIDATOR is the instance check of the ICPC kind. Each row names its files, its expected exit status and its expected
message, compared byte for byte: judgemessage.txt for the validator, standard error (and the
report file, where one is named) for the checker.
"""

import os
import subprocess
import sys
import tempfile

TWO = b"2\n1 1\n1 1\n"            # two slices that may stack either way
WEAK_MIDDLE = b"3\n1 5\n1 1\n1 2\n"  # slice 2 bears only one slice
SOLVED = b"1 2\n1 3\n2 3\n"
START = b"Slices (1-indexed) from top to bottom: location 1: 1 2; location 2: empty; location 3: empty."
N_RANGE = b"Bad Input: Number of slices N must be between 2 and 20 inclusive."


def longest(total):
    """For TWO: a rotation of slice 1, back-and-forth moves, then the solution."""
    return b"1 2\n2 3\n3 1\n" + b"1 2\n2 1\n" * ((total - 6) // 2) + SOLVED


# The faults of the moves, with the message both front ends give after their verdict word.
MOVE_CASES = [
    ("accepted", TWO, SOLVED, None, b"You have moved the tarvolt in a valid way using 3 moves."),
    ("no moves", TWO, b"", "wrong",
     b"By the end of your moves, some slice(s) are not at the new location .\n"
     b"All slices must end at location 3.\n" + START),
    ("empty source", TWO, b"2 1\n", "wrong",
     b"Move #1 (1-indexed) is invalid.\nThere is no slice at location 2 to move.\n" + START),
    ("same location", TWO, b"1 1\n", "wrong",
     b"Move #1 (1-indexed) is invalid.\nA slice cannot be moved onto its own location.\n" + START),
    ("a deep slice refuses the load", WEAK_MIDDLE, b"1 3\n1 2\n3 2\n1 2\n", "wrong",
     b"Move #4 (1-indexed) is invalid.\n"
     b"Slice 2 (1-indexed) at location 2 would bear 2 against its strength of 1 if slice 3 were"
     b" put there.\n"
     b"Slices (1-indexed) from top to bottom: location 1: 3; location 2: 1 2; location 3: empty."),
    ("location out of range", TWO, b"1 2\n1 4\n", "wrong",
     b"Invalid stack index at move 2 (1-indexed).\nThe move reads 1 4; locations are numbered 1"
     b" to 3.\nSlices (1-indexed) from top to bottom: location 1: 2; location 2: 1; location 3:"
     b" empty."),
    ("out of order at location 3", TWO, b"1 3\n1 3\n", "wrong",
     b"By the end of your moves, the slices at the new location are not ordered in the same way"
     b" as the original location.\nLocation 3 must hold slice 1 on top down to slice 2 at the"
     b" bottom.\nSlices (1-indexed) from top to bottom: location 1: empty; location 2: empty;"
     b" location 3: 2 1."),
    ("move limit", TWO, longest(3_000_000) + b"1 3\n", "wrong",
     b"Number of moves must not exceed 3,000,000.\nThe moves go on past the 3,000,000th.\n"
     b"Slices (1-indexed) from top to bottom: location 1: empty; location 2: empty; location 3:"
     b" 1 2."),
    ("a word for a location", TWO, b"1 2\nx3 1\n", "format",
     b"Move #2 (1-indexed) is not a pair of integers.\n"
     b"Found \"x3\" where a location number should be.\n"
     b"Slices (1-indexed) from top to bottom: location 1: 2; location 2: 1; location 3: empty."),
    ("unprintable and long text, escaped and cut", TWO, b"1 \x01\x7f" + b"y" * 100, "format",
     b"Move #1 (1-indexed) is not a pair of integers.\n"
     b"Found \"\\x01\\x7fyyyyyyyyyyyyyyyyyyyyyy\" where a location number should be.\n" + START),
    ("a lone sign", TWO, b"1 +\n", "format",
     b"Move #1 (1-indexed) is not a pair of integers.\n"
     b"Found \"+\" where a location number should be.\n" + START),
    ("the file ends inside a pair", TWO, b"1 2\n1", "format",
     b"Move #2 (1-indexed) is not a pair of integers.\nThe file ends before the pair is"
     b" complete.\nSlices (1-indexed) from top to bottom: location 1: 2; location 2: 1;"
     b" location 3: empty."),
]


def run(command, folder, stdin=b""):
    result = subprocess.run(command, cwd=folder, input=stdin, capture_output=True, timeout=120)
    return result.returncode, result.stdout, result.stderr


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(folder, name, content):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def validator_cases(validator):
    status_of = {None: 42, "wrong": 43, "format": 43}
    for name, instance, moves, kind, message in MOVE_CASES:
        yield name, instance, moves, status_of[kind], message + b"\n", "feedback"
    yield ("trailing separator on the feedback folder", TWO, SOLVED, 42,
           b"You have moved the tarvolt in a valid way using 3 moves.\n", "feedback/")
    yield ("instance fails its checks", b"1\n1 1\n", SOLVED, 1,
           b"Judge error: the instance file fails its checks. " + N_RANGE + b"\n", "feedback")
    yield ("instance missing", None, SOLVED, 1,
           b"Judge error: cannot open the instance file instance.in.\n", "feedback")


def check_validator(validator):
    failures = []
    for name, instance, moves, status, message, feedback in validator_cases(validator):
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "feedback"))
            if instance is not None:
                write(folder, "instance.in", instance)
            write(folder, "answer.ans", b"")
            code, out, err = run([validator, "instance.in", "answer.ans", feedback, "extra"],
                                 folder, moves)
            problems = []
            if code != status:
                problems.append(f"exit status {code}, expected {status}")
            if out:
                problems.append(f"standard output {out[:200]!r}")
            got = read(os.path.join(folder, "feedback", "judgemessage.txt"))
            if got != message:
                problems.append(f"judgemessage\n    expected {message!r}\n    got      {got!r}")
            if os.path.exists(os.path.join(folder, "feedback", "score.txt")):
                problems.append("score.txt written")
            if problems:
                failures.append((f"validator: {name}", problems))
            else:
                print(f"PASS validator: {name}")
    with tempfile.TemporaryDirectory() as folder:
        code, out, _ = run([validator, "instance.in"], folder)
        if code in (0, 42, 43) or out:
            failures.append(("validator: too few arguments", [f"exit status {code}, output {out!r}"]))
        else:
            print("PASS validator: too few arguments")
    return failures


def checker_cases():
    word_of = {None: b"ok", "wrong": b"wrong answer", "format": b"wrong output format"}
    status_of = {None: 0, "wrong": 1, "format": 2}
    for name, instance, moves, kind, message in MOVE_CASES:
        text = b"3 moves" if kind is None else message.replace(b"\n", b" ")
        yield name, instance, moves, [], status_of[kind], word_of[kind] + b" " + text
    yield ("--testset and --group are skipped", TWO, SOLVED, ["--testset", "t1", "--group", "g"],
           0, b"ok 3 moves")
    yield ("no moves file", TWO, None, [], 2,
           b"wrong output format Output File Does Not Exist. Cannot open moves.out.")
    yield ("instance fails its checks", b"2\n1 1\n1 x\n", SOLVED, [], 3,
           b"FAIL the instance file fails its checks. Bad input: Strength of slice 2 (1-indexed)"
           b" is not an integer.")
    yield ("instance missing", None, SOLVED, [], 3, b"FAIL cannot open the instance file instance.in")


def check_checker(checker):
    failures = []
    for name, instance, moves, extra, status, line in checker_cases():
        for report in (False, True):
            with tempfile.TemporaryDirectory() as folder:
                if instance is not None:
                    write(folder, "instance.in", instance)
                if moves is not None:
                    write(folder, "moves.out", moves)
                command = [checker, "instance.in", "moves.out", "no-such-answer.ans"]
                command += (["report.txt"] if report else []) + extra
                code, out, err = run(command, folder)
                problems = []
                if code != status:
                    problems.append(f"exit status {code}, expected {status}")
                if err != line + b"\n":
                    problems.append(f"stderr\n    expected {line!r}\n    got      {err!r}")
                if report and read(os.path.join(folder, "report.txt")) != line + b"\n":
                    problems.append("the report file differs from standard error")
                label = f"checker: {name}" + (" (report file)" if report else "")
                if problems:
                    failures.append((label, problems))
                else:
                    print(f"PASS {label}")
    with tempfile.TemporaryDirectory() as folder:
        code, _, err = run([checker, "instance.in", "moves.out"], folder)
        if code != 3 or not err.startswith(b"FAIL usage"):
            failures.append(("checker: too few arguments", [f"exit status {code}, {err!r}"]))
        else:
            print("PASS checker: too few arguments")
    return failures


# Instances through the input validator: exit status and standard error.
INPUT_CASES = [
    ("a valid instance", TWO, 42, b""),
    ("flags are ignored", WEAK_MIDDLE, 42, b""),
    ("one slice", b"1\n1 1\n", 43, N_RANGE + b"\n"),
    ("empty", b"", 43, N_RANGE + b"\n"),
    ("a word for a strength", b"2\n1 1\n1 x\n", 43,
     b"Bad input: Strength of slice 2 (1-indexed) is not an integer.\n"),
    ("too few pairs", b"3\n1 5\n1 1\n", 43,
     b"Bad Input: Number of lines describing the slices is smaller than N.\n"),
    ("too many pairs", TWO + b"1 1\n", 43,
     b"Bad Input: Number of lines describing the slices is greater than N.\n"),
    ("weight out of range", b"2\n0 1\n1 1\n", 43,
     b"Bad input: Weight of slice 1 (1-indexed) must be between 1 and 100,000,000 inclusive.\n"),
    ("strength out of range", b"2\n1 1\n1 100000001\n", 43,
     b"Bad input: Strength of slice 2 (1-indexed) must be between 0 and 100,000,000 inclusive.\n"),
    ("a slice too weak for those above", b"3\n1 5\n1 0\n1 9\n", 43,
     b"Bad input: Strength of slice 2 (1-indexed) cannot hold the slices above it.\n"),
    ("the count is read before the pairs", b"21\n1 x\n", 43, N_RANGE + b"\n"),
]


def check_input_validator(input_validator):
    failures = []
    for name, instance, status, message in INPUT_CASES:
        with tempfile.TemporaryDirectory() as folder:
            flags = ["--some", "flag"] if name == "flags are ignored" else []
            code, out, err = run([input_validator] + flags, folder, instance)
            problems = []
            if code != status:
                problems.append(f"exit status {code}, expected {status}")
            if out:
                problems.append(f"standard output {out[:200]!r}")
            if err != message:
                problems.append(f"stderr\n    expected {message!r}\n    got      {err!r}")
            if problems:
                failures.append((f"input validator: {name}", problems))
            else:
                print(f"PASS input validator: {name}")
    return failures


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    validator, checker, input_validator = (os.path.abspath(path) for path in sys.argv[1:])
    failures = (check_validator(validator) + check_checker(checker)
                + check_input_validator(input_validator))
    for label, problems in failures:
        print(f"FAIL {label}")
        for problem in problems:
            print("  " + problem)
    total = sum(1 for _ in validator_cases(validator)) + 1 + 2 * sum(1 for _ in checker_cases()) + 1
    total += len(INPUT_CASES)
    print(f"{total - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

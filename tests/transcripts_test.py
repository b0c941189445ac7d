#!/usr/bin/env python3
"""End-to-end transcripts: the real checker, its standard input piped, its output compared
byte for byte.

Usage: transcripts_test.py PROGRAM VERSION [LAUNCHER ...]
Each case writes its files into a fresh folder, runs the program there with the case's
standard input and no terminal, and expects exactly the case's transcript on standard output,
nothing on standard error, and exit status 0; then the program's own arguments, --help and
--version (VERSION is what it must print) and one it refuses. A Windows program (PROGRAM ends in .exe, run
through a LAUNCHER such as wine) writes its output in text mode, so its lines end in CR LF.
"""

import os
import tempfile
from dataclasses import dataclass, field

from checks import ASK_INPUT, ASK_OUTPUT, CLOSING, Late, differences, main, run, write_files


def after_input(message: bytes) -> bytes:
    """A run that ends at the input file: no second prompt."""
    return ASK_INPUT + message + CLOSING


def after_output(message: bytes) -> bytes:
    """A run that reaches the output file's name."""
    return ASK_INPUT + ASK_OUTPUT + message + CLOSING


def verdict(message: bytes) -> bytes:
    """A run that opens the output file: an empty line, then the verdict."""
    return after_output(b"\n" + message)


@dataclass
class Case:
    name: str
    stdin: object  # bytes, or a Late pipe
    expected: bytes
    files: dict = field(default_factory=dict)


TWO = b"2\n1 1\n1 1\n"  # two slices that may stack either way
SOLVED = b"1 2\n1 3\n2 3\n"
STANDARD = {"in.txt": TWO, "out.txt": SOLVED}
NAMES = b"in.txt\nout.txt\n"


# Names that reach no file, though the system says more than that there is none: under a file
# (ENOTDIR), with a component longer than any, longer than any path (ENAMETOOLONG).
UNREACHABLE = [("under a file", "in.txt/x"), ("with a component of 300 bytes", "n" * 300),
               ("of 5000 characters", "n" * 5000)]


def long_solution(total: int) -> bytes:
    """For TWO: a rotation of slice 1, back-and-forth moves, then the solution."""
    pairs = (total - 6) // 2
    return b"1 2\n2 3\n3 1\n" + b"1 2\n2 1\n" * pairs + SOLVED


def twenty_slices_files():
    """Twenty slices that bear any stack, moved one by one to location 2 and back to 3."""
    problem = b"20\n" + b"5000000 100000000\n" * 20
    return {"in.txt": problem, "out.txt": b"1 2\n" * 20 + b"2 3\n" * 20}


def cases(windows: bool):
    deep = "d" * 200 + "/" + "e" * 200 + "/" + "f" * 150
    yield Case("accepted", NAMES,
               ASK_INPUT + ASK_OUTPUT + b"\nYou have moved the tarvolt in a valid way using 3 moves.\n"
               + b"\nPress any key to continue ...\n", STANDARD)
    yield Case("forty moves of twenty slices", NAMES,
               verdict(b"You have moved the tarvolt in a valid way using 40 moves.\n"), twenty_slices_files())
    yield Case("CR LF after the names", b"in.txt\r\nout.txt\r\n",
               verdict(b"You have moved the tarvolt in a valid way using 3 moves.\n"), STANDARD)
    yield Case("last name without a line end", b"in.txt\nout.txt",
               verdict(b"You have moved the tarvolt in a valid way using 3 moves.\n"), STANDARD)
    yield Case("names with spaces", b"my puzzle.txt\n solution .txt\n",
               verdict(b"You have moved the tarvolt in a valid way using 3 moves.\n"),
               {"my puzzle.txt": TWO, " solution .txt": SOLVED, "solution.txt": b""})
    yield Case("a name is never trimmed", b" in.txt\n",
               after_input(b"\nInput File Does Not Exist.\n"), STANDARD)
    yield Case("names longer than 500 characters",
               (deep + ".in\n" + deep + ".out\n").encode(),
               verdict(b"You have moved the tarvolt in a valid way using 3 moves.\n"),
               {deep + ".in": TWO, deep + ".out": SOLVED})
    yield Case("a NUL byte in a name", b"in.txt\0junk\nout.txt\n",
               after_input(b"\nInput File Does Not Exist.\n"), STANDARD)
    if not windows:
        yield Case("names on a pipe that does not block, coming late", Late(NAMES),
                   verdict(b"You have moved the tarvolt in a valid way using 3 moves.\n"), STANDARD)

    # The input file.
    yield Case("no such input file", b"missing.txt\nout.txt\n",
               after_input(b"\nInput File Does Not Exist.\n"), STANDARD)
    yield Case("empty input name", b"\nout.txt\n",
               after_input(b"\nInput File Does Not Exist.\n"), STANDARD)
    yield Case("no standard input at all", b"",
               after_input(b"\nInput File Does Not Exist.\n"), STANDARD)
    yield Case("input name is a folder", b".\nout.txt\n",
               after_input(b"\nInput File Does Not Exist.\n"), STANDARD)
    for what, name in UNREACHABLE:
        yield Case(f"input name {what}", name.encode() + b"\nout.txt\n",
                   after_input(b"\nInput File Does Not Exist.\n"), STANDARD)
    for name, text, message in [
        ("N = 1", b"1\n1 1\n", b"\nBad Input: Number of slices N must be between 2 and 20 inclusive.\n"),
        ("empty input file", b"", b"\nBad Input: Number of slices N must be between 2 and 20 inclusive.\n"),
        ("too many pairs", b"2\n1 1\n1 1\n1 1\n",
         b"\nBad Input: Number of lines describing the slices is greater than N.\n"),
        ("too few pairs", b"3\n1 1\n1 1\n",
         b"\nBad Input: Number of lines describing the slices is smaller than N.\n"),
        ("weight out of range", b"2\n1 1\n0 1\n",
         b"\nBad input: Weight of slice 2 (1-indexed) must be between 1 and 100,000,000 inclusive.\n"),
        ("strength out of range", b"2\n1 100000001\n1 1\n",
         b"\nBad input: Strength of slice 1 (1-indexed) must be between 0 and 100,000,000 inclusive.\n"),
        ("slice cannot hold the slices above", b"3\n1 1\n1 1\n1 1\n",
         b"\nBad input: Strength of slice 3 (1-indexed) cannot hold the slices above it.\n"),
        ("weight not an integer", b"2\n1 1\none 1\n",
         b"\nBad input: Weight of slice 2 (1-indexed) is not an integer.\n"),
        ("strength not an integer", b"2\n1 -\n1 1\n",
         b"\nBad input: Strength of slice 1 (1-indexed) is not an integer.\n"),
    ]:
        yield Case(name, NAMES, after_input(message), {"in.txt": text, "out.txt": SOLVED})
    if not windows and os.path.exists("/proc/self/mem"):
        yield Case("input file that cannot be read", b"/proc/self/mem\nout.txt\n",
                   after_input(b"\nBad Input: The input file could not be read.\n"), STANDARD)

    # The output file.
    yield Case("no such output file", b"in.txt\nmissing.txt\n",
               after_output(b"\nOutput File Does Not Exist.\n"), STANDARD)
    yield Case("empty output name", b"in.txt\n\n",
               after_output(b"\nOutput File Does Not Exist.\n"), STANDARD)
    yield Case("standard input ends after the first name", b"in.txt\n",
               after_output(b"\nOutput File Does Not Exist.\n"), STANDARD)
    yield Case("output name is a folder", b"in.txt\n.\n",
               after_output(b"\nOutput File Does Not Exist.\n"), STANDARD)
    for what, name in UNREACHABLE:
        yield Case(f"output name {what}", b"in.txt\n" + name.encode() + b"\n",
                   after_output(b"\nOutput File Does Not Exist.\n"), STANDARD)
    for name, moves, message in [
        ("empty output file", b"",
         b"By the end of your moves, some slice(s) are not at the new location .\n"),
        ("slices in the wrong order", b"1 3\n1 3\n",
         b"By the end of your moves, the slices at the new location are not ordered in the same"
         b" way as the original location.\n"),
        ("invalid move", b"1 2\n1 2\n1 2\n", b"Move #3 (1-indexed) is invalid.\n"),
        ("location out of range", b"1 2\n4 1\n", b"Invalid stack index at move 2 (1-indexed).\n"),
        ("not a pair of integers", b"1 2\n1 3\n2 3\n-\n",
         b"Move #4 (1-indexed) is not a pair of integers.\n"),
        ("exactly 3,000,000 moves", long_solution(3_000_000),
         b"You have moved the tarvolt in a valid way using 3000000 moves.\n"),
        ("3,000,001 moves", long_solution(3_000_000) + b"1 3\n",
         b"Number of moves must not exceed 3,000,000.\n"),
    ]:
        yield Case(name, NAMES, verdict(message), {"in.txt": TWO, "out.txt": moves})
    if not windows and os.path.exists("/proc/self/mem"):
        yield Case("output file that cannot be read", b"in.txt\n/proc/self/mem\n",
                   verdict(b"The output file could not be read.\n"), STANDARD)


def problems_of(case: Case, command, windows: bool) -> list:
    with tempfile.TemporaryDirectory() as folder:
        write_files(folder, case.files)
        result = run(command, folder, case.stdin, timeout=120, new_session=True)
    expected = case.expected.replace(b"\n", b"\r\n") if windows else case.expected
    return differences(result, status=0, stdout=expected, stderr=b"")


USAGE = b"Usage: tarvolt-checker\n"


def argument_problems(command, version: str, windows: bool):
    """--help and --version answer on standard output and ask nothing; any other argument is
    refused with the usage, before a prompt."""
    def lines(text: bytes) -> bytes:
        return text.replace(b"\n", b"\r\n") if windows else text

    for arguments, status, starts, stderr in [
        (["--help"], 0, USAGE + b"\n", b""),
        (["-h"], 0, USAGE + b"\n", b""),
        (["--version"], 0, b"tarvolt-checker " + version.encode() + b"\n", b""),
        (["-V"], 0, b"tarvolt-checker " + version.encode() + b"\n", b""),
        (["puzzle.txt"], 2, b"",
         b"tarvolt-checker: unexpected argument 'puzzle.txt'\n" + USAGE +
         b"Try 'tarvolt-checker --help' for more.\n"),
        (["--colour"], 2, b"",
         b"tarvolt-checker: unexpected argument '--colour'\n" + USAGE +
         b"Try 'tarvolt-checker --help' for more.\n"),
    ]:
        with tempfile.TemporaryDirectory() as folder:
            write_files(folder, STANDARD)
            result = run(command + arguments, folder, NAMES, timeout=120, new_session=True)
        problems = []
        if result.returncode != status:
            problems.append(f"exit status {result.returncode}, not {status}")
        if not result.stdout.startswith(lines(starts)) or (not starts and result.stdout):
            problems.append(f"stdout {result.stdout[:200]!r}")
        if b"Enter" in result.stdout:
            problems.append("it asked for a file name")
        if result.stderr != lines(stderr):
            problems.append(f"stderr {result.stderr!r}")
        yield " ".join(arguments), problems


def table(program, version, *launcher):
    program = os.path.abspath(program)
    command = list(launcher) + [program]
    windows = program.endswith(".exe")
    return [(case.name, lambda case=case: problems_of(case, command, windows))
            for case in cases(windows)] + list(argument_problems(command, version, windows))


if __name__ == "__main__":
    main(table, range(2, 1000))

#!/usr/bin/env python3
"""tarvolt-check, row by row: its options, its output and its exit status.

Usage: cli_test.py PROGRAM VERSION
Each row runs the program in a fresh folder holding the files below, with the row's arguments
and standard input, standard output a pipe and NO_COLOR unset, and compares standard output and
standard error byte for byte and the exit status. The colour checks give the program a
pseudo-terminal as its standard output instead.
"""

import os
import subprocess
import tempfile

from checks import CLOSED, FOLDER, Late, Terminal, differences, main, run, write_files

TWO = b"2\n1 1\n1 1\n"  # two slices that may stack either way
WEAK_MIDDLE = b"3\n1 5\n1 1\n1 2\n"  # slice 2 bears only one slice
FILES = {
    "two.txt": TWO,
    "weak.txt": WEAK_MIDDLE,
    "bad.txt": b"3\n1 1\n1 1\n1 1\n",
    "solved.txt": b"1 2\n1 3\n2 3\n",
    "solved-weak.txt": b"1 2\n1 3\n2 3\n1 2\n3 1\n3 2\n1 2\n2 3\n2 1\n3 1\n2 3\n1 2\n1 3\n2 3\n",
    "deep.txt": b"1 3\n1 2\n3 2\n1 2\n",
    "empty-source.txt": b"2 1\n",
    "wrong-order.txt": b"1 3\n1 3\n",
    "same-location.txt": b"1 1\n",
    "-q": b"1 2\n1 3\n2 3\n",
    "sub": FOLDER,
}
ACCEPTED_3 = b"You have moved the tarvolt in a valid way using 3 moves."
DEEP = (b"deep.txt: Move #4 (1-indexed) is invalid.\n"
        b"  Slice 2 (1-indexed) at location 2 would bear 2 against its strength of 1 if slice 3"
        b" were put there.\n"
        b"  Before move 4:\n"
        b"  location  slice  weight  load  strength\n"
        b"         1      3       1     0         2  <- moves to location 2\n"
        b"         2      1       1     0         5\n"
        b"                2       1     1         1  <- would bear 2\n"
        b"         3  empty\n")
EMPTY_SOURCE = (b"empty-source.txt: Move #1 (1-indexed) is invalid.\n"
                b"  There is no slice at location 2 to move.\n"
                b"  Before move 1:\n"
                b"  location  slice  weight  load  strength\n"
                b"         1      1       1     0         1\n"
                b"                2       1     1         1\n"
                b"         2  empty  <- no slice to move\n"
                b"         3  empty\n")
WRONG_ORDER = (b"wrong-order.txt: By the end of your moves, the slices at the new location are not"
               b" ordered in the same way as the original location.\n"
               b"  Location 3 must hold slice 1 on top down to slice 2 at the bottom.\n"
               b"  After the last move:\n"
               b"  location  slice  weight  load  strength\n"
               b"         1  empty\n"
               b"         2  empty\n"
               b"         3      2       1     0         1\n"
               b"                1       1     1         1\n")
# Names that reach no file, though the system says more than that there is none: under a file
# (ENOTDIR), with a component longer than any, longer than any path (ENAMETOOLONG).
UNREACHABLE = [("under a file", "solved.txt/x"), ("with a component of 300 bytes", "n" * 300),
               ("of 5000 characters", "n" * 5000)]
TRY_HELP = (b"Usage: tarvolt-check [options] INSTANCE MOVES...\n"
            b"Try 'tarvolt-check --help' for more.\n")


def rows(version):
    # name, arguments, standard input, exit status, standard output, standard error
    yield ("one accepted file", ["two.txt", "solved.txt"], b"", 0,
           b"solved.txt: " + ACCEPTED_3 + b"\n", b"")
    yield ("a longer accepted file", ["weak.txt", "solved-weak.txt"], b"", 0,
           b"solved-weak.txt: You have moved the tarvolt in a valid way using 14 moves.\n", b"")
    yield ("a slice deep in the destination refuses the load", ["weak.txt", "deep.txt"], b"", 1,
           DEEP, b"")
    yield ("a move from an empty location", ["two.txt", "empty-source.txt"], b"", 1,
           EMPTY_SOURCE, b"")
    yield ("the slices end out of order", ["two.txt", "wrong-order.txt"], b"", 1, WRONG_ORDER, b"")
    yield ("several files, then the count", ["two.txt", "solved.txt", "wrong-order.txt"], b"", 1,
           b"solved.txt: " + ACCEPTED_3 + b"\n" + WRONG_ORDER + b"2 files: 1 accepted, 1 rejected.\n",
           b"")
    yield ("every file accepted", ["two.txt", "solved.txt", "solved.txt"], b"", 0,
           b"solved.txt: " + ACCEPTED_3 + b"\n" + b"solved.txt: " + ACCEPTED_3 + b"\n"
           b"2 files: 2 accepted, 0 rejected.\n", b"")
    quiet = (b"solved.txt: " + ACCEPTED_3 + b"\n" + b"wrong-order.txt: By the end of your moves,"
             b" the slices at the new location are not ordered in the same way as the original"
             b" location.\n")
    for flag in ("--quiet", "-q"):
        yield (f"{flag}: only the verdict lines", [flag, "two.txt", "solved.txt", "wrong-order.txt"],
               b"", 1, quiet, b"")
    yield ("options after the files", ["two.txt", "solved.txt", "wrong-order.txt", "--quiet"], b"",
           1, quiet, b"")
    yield ("- reads the moves from standard input", ["-q", "two.txt", "-"], b"1 3\n1 3\n", 1,
           b"-: By the end of your moves, the slices at the new location are not ordered in the"
           b" same way as the original location.\n", b"")
    yield ("-- before a file named like an option", ["two.txt", "--", "-q"], b"", 0,
           b"-q: " + ACCEPTED_3 + b"\n", b"")
    yield ("a moves file that is missing",
           ["two.txt", "solved.txt", "missing.txt", "same-location.txt"],
           b"", 2,
           b"solved.txt: " + ACCEPTED_3 + b"\n"
           b"missing.txt: Output File Does Not Exist.\n"
           b"  Cannot open missing.txt: there is no such file.\n"
           b"same-location.txt: Move #1 (1-indexed) is invalid.\n"
           b"  A slice cannot be moved onto its own location.\n"
           b"  Before move 1:\n"
           b"  location  slice  weight  load  strength\n"
           b"         1      1       1     0         1  <- moves onto its own location\n"
           b"                2       1     1         1\n"
           b"         2  empty\n"
           b"         3  empty\n"
           b"3 files: 1 accepted, 1 rejected, 1 not read.\n", b"")
    for what, name in UNREACHABLE:
        yield (f"a moves file name {what}", ["two.txt", name], b"", 2,
               name.encode() + b": Output File Does Not Exist.\n  Cannot open " + name.encode()
               + b": there is no such file.\n", b"")
    yield ("a missing file outweighs a rejected one", ["-q", "two.txt", "wrong-order.txt", "."],
           b"", 2,
           b"wrong-order.txt: By the end of your moves, the slices at the new location are not"
           b" ordered in the same way as the original location.\n"
           b".: Output File Does Not Exist.\n", b"")
    if os.path.exists("/proc/self/mem"):
        yield ("a moves file that cannot be read", ["two.txt", "/proc/self/mem"], b"", 2,
               b"/proc/self/mem: The output file could not be read.\n"
               b"  A read error stopped the reading.\n", b"")
    yield ("moves from standard input, a pipe that does not block, coming late",
           ["two.txt", "-"], Late(FILES["solved.txt"]), 0, b"-: " + ACCEPTED_3 + b"\n", b"")
    # Closed, it is read as it was: no file opened before it is read in its place.
    yield ("moves from standard input, which is closed", ["two.txt", "solved.txt", "-"], CLOSED,
           2,
           b"solved.txt: " + ACCEPTED_3 + b"\n"
           b"-: The output file could not be read.\n  A read error stopped the reading.\n"
           b"2 files: 1 accepted, 0 rejected, 1 not read.\n", b"")
    yield ("a control character in a name is shown escaped", ["-q", "two.txt", "a\nb"], b"", 2,
           b"a\\x0ab: Output File Does Not Exist.\n", b"")

    # The instance, and wrong usage: nothing on standard output.
    yield ("a missing instance", ["missing.txt", "solved.txt"], b"", 2, b"",
           b"tarvolt-check: missing.txt: Input File Does Not Exist.\n"
           b"  Cannot open missing.txt: there is no such file.\n")
    for what, name in UNREACHABLE:
        yield (f"an instance name {what}", [name, "solved.txt"], b"", 2, b"",
               b"tarvolt-check: " + name.encode() + b": Input File Does Not Exist.\n"
               b"  Cannot open " + name.encode() + b": there is no such file.\n")
    yield ("an instance that is a folder", ["sub", "solved.txt"], b"", 2, b"",
           b"tarvolt-check: sub: Input File Does Not Exist.\n  Cannot read sub: it is a folder.\n")
    yield ("a moves file that is a folder", ["two.txt", "sub"], b"", 2,
           b"sub: Output File Does Not Exist.\n  Cannot read sub: it is a folder.\n", b"")
    yield ("an instance that fails its checks", ["bad.txt", "solved.txt"], b"", 2, b"",
           b"tarvolt-check: bad.txt: Bad input: Strength of slice 3 (1-indexed) cannot hold the"
           b" slices above it.\n")
    yield ("no arguments", [], b"", 2, b"",
           b"tarvolt-check: no instance and no moves files\n" + TRY_HELP)
    yield ("an instance and no moves files", ["two.txt"], b"", 2, b"",
           b"tarvolt-check: no moves files\n" + TRY_HELP)
    yield ("an unknown option", ["--colour", "two.txt", "solved.txt"], b"", 2, b"",
           b"tarvolt-check: unknown option '--colour'\n" + TRY_HELP)
    yield ("standard input named twice", ["two.txt", "-", "-"], b"", 2, b"",
           b"tarvolt-check: standard input ('-') can be read only once\n" + TRY_HELP)
    yield ("the instance from standard input", ["-", "solved.txt"], TWO, 2, b"",
           b"tarvolt-check: the instance must be a named file, not standard input\n" + TRY_HELP)
    for flag in ("--version", "-V"):
        yield (flag, [flag], b"", 0, f"tarvolt-check {version}\n".encode(), b"")
    yield ("--version needs no files, and ignores them", ["missing.txt", "--version"], b"", 0,
           f"tarvolt-check {version}\n".encode(), b"")


HELP_START = b"Usage: tarvolt-check [options] INSTANCE MOVES...\n"
HELP_LINES = [
    b"  -q, --quiet         print only the FILE: VERDICT lines\n",
    b"  --color[=WHEN]      colour the verdicts: auto (the default), always or never\n",
    b"  -h, --help          print this help and exit\n",
    b"  -V, --version       print the version and exit\n",
    b"  0  every moves file is accepted\n",
    b"  1  some moves file is rejected\n",
    b"  2  wrong usage, an instance that is missing or fails its checks, or a moves file that\n",
    b"NO_COLOR",
]


def environment(**changes):
    env = {k: v for k, v in os.environ.items() if k != "NO_COLOR"}
    env["TERM"] = "xterm"
    env.update(changes)
    return env


def run_on_terminal(program, folder, arguments, env):
    """Standard output is a pseudo-terminal; returns what was written to it."""
    with Terminal([program] + arguments, folder, subprocess.DEVNULL, env, controlling=False,
                  stderr=subprocess.PIPE) as terminal:
        terminal.ended()
        return terminal.seen()


def check_rows(program, version, folder):
    failures = []
    for name, arguments, stdin, status, out, err in rows(version):
        result = run([program] + arguments, folder, stdin, env=environment())
        failures.append((name, differences(result, status, out, err)))
    return failures


def check_help(program, folder):
    problems = []
    for flag in ("--help", "-h"):
        result = run([program, "two.txt", flag], folder, env=environment())
        if result.returncode != 0 or result.stderr:
            problems.append(f"{flag}: exit status {result.returncode}, stderr {result.stderr!r}")
        if not result.stdout.startswith(HELP_START):
            problems.append(f"{flag}: starts {result.stdout[:80]!r}")
        problems += [f"{flag}: no line {line!r}" for line in HELP_LINES if line not in result.stdout]
    return [("--help and -h: usage, options and exit status", problems)]


def check_colour(program, folder):
    green = b"solved.txt: \x1b[32m" + ACCEPTED_3 + b"\x1b[0m\r\n"
    red = b"wrong-order.txt: \x1b[31mBy the end"
    arguments = ["-q", "two.txt", "solved.txt", "wrong-order.txt"]
    failures = []
    for name, flags, env, coloured in [
        ("on a terminal: accepted green, rejected red", [], environment(), True),
        ("on a terminal with NO_COLOR=1: no colour", [], environment(NO_COLOR="1"), False),
        ("on a terminal with NO_COLOR empty: colour", [], environment(NO_COLOR=""), True),
        ("on a terminal with TERM=dumb: no colour", [], environment(TERM="dumb"), False),
        ("--color=auto as without it", ["--color=auto"], environment(), True),
        ("--color=never on a terminal: no colour", ["--color=never"], environment(), False),
        ("--color=always with NO_COLOR=1: colour", ["--color=always"], environment(NO_COLOR="1"),
         True),
        ("--color with TERM=dumb: colour", ["--color"], environment(TERM="dumb"), True),
    ]:
        output = run_on_terminal(program, folder, flags + arguments, env)
        problems = []
        if coloured and not (green in output and red in output):
            problems.append(f"no colour in {output!r}")
        if not coloured and b"\x1b" in output:
            problems.append(f"colour in {output!r}")
        failures.append((name, problems))
    piped = run([program] + arguments, folder, env=environment()).stdout
    failures.append(("in a pipe: no colour", [f"colour in {piped!r}"] if b"\x1b" in piped else []))
    piped = run([program, "--color=always"] + arguments, folder, env=environment()).stdout
    failures.append(("in a pipe with --color=always: colour",
                     [] if b"\x1b[32m" in piped else [f"no colour in {piped!r}"]))
    result = run([program, "--color=sometimes"] + arguments, folder, env=environment())
    failures.append(("--color=sometimes: wrong usage", differences(
        result, 2, b"", b"tarvolt-check: --color takes auto, always or never, not 'sometimes'\n" +
        TRY_HELP)))
    return failures


def check_write_error(program, folder):
    if not os.path.exists("/dev/full"):
        return []
    with open("/dev/full", "wb") as full:
        result = run([program, "two.txt", "solved.txt"], folder, env=environment(), stdout=full)
    return [("standard output that cannot be written",
             differences(result, 2, stderr=b"tarvolt-check: cannot write the verdicts to standard"
                                           b" output\n"))]


def table(program, version):
    program = os.path.abspath(program)
    with tempfile.TemporaryDirectory() as folder:
        write_files(folder, FILES)
        return (check_rows(program, version, folder) + check_help(program, folder)
                + check_colour(program, folder) + check_write_error(program, folder))


if __name__ == "__main__":
    main(table, 2)

#!/usr/bin/env python3
"""tarvolt-solve against the console program: the same checks of the instance, and moves the
console accepts.

Usage: solve_test.py SOLVE CHECKER
SOLVE is tarvolt-solve, CHECKER the console program, run with the two file names piped in.
Generated instances (every N from 2 to 20, strengths down to the least the checks allow, and
faulty ones made from them) must get the console's verdict: the success line for the moves
that tarvolt-solve prints, or the console's message on its standard error.
"""

import os
import random
import resource

from checks import Skip, console_verdict, expect_run, expect_same, in_folders, main, run, write

TIMEOUT = 120
MAX = 100_000_000
THREE = b"3\n1 10\n2 10\n3 10\n"
THREE_SOLVED = b"1 3\n1 2\n3 2\n1 3\n2 1\n2 3\n1 3\n"

# Faulty instances and the console's message for each, as tarvolt-solve must print it.
FAULTS = [
    ("N below the range", b"1\n1 1\n",
     b"Bad Input: Number of slices N must be between 2 and 20 inclusive."),
    ("N above the range", b"21\n" + b"1 100\n" * 21,
     b"Bad Input: Number of slices N must be between 2 and 20 inclusive."),
    ("an empty file", b"", b"Bad Input: Number of slices N must be between 2 and 20 inclusive."),
    ("too few pairs", b"3\n1 10\n2 10\n3\n",
     b"Bad Input: Number of lines describing the slices is smaller than N."),
    ("too many pairs", b"2\n1 10\n2 10\n3 10\n",
     b"Bad Input: Number of lines describing the slices is greater than N."),
    ("a word after the pairs", b"2\n1 10\n2 10\nend\n",
     b"Bad Input: Number of lines describing the slices is greater than N."),
    ("a weight that is a word", b"2\n1 10\nx 10\n",
     b"Bad input: Weight of slice 2 (1-indexed) is not an integer."),
    ("a strength that is a word", b"2\n1 10\n2 +\n",
     b"Bad input: Strength of slice 2 (1-indexed) is not an integer."),
    ("a weight of 0", b"2\n0 10\n2 10\n",
     b"Bad input: Weight of slice 1 (1-indexed) must be between 1 and 100,000,000 inclusive."),
    ("a weight that wraps to 1 in 32 bits", b"2\n4294967297 10\n2 10\n",
     b"Bad input: Weight of slice 1 (1-indexed) must be between 1 and 100,000,000 inclusive."),
    ("a negative strength", b"2\n1 -1\n2 10\n",
     b"Bad input: Strength of slice 1 (1-indexed) must be between 0 and 100,000,000 inclusive."),
    ("a slice too weak", b"3\n1 5\n1 0\n1 2\n",
     b"Bad input: Strength of slice 2 (1-indexed) cannot hold the slices above it."),
]


def expect_fault(result, message):
    expect_run(result, 1, b"", message + b"\n")


def expect_solved(result, slice_count):
    assert result.returncode == 0, f"exit status {result.returncode}, stderr {result.stderr!r}"
    assert result.stderr == b"", f"standard error {result.stderr!r}"
    lines = result.stdout.split(b"\n")
    assert lines[-1] == b"", "the last move has no line end"
    assert len(lines) - 1 == 2**slice_count - 1, f"{len(lines) - 1} moves for N = {slice_count}"


def instance_text(pairs, layout):
    """The pairs in one of a few layouts the checks accept alike."""
    if layout == 0:
        return f"{len(pairs)}\n".encode() + b"".join(f"{w} {s}\n".encode() for w, s in pairs)
    if layout == 1:
        numbers = [len(pairs)] + [n for pair in pairs for n in pair]
        return " ".join(map(str, numbers)).encode()
    return f"  {len(pairs)}\r\n".encode() + b"".join(
        f"+{w}\t00{s}\r\n".encode() for w, s in pairs) + b"\r\n  \r\n"


def valid_pairs(rng, slice_count):
    """Weights small or large, strengths from the least the checks allow to the greatest."""
    heaviest = MAX // (slice_count - 1) if rng.random() < 0.3 else rng.choice([1, 10, 1000])
    pairs, above = [], 0
    for _ in range(slice_count):
        weight = rng.randint(1, heaviest)
        slack = rng.choice([0, 0, 1, rng.randint(0, MAX - above)])
        pairs.append((weight, min(MAX, above + slack)))
        above += weight
    return pairs


def faulty(rng, pairs):
    """A copy of valid pairs with one fault the checks find."""
    pairs = [list(pair) for pair in pairs]
    i = rng.randrange(len(pairs))
    kind = rng.randrange(5)
    if kind == 0:
        pairs[i][0] = rng.choice([0, -1, MAX + 1, 2**32 + 1])
    elif kind == 1:
        pairs[i][1] = rng.choice([-1, MAX + 1, 99999999999])
    elif kind == 2 and i > 0:
        pairs[i][1] = sum(w for w, _ in pairs[:i]) - 1
    elif kind == 3:
        text = instance_text(pairs, 0)
        return text[:rng.randrange(len(text))]
    else:
        return instance_text(pairs, 0) + rng.choice([b"1 1\n", b"x\n", b"7\n"])
    return instance_text(pairs, rng.randrange(3))


def check_generated(solve, checker, folder):
    rng = random.Random(8)
    sizes = list(range(2, 21)) * 3 + [rng.randint(2, 20) for _ in range(40)]
    for case, slice_count in enumerate(sizes):
        pairs = valid_pairs(rng, slice_count)
        for text in (instance_text(pairs, rng.randrange(3)), faulty(rng, pairs)):
            write(folder, "instance.in", text)
            result = run([solve, "instance.in"], folder, timeout=TIMEOUT)
            if result.returncode == 0:
                write(folder, "moves.out", result.stdout)
                verdict, _ = console_verdict(checker, folder, "instance.in", "moves.out", TIMEOUT)
                expected = f"You have moved the tarvolt in a valid way using {2**slice_count - 1}" \
                           " moves."
                assert verdict == expected.encode(), f"case {case}: {text[:200]!r}: {verdict!r}"
            else:
                assert result.returncode == 1 and result.stdout == b"", \
                    f"case {case}: exit status {result.returncode}"
                verdict, _ = console_verdict(checker, folder, "instance.in", "moves.out", TIMEOUT)
                assert result.stderr == verdict + b"\n", \
                    f"case {case}: {text[:200]!r}: {result.stderr!r}, console {verdict!r}"


def check_faults(solve, folder):
    for name, text, message in FAULTS:
        write(folder, "instance.in", text)
        for command, stdin in (([solve, "instance.in"], b""), ([solve, "-"], text)):
            try:
                expect_fault(run(command, folder, stdin, TIMEOUT), message)
            except AssertionError as error:
                raise AssertionError(f"{name} ({command[1]}): {error}") from None


def check_no_file(solve, folder):
    os.mkdir(os.path.join(folder, "a folder"))
    write(folder, "a file", b"2\n1 1\n1 1\n")
    # Under a file (ENOTDIR), a component longer than any, a name longer than any path
    # (ENAMETOOLONG): still no such file.
    for name, why in (("missing.in", b"No such file or directory"),
                      ("a folder", b"Is a directory"),
                      ("", b"No such file or directory"),
                      ("a file/x", b"No such file or directory"),
                      ("n" * 300, b"No such file or directory"),
                      ("n" * 5000, b"No such file or directory")):
        try:
            expect_fault(run([solve, name], folder, timeout=TIMEOUT),
                         b"tarvolt-solve: " + name.encode() + b": " + why)
        except AssertionError as error:
            raise AssertionError(f"{name!r}: {error}") from None


def check_unreadable(solve, folder):
    if not os.path.exists("/proc/self/mem"):
        raise Skip("/proc/self/mem is missing: a read error cannot be made")
    expect_fault(run([solve, "/proc/self/mem"], folder, timeout=TIMEOUT),
                 b"Bad Input: The input file could not be read.")


def check_three(solve, folder):
    write(folder, "instance.in", THREE)
    for command, stdin in (([solve, "instance.in"], b""), ([solve, "-"], THREE)):
        result = run(command, folder, stdin, TIMEOUT)
        expect_run(result, 0, THREE_SOLVED, b"", what=command[1])


def check_twenty(solve, checker, folder):
    pairs = [(5_000_000, 5_000_000 * i) for i in range(20)]
    write(folder, "instance.in", instance_text(pairs, 0))
    result = run([solve, "instance.in"], folder, timeout=TIMEOUT)
    expect_solved(result, 20)
    write(folder, "moves.out", result.stdout)
    verdict, _ = console_verdict(checker, folder, "instance.in", "moves.out", TIMEOUT)
    expect_same("the console's verdict", verdict,
                b"You have moved the tarvolt in a valid way using 1048575 moves.")


def check_usage(solve, folder):
    for arguments in ([], ["a.in", "b.in"]):
        result = run([solve] + arguments, folder, timeout=TIMEOUT)
        assert result.returncode == 2 and result.stdout == b"", f"{arguments}: {result}"
        assert result.stderr.startswith(b"tarvolt-solve: "), result.stderr
        assert b"\nUsage: tarvolt-solve INSTANCE\n" in result.stderr, result.stderr


def check_full_disk(solve, folder):
    if not os.path.exists("/dev/full"):
        raise Skip("/dev/full is missing: a failing write cannot be made")
    write(folder, "instance.in", THREE)
    with open("/dev/full", "wb") as full:
        result = run([solve, "instance.in"], folder, timeout=TIMEOUT, stdout=full)
    expect_run(result, 1,
               stderr=b"tarvolt-solve: cannot write the moves: No space left on device\n")


# Faults found in review: a reader that had gone ended the program by SIGPIPE, and a file size
# limit by SIGXFSZ with 10,240 bytes of moves left in the file, looking whole.
def check_gone_or_limited(solve, folder):
    twenty = b"20\n" + b"1 100000000\n" * 20
    write(folder, "instance.in", twenty)
    reader, writer = os.pipe()
    os.close(reader)
    try:
        result = run([solve, "instance.in"], folder, timeout=TIMEOUT, stdout=writer)
    finally:
        os.close(writer)
    expect_run(result, 1, stderr=b"tarvolt-solve: cannot write the moves: Broken pipe\n")
    moves = os.path.join(folder, "moves.txt")
    with open(moves, "wb") as out:
        result = run([solve, "instance.in"], folder, timeout=TIMEOUT, stdout=out,
                     preexec=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (10240, 10240)))
    expect_run(result, 1, stderr=b"tarvolt-solve: cannot write the moves: File too large\n")
    assert os.path.getsize(moves) == 0, f"{os.path.getsize(moves)} bytes of moves left"
    # ... and moves added to the instance file itself, read as "-" or by name.
    instance = os.path.join(folder, "instance.in")
    for arguments in (["instance.in"], ["-"]):
        with open(instance, "rb") as source, open(instance, "ab") as onto:
            result = run([solve] + arguments, folder, timeout=TIMEOUT,
                         stdin=source if arguments == ["-"] else b"", stdout=onto)
        expect_run(result, 1, stderr=b"tarvolt-solve: cannot write the moves: it is the"
                   b" instance file\n")
        with open(instance, "rb") as f:
            assert f.read() == twenty, f"{arguments}: the instance was written onto"


def table(solve, checker):
    solve, checker = os.path.abspath(solve), os.path.abspath(checker)
    return in_folders([
        ("the moves for three slices, from a file and from standard input",
         lambda folder: check_three(solve, folder)),
        ("twenty slices at the least strengths: 1,048,575 moves the console accepts",
         lambda folder: check_twenty(solve, checker, folder)),
        ("generated instances get the console's verdict",
         lambda folder: check_generated(solve, checker, folder)),
        ("each faulty instance gets the console's message",
         lambda folder: check_faults(solve, folder)),
        ("a missing file, a folder and an empty name do not exist",
         lambda folder: check_no_file(solve, folder)),
        ("a read error is not the end of the file", lambda folder: check_unreadable(solve, folder)),
        ("wrong arguments get the usage", lambda folder: check_usage(solve, folder)),
        ("a failing write is an error", lambda folder: check_full_disk(solve, folder)),
        ("a reader gone, a size limit or the instance itself is an error, nothing left in it",
         lambda folder: check_gone_or_limited(solve, folder)),
    ])


if __name__ == "__main__":
    main(table, 2)

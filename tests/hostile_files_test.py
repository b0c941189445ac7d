#!/usr/bin/env python3
"""Endless and enormous files through the real checker: each run must end in the one right
verdict and the closing prompt, with memory that stays flat.

Usage: hostile_files_test.py PROGRAM
Streams come through named pipes (FIFOs), so nothing large is written to disk. Where /proc
exists, the checker's peak resident size is read early and late in each stream, and may grow
by no more than GROWTH_LIMIT_KIB.
"""

import itertools
import os
import re
import subprocess
import threading
import time

from checks import (ASK_INPUT, ASK_OUTPUT, CLOSING, expect_same, finish, in_folders, main, run,
                    start)

TIMEOUT = 600
GROWTH_LIMIT_KIB = 1024
TWO = b"2\n1 1\n1 1\n"  # two slices that may stack either way
MOVE_MESSAGES = [
    rb"Number of moves must not exceed 3,000,000\.",
    rb"Move #\d+ \(1-indexed\) is not a pair of integers\.",
    rb"Invalid stack index at move \d+ \(1-indexed\)\.",
    rb"Move #\d+ \(1-indexed\) is invalid\.",
    rb"By the end of your moves, some slice\(s\) are not at the new location \.",
    rb"By the end of your moves, the slices at the new location are not ordered in the same way"
    rb" as the original location\.",
    rb"You have moved the tarvolt in a valid way using \d+ moves\.",
]
INPUT_MESSAGES = [
    rb"\nBad Input: Number of slices N must be between 2 and 20 inclusive\.",
    rb"\nBad Input: Number of lines describing the slices is (greater|smaller) than N\.",
    rb"\nBad input: (Weight|Strength) of slice \d+ \(1-indexed\) is not an integer\.",
    rb"\nBad input: Weight of slice \d+ \(1-indexed\) must be between 1 and 100,000,000 inclusive\.",
    rb"\nBad input: Strength of slice \d+ \(1-indexed\) must be between 0 and 100,000,000 inclusive\.",
    rb"\nBad input: Strength of slice \d+ \(1-indexed\) cannot hold the slices above it\.",
]


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Feeder(threading.Thread):
    """Writes chunks into a FIFO until they run out or the reader goes away."""

    def __init__(self, path, chunks):
        super().__init__(daemon=True)
        self.path, self.chunks, self.written = path, chunks, 0

    def release(self):
        """Ends the feeding once the reader has ended: a feeder still waiting for a reader to
        open the FIFO gets one that closes it at once."""
        self.join(1)
        if self.is_alive():
            reader = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)
            self.join(1)
            os.close(reader)
        self.join(TIMEOUT)

    def run(self):
        try:
            with open(self.path, "wb", buffering=0) as fifo:
                for chunk in self.chunks:
                    fifo.write(chunk)
                    self.written += len(chunk)
        except BrokenPipeError:
            pass


def judge(program, folder, names, feeder=None, early=None, late=None):
    """Runs the checker; returns its output and, if sampled, its growth in peak memory."""
    process = start([program], folder, subprocess.PIPE, timeout=TIMEOUT, new_session=True)
    process.stdin.write(names)
    process.stdin.close()
    process.stdin = None  # already given all it gets
    samples = []
    if feeder:
        feeder.start()
        for mark in (early, late):
            if mark is None:
                continue
            # A program that never opens the stream, or ends or is killed before reading this
            # far, leaves the feeder waiting for ever: only the program's end stops this wait.
            while feeder.is_alive() and feeder.written < mark and process.poll() is None:
                time.sleep(0.001)
            if feeder.is_alive() and process.poll() is None:
                samples.append(peak_kib(process.pid))
    result = finish(process)
    if feeder:
        feeder.release()
    assert result.returncode == 0, f"exit status {result.returncode}"
    expect_same("standard error", result.stderr, b"")
    if len(samples) == 2 and None not in samples:
        growth = samples[1] - samples[0]
        assert growth <= GROWTH_LIMIT_KIB, f"peak memory grew by {growth} KiB"
    return result.stdout


def expect_verdict(output, verdict):
    expect_same("output", output, ASK_INPUT + ASK_OUTPUT + b"\n" + verdict + CLOSING)


def expect_one_of(output, patterns, after_output_prompt):
    prefix = ASK_INPUT + (ASK_OUTPUT + b"\n" if after_output_prompt else b"")
    body = re.escape(prefix) + b"(" + b"|".join(patterns) + b")\n" + re.escape(CLOSING)
    assert re.fullmatch(body, output), f"not one verdict and the closing prompt: {output[:500]!r}"


def repeat(chunk, total):
    """`total` bytes of `chunk` repeated, in pieces of about a mebibyte."""
    piece = chunk * max(1, (1 << 20) // len(chunk))
    while total > 0:
        yield piece[:total]
        total -= len(piece)


def forever(chunk):
    piece = chunk * ((1 << 16) // len(chunk))
    while True:
        yield piece


def check_endless_moves(program, folder):
    # Valid back-and-forth moves that never end: refused right after the 3,000,001st pair.
    feeder = Feeder(os.path.join(folder, "moves.fifo"), forever(b"1 2\n2 1\n"))
    output = judge(program, folder, b"in.txt\nmoves.fifo\n", feeder, 1 << 20, 11 << 20)
    expect_verdict(output, b"Number of moves must not exceed 3,000,000.\n")


def check_nul_bytes(program, folder):
    output = judge(program, folder, b"in.txt\n/dev/zero\n")
    expect_verdict(output, b"Move #1 (1-indexed) is not a pair of integers.\n")
    output = judge(program, folder, b"/dev/zero\n")
    expect_same("output", output, ASK_INPUT + b"\nBad Input: Number of slices N must be between 2"
                b" and 20 inclusive.\n" + CLOSING)


def check_nul_stream_after_moves(program, folder):
    chunks = [b"1 2\n1 3\n"] + list(repeat(b"\0", 64 << 20))
    feeder = Feeder(os.path.join(folder, "moves.fifo"), chunks)
    output = judge(program, folder, b"in.txt\nmoves.fifo\n", feeder)
    expect_verdict(output, b"Move #3 (1-indexed) is not a pair of integers.\n")


def check_random_bytes(program, folder):
    for _ in range(20):
        output = judge(program, folder, b"in.txt\n/dev/urandom\n")
        expect_one_of(output, MOVE_MESSAGES, after_output_prompt=True)
        output = judge(program, folder, b"/dev/urandom\n")
        expect_one_of(output, INPUT_MESSAGES, after_output_prompt=False)


def check_hundred_million_digits(program, folder):
    digits = 100_000_000
    cases = [
        ("as N", b"", b"in.fifo\n", None),
        ("as a weight", b"2\n", b"in.fifo\n", None),
        ("as a location", b"", b"in.txt\nmoves.fifo\n", b"Invalid stack index at move 1 (1-indexed).\n"),
    ]
    for name, head, names, verdict in cases:
        fifo = "moves.fifo" if b"moves" in names else "in.fifo"
        chunks = [head + b"1"] + list(repeat(b"0", digits - 1)) + [b" 1\n1 1\n"]
        feeder = Feeder(os.path.join(folder, fifo), chunks)
        output = judge(program, folder, names, feeder, digits // 10, digits * 9 // 10)
        if verdict:
            expect_verdict(output, verdict)
        elif head:
            expect_same(f"output {name}", output, ASK_INPUT + b"\nBad input: Weight of slice 1"
                        b" (1-indexed) must be between 1 and 100,000,000 inclusive.\n" + CLOSING)
        else:
            expect_same(f"output {name}", output, ASK_INPUT + b"\nBad Input: Number of slices N"
                        b" must be between 2 and 20 inclusive.\n" + CLOSING)


def check_solution_then_a_gigabyte_of_spaces(program, folder):
    chunks = [b"1 2\n1 3\n2 3\n"] + list(repeat(b" ", 1 << 30))
    feeder = Feeder(os.path.join(folder, "moves.fifo"), chunks)
    output = judge(program, folder, b"in.txt\nmoves.fifo\n", feeder, 100 << 20, 900 << 20)
    expect_verdict(output, b"You have moved the tarvolt in a valid way using 3 moves.\n")


# Peak resident size allowed to a run that reads a name: the program itself and no more.
NAME_PEAK_LIMIT_KIB = 64 * 1024


def run_on(program, folder, stdin):
    """Runs the checker on a standard input it reads for itself; returns its output and its
    peak resident size in KiB."""
    result = run([program], folder, stdin, TIMEOUT, new_session=True, usage=True)
    assert result.returncode == 0, f"exit status {result.returncode}"
    assert result.stderr == b"", f"standard error: {result.stderr[:500]!r}"
    return result.stdout, result.usage.ru_maxrss


def check_name_without_line_end(program, folder):
    # A name longer than any path names no file: it is neither read to its end nor held.
    with open("/dev/zero", "rb") as zeros:
        output, peak = run_on(program, folder, zeros)
    assert output == ASK_INPUT + b"\nInput File Does Not Exist.\n" + CLOSING, output[:500]
    assert peak < NAME_PEAK_LIMIT_KIB, f"peak resident size {peak} KiB"


def check_endless_output_name(program, folder):
    names = Feeder(os.path.join(folder, "in.fifo"),
                   itertools.chain([b"in.txt\n"], repeat(b"a", 1 << 30)))
    names.start()
    with open(os.path.join(folder, "in.fifo"), "rb") as stdin:
        output, peak = run_on(program, folder, stdin)
    names.join(TIMEOUT)
    expect_verdict(output, b"Output File Does Not Exist.\n")
    assert peak < NAME_PEAK_LIMIT_KIB, f"peak resident size {peak} KiB"


def check_longest_path(program, folder):
    # A name of the longest length a path may have still opens; a byte more names no file.
    longest = os.pathconf(folder, "PC_PATH_MAX") - 1
    component = "d" * 200
    depth = (longest - 10) // (len(component) + 1)
    name = "/".join([component] * depth) + "/"
    name += "i" * (longest - len(name))
    at = os.open(folder, os.O_RDONLY)
    for _ in range(depth):
        os.mkdir(component, dir_fd=at)
        inner = os.open(component, os.O_RDONLY, dir_fd=at)
        os.close(at)
        at = inner
    instance = os.open(name.rsplit("/", 1)[1], os.O_WRONLY | os.O_CREAT, dir_fd=at)
    os.write(instance, TWO)
    os.close(instance)
    os.close(at)
    assert len(name) == longest
    output = judge(program, folder, name.encode() + b"\nno-moves\n")
    expect_verdict(output, b"Output File Does Not Exist.\n")
    output = judge(program, folder, name.encode() + b"x\nno-moves\n")
    assert output == ASK_INPUT + b"\nInput File Does Not Exist.\n" + CLOSING, output[:500]


def table(program):
    program = os.path.abspath(program)
    checks = [
        ("a FIFO of valid moves that never ends", check_endless_moves),
        ("NUL bytes for ever (/dev/zero)", check_nul_bytes),
        ("valid moves, then 64 MiB of NUL bytes", check_nul_stream_after_moves),
        ("random bytes (/dev/urandom)", check_random_bytes),
        ("a number of a hundred million digits", check_hundred_million_digits),
        ("a solution, then a gigabyte of spaces", check_solution_then_a_gigabyte_of_spaces),
        ("a name without a line end (/dev/zero)", check_name_without_line_end),
        ("an output file name of a gigabyte", check_endless_output_name),
        ("a name of the longest path, and one a byte longer", check_longest_path),
    ]
    return in_folders([(name, lambda folder, check=check: check(program, folder))
                       for name, check in checks], files=(("in.txt", TWO),),
                      fifos=("moves.fifo", "in.fifo"))


if __name__ == "__main__":
    main(table, 1)

#!/usr/bin/env python3
"""One command line for every program: --help and --version on standard output with exit
status 0, reading no standard input; wrong usage with exit status 2, what is wrong and the
usage on standard error; and the judge front ends' --help on standard output with the exit
status their protocol gives wrong arguments.

Usage: command_line_test.py VERSION NAME=PROGRAM... [-- NAME=STATUS:PROGRAM...]
The first list is of programs that people run, the second of judge front ends, each with the
status of its wrong arguments.
"""

import os
import tempfile

from checks import main, run

# Standard input that no program may read when asked for help: a console program that read it
# would print a prompt, any other would take it for an instance or moves.
STDIN = b"2\n1 1\n1 1\n"
# The judge front ends that a person may also ask for their version, which they answer as their
# --help, with nothing read.
VERSIONED_JUDGES = {"tarvolt-input-validator"}


def person_rows(name, version):
    usage = f"Usage: {name}".encode()
    yield "--help", ["--help"], 0, usage, b""
    yield "-h", ["-h"], 0, usage, b""
    yield "--version", ["--version"], 0, f"{name} {version}\n".encode(), b""
    yield "-V", ["-V"], 0, f"{name} {version}\n".encode(), b""
    yield "an unknown option", ["--no-such-option"], 2, b"", f"{name}: ".encode()


def check(program, arguments, status, stdout_starts, stderr_starts, folder, usage=None):
    result = run([program] + arguments, folder, STDIN, timeout=60, new_session=True)
    problems = []
    if result.returncode != status:
        problems.append(f"exit status {result.returncode}, not {status}")
    if not result.stdout.lower().startswith(stdout_starts.lower()) or \
            (not stdout_starts and result.stdout):
        problems.append(f"stdout {result.stdout[:160]!r}")
    if not result.stderr.startswith(stderr_starts) or (not stderr_starts and result.stderr):
        problems.append(f"stderr {result.stderr[:160]!r}")
    if usage and usage not in result.stderr:
        problems.append(f"no usage on stderr: {result.stderr[:200]!r}")
    if b"Enter" in result.stdout:
        problems.append("it asked for a file name")
    if sorted(os.listdir(folder)) != []:
        problems.append(f"it wrote {sorted(os.listdir(folder))}")
    return problems


def table(version, *rest):
    people = rest[:rest.index("--")] if "--" in rest else rest
    judges = rest[rest.index("--") + 1:] if "--" in rest else []
    checks = []
    for entry in people:
        name, program = entry.split("=", 1)
        for what, arguments, status, out, err in person_rows(name, version):
            usage = f"Usage: {name}".encode() if status == 2 else None
            with tempfile.TemporaryDirectory() as folder:
                checks.append((f"{name} {what}",
                               check(program, arguments, status, out, err, folder, usage)))
    for entry in judges:
        name, rest_of_entry = entry.split("=", 1)
        status, program = rest_of_entry.split(":", 1)
        with tempfile.TemporaryDirectory() as folder:
            checks.append((f"{name} --help", check(program, ["--help"], int(status),
                                                   f"usage: {name}".encode(), b"", folder)))
        if name in VERSIONED_JUDGES:
            with tempfile.TemporaryDirectory() as folder:
                checks.append((f"{name} --version", check(
                    program, ["--version"], int(status), f"{name} {version}\n".encode(), b"",
                    folder)))
    return checks


if __name__ == "__main__":
    main(table, range(2, 1000))

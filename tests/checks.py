"""What the end-to-end tests share: running a program, the console program's dialogue, fixture
files, byte-for-byte comparisons that show both sides, and the PASS or FAIL of named checks."""

import os
import re
import subprocess
import tempfile
import time

ASK_INPUT = b"Enter Input File Name: "
ASK_OUTPUT = b"Enter Output File Name: "
CLOSING = b"\nPress any key to continue ...\n"
FOLDER = object()  # in a table of files to write: a folder of that name
SHOWN = 2000  # characters of a side's repr that a failure shows whole


def run(command, cwd=None, stdin=b"", timeout=60, env=None, stdout=subprocess.PIPE,
        stderr=subprocess.PIPE, new_session=False, preexec=None):
    """Runs `command` to its end; returns its returncode, stdout and stderr (a CompletedProcess).
    `stdin` is the bytes piped in, or a descriptor or file to read instead; `stdout` may be a file
    to write to instead of the pipe, and `stderr` subprocess.STDOUT to join the two. A new session
    has no controlling terminal, so the console program's closing key wait returns at once.
    `preexec` runs in the child before the command, as it starts."""
    streams = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
    return subprocess.run(command, cwd=cwd, stdout=stdout, stderr=stderr, env=env,
                          timeout=timeout, start_new_session=new_session, preexec_fn=preexec,
                          **streams)


def help_options(program):
    """The long options that `program --help` lists, such as "--quiet"."""
    result = run([program, "--help"], timeout=60)
    return set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*)", result.stdout.decode()))


def console_verdict(console, folder, input_name, output_name, timeout=60):
    """The console program's run on the two names, piped in, in `folder`. Returns its verdict
    line, without the line's end, and whether it got as far as the second name: (verdict, True)
    after the second prompt, (message, False) when it stopped at the input file."""
    result = run([console], folder, f"{input_name}\n{output_name}\n".encode(), timeout,
                 new_session=True)
    out = result.stdout
    assert result.returncode == 0, f"console exit status {result.returncode}, output {out!r}"
    assert out.startswith(ASK_INPUT) and out.endswith(CLOSING), f"console output {out!r}"
    middle = out[len(ASK_INPUT):-len(CLOSING)]
    asked_output = middle.startswith(ASK_OUTPUT)
    if asked_output:
        middle = middle[len(ASK_OUTPUT):]
    assert middle.startswith(b"\n") and middle.endswith(b"\n"), f"console output {out!r}"
    return middle[1:-1], asked_output


def write(folder, name, content):
    """`content` as the file `name` in `folder`, with the folders on its way; FOLDER makes a
    folder of that name instead."""
    path = os.path.join(folder, name)
    if content is FOLDER:
        os.makedirs(path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)


def write_files(folder, files):
    """Each name: content of `files`, in order, as write() writes one."""
    for name, content in files.items():
        write(folder, name, content)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def shown(value, at=0):
    """repr of `value`; of a long text, the part from a little before index `at`."""
    text = repr(value)
    if len(text) <= SHOWN or not isinstance(value, (bytes, str)):
        return text
    start = max(0, at - 60)
    unit = "characters" if isinstance(value, str) else "bytes"
    return (f"(from {start}) " if start else "") + repr(value[start:start + 300]) + \
        f" ... ({len(value)} {unit} in all)"


def difference(what, got, expected):
    """None if `got` is `expected`, byte for byte; otherwise what differs, both sides shown."""
    if type(got) is type(expected) and got == expected:
        return None
    if not (isinstance(got, (bytes, str)) and type(got) is type(expected)):
        return f"{what} {shown(got)}, expected {shown(expected)}"
    at = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b),
              min(len(got), len(expected)))
    text = isinstance(expected, str)
    line = expected[:at].count("\n" if text else b"\n") + 1
    return (f"{what} differs at {'character' if text else 'byte'} {at} (line {line}):\n"
            f"    expected {shown(expected, at)}\n"
            f"    got      {shown(got, at)}")


def expect_same(what, got, expected):
    """Fails the check unless `got` is `expected`, byte for byte."""
    problem = difference(what, got, expected)
    assert problem is None, problem


def differences(result, status=None, stdout=None, stderr=None):
    """What differs between a finished run and the exit status and output given for it; what is
    left out (None) is not compared."""
    pairs = (("exit status", result.returncode, status), ("stdout", result.stdout, stdout),
             ("stderr", result.stderr, stderr))
    found = [difference(what, got, expected) for what, got, expected in pairs
             if expected is not None]
    return [problem for problem in found if problem]


def expect_run(result, status=None, stdout=None, stderr=None, what=None):
    """Fails the check unless the run ended as given; `what` names the run in the failure."""
    problems = differences(result, status, stdout, stderr)
    assert not problems, (f"{what}: " if what else "") + "\n".join(problems)


def report(results, skipped=None):
    """Prints PASS or FAIL for each (name, problems) pair as it comes, each problem under its FAIL,
    then how many passed and failed (and were skipped, if given). Returns the exit status for the
    whole run."""
    passed = failed = 0
    for name, problems in results:
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for problem in problems:
                print("  " + problem.replace("\n", "\n  "))
        else:
            passed += 1
            print(f"PASS {name}")
    summary = f"{passed} passed, {failed} failed"
    print(summary + (f", {skipped} skipped" if skipped is not None else ""))
    return 1 if failed else 0


def run_checks(checks, files=(), fifos=()):
    """`checks` are (name, function of the folder) pairs; each folder starts with `files`
    (name, bytes) and the named pipes `fifos`. Returns the exit status for the whole run."""
    passed = failed = 0
    for name, check in checks:
        with tempfile.TemporaryDirectory() as folder:
            for file_name, content in files:
                write(folder, file_name, content)
            for fifo in fifos:
                os.mkfifo(os.path.join(folder, fifo))
            started = time.monotonic()
            try:
                check(folder)
            except (AssertionError, subprocess.TimeoutExpired) as error:
                failed += 1
                print(f"FAIL {name}: {error}")
                continue
        passed += 1
        print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0

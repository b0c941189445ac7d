#!/usr/bin/env python3
"""tarvolt-replay on the command line: what it refuses, and what the page it writes holds.

Usage: replay_test.py REPLAY
Each row names its files, its arguments, the expected exit status and standard error, byte for
byte. A refused run must leave no page and no partial file behind, and a page that was there
before must be left as it was.
"""

import fcntl
import os
import resource
import shutil
import stat

import subprocess

from checks import Skip, expect_run, expect_same, in_folders, main, read, run, write

FIVE = b"5\n1 14\n2 13\n3 12\n4 9\n5 10\n"
SOLVED = b"1 2\n" * 5 + b"2 3\n" * 5
def usage(what):
    return (b"tarvolt-replay: " + what + b"\nUsage: tarvolt-replay INSTANCE MOVES -o PAGE\n"
            b"Try 'tarvolt-replay --help' for more.\n")
OLD_PAGE = b"the page of an earlier run\n"

# name, instance (None: no file), moves (None: no file; "folder": a folder), arguments,
# expected exit status, expected standard error
CASES = [
    ("instance missing", None, SOLVED, ["puzzle.txt", "moves.txt", "-o", "page.html"], 2,
     b"tarvolt-replay: puzzle.txt: No such file or directory\n"),
    ("instance with one slice", b"1\n1 1\n", SOLVED, ["puzzle.txt", "moves.txt", "-o", "page.html"],
     2, b"Bad Input: Number of slices N must be between 2 and 20 inclusive.\n"),
    ("instance too weak at the start", b"2\n1 1\n1 0\n", SOLVED,
     ["puzzle.txt", "moves.txt", "-o", "page.html"], 2,
     b"Bad input: Strength of slice 2 (1-indexed) cannot hold the slices above it.\n"),
    ("instance with a word", b"2\n1 1\nx 1\n", SOLVED, ["puzzle.txt", "moves.txt", "-o", "page.html"],
     2, b"Bad input: Weight of slice 2 (1-indexed) is not an integer.\n"),
    # Under a file (ENOTDIR), a component longer than any, a name longer than any path
    # (ENAMETOOLONG): still no such file.
    ("instance name under a file", FIVE, SOLVED, ["moves.txt/x", "moves.txt", "-o", "page.html"],
     2, b"tarvolt-replay: moves.txt/x: No such file or directory\n"),
    ("instance name with a component of 300 bytes", FIVE, SOLVED,
     ["n" * 300, "moves.txt", "-o", "page.html"], 2,
     b"tarvolt-replay: " + b"n" * 300 + b": No such file or directory\n"),
    ("instance name of 5000 characters", FIVE, SOLVED,
     ["n" * 5000, "moves.txt", "-o", "page.html"], 2,
     b"tarvolt-replay: " + b"n" * 5000 + b": No such file or directory\n"),
    ("moves name under a file", FIVE, SOLVED, ["puzzle.txt", "puzzle.txt/x", "-o", "page.html"],
     2, b"tarvolt-replay: puzzle.txt/x: No such file or directory\n"),
    ("moves name with a component of 300 bytes", FIVE, SOLVED,
     ["puzzle.txt", "n" * 300, "-o", "page.html"], 2,
     b"tarvolt-replay: " + b"n" * 300 + b": No such file or directory\n"),
    ("moves name of 5000 characters", FIVE, SOLVED,
     ["puzzle.txt", "n" * 5000, "-o", "page.html"], 2,
     b"tarvolt-replay: " + b"n" * 5000 + b": No such file or directory\n"),
    ("moves missing", FIVE, None, ["puzzle.txt", "moves.txt", "-o", "page.html"], 2,
     b"tarvolt-replay: moves.txt: No such file or directory\n"),
    ("moves are a folder", FIVE, "folder", ["puzzle.txt", "moves.txt", "-o", "page.html"], 2,
     b"tarvolt-replay: moves.txt: Is a directory\n"),
    ("moves that cannot be read", FIVE, None, ["puzzle.txt", "/proc/self/mem", "-o", "page.html"],
     2, b"The output file could not be read.\nA read error stopped the reading.\n"),
    ("page in a folder that is not there", FIVE, SOLVED,
     ["puzzle.txt", "moves.txt", "-o", "no-such-folder/page.html"], 2,
     b"tarvolt-replay: cannot write no-such-folder/page.html: No such file or directory\n"),
    ("page path is a folder", FIVE, SOLVED, ["puzzle.txt", "moves.txt", "-o", "."], 2,
     b"tarvolt-replay: cannot write .: it is a folder\n"),
    ("page over the moves file", FIVE, SOLVED, ["puzzle.txt", "moves.txt", "-o", "./moves.txt"],
     2, b"tarvolt-replay: cannot write ./moves.txt: it is the moves file\n"),
    ("page over the instance file", FIVE, SOLVED, ["puzzle.txt", "moves.txt", "-o", "puzzle.txt"],
     2, b"tarvolt-replay: cannot write puzzle.txt: it is the instance file\n"),
    ("no arguments", FIVE, SOLVED, [], 2, usage(b"an instance and a moves file, please")),
    ("no page named", FIVE, SOLVED, ["puzzle.txt", "moves.txt"], 2,
     usage(b"no page named: -o PAGE")),
    ("-o without its path", FIVE, SOLVED, ["puzzle.txt", "moves.txt", "-o"], 2,
     usage(b"-o needs the page to write")),
    ("three files", FIVE, SOLVED, ["puzzle.txt", "moves.txt", "x", "-o", "page.html"], 2,
     usage(b"more than two files")),
    ("two pages", FIVE, SOLVED, ["puzzle.txt", "moves.txt", "-o", "a.html", "-o", "page.html"], 2,
     usage(b"one page at a time")),
    ("an unknown option", FIVE, SOLVED, ["--open", "puzzle.txt", "moves.txt", "-o", "page.html"],
     2, usage(b"unknown option '--open'")),
    ("standard input twice", FIVE, SOLVED, ["-", "-", "-o", "page.html"], 2,
     usage(b"standard input ('-') can be read only once")),
]


def leftovers(folder):
    """Files that a refused run must not have written."""
    return sorted(name for name in os.listdir(folder)
                  if name not in ("puzzle.txt", "moves.txt", "page.html"))


def refusal_check(program, instance, moves, arguments, status, error):
    def check(folder):
        if instance is not None:
            write(folder, "puzzle.txt", instance)
        if moves == "folder":
            os.mkdir(os.path.join(folder, "moves.txt"))
        elif moves is not None:
            write(folder, "moves.txt", moves)
        write(folder, "page.html", OLD_PAGE)
        os.mkfifo(os.path.join(folder, "pipe"))
        expect_run(run([program] + arguments, folder), status, b"", error)
        for name, before in (("page.html", OLD_PAGE), ("puzzle.txt", instance), ("moves.txt", moves)):
            if isinstance(before, bytes):
                expect_same(f"{name} after the refused run", read(os.path.join(folder, name)),
                            before)
        assert stat.S_ISFIFO(os.stat(os.path.join(folder, "pipe")).st_mode), "the pipe replaced"
        extra = [name for name in leftovers(folder) if name not in ("moves.txt", "pipe")]
        assert not extra, f"left behind: {extra}"
    return check


def page_of(program, folder, moves_name, moves):
    write(folder, "puzzle.txt", FIVE)
    write(folder, moves_name, moves)
    expect_run(run([program, "puzzle.txt", moves_name, "-o", "page.html"], folder), 0, b"", b"")
    assert sorted(os.listdir(folder)) == sorted(["puzzle.txt", moves_name, "page.html"]), \
        f"files: {sorted(os.listdir(folder))}"
    return read(os.path.join(folder, "page.html"))


def page_into_a_pipe(program):
    """A page path that is a FIFO: its reader gets the page, and the FIFO stays a FIFO."""
    def check(folder):
        write(folder, "puzzle.txt", FIVE)
        write(folder, "moves.txt", SOLVED)
        os.mkfifo(os.path.join(folder, "pipe"))
        # Open before the program runs, so that it finds its reader; room for the whole page,
        # so that it can write it all before the test reads.
        reader = os.open(os.path.join(folder, "pipe"), os.O_RDONLY | os.O_NONBLOCK)
        try:
            fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, 1 << 20)
            result = run([program, "puzzle.txt", "moves.txt", "-o", "pipe"], folder)
            chunks = []
            while chunk := os.read(reader, 1 << 16):
                chunks.append(chunk)
        finally:
            os.close(reader)
        assert result.returncode == 0, f"exit status {result.returncode}: {result.stderr!r}"
        assert result.stdout == b"" and result.stderr == b"", (result.stdout, result.stderr)
        page = b"".join(chunks)
        assert page.startswith(b"<!DOCTYPE html>") and page.endswith(b"</html>\n"), page[:80]
        assert b"You have moved the tarvolt in a valid way using 10 moves." in page
        assert stat.S_ISFIFO(os.stat(os.path.join(folder, "pipe")).st_mode), "the pipe replaced"
        assert sorted(os.listdir(folder)) == ["moves.txt", "pipe", "puzzle.txt"], \
            f"files: {sorted(os.listdir(folder))}"
    return check


def self_contained(program):
    def check(folder):
        page = page_of(program, folder, "moves.txt", SOLVED)
        for outside in (b"http:", b"https:", b"src=", b"href=", b"<link", b"@import", b"url("):
            assert outside not in page, f"the page refers to something outside it: {outside!r}"
        assert b"You have moved the tarvolt in a valid way using 10 moves." in page
        assert page.count(b"</script>") == 2, "the page's two scripts"
    return check


def hostile_name(program):
    """A moves file whose name and bytes try to close the page's script early."""
    def check(folder):
        name = "<b>x&'.txt"
        page = page_of(program, folder, name, b"1 2\n</script><img>\n")
        assert page.count(b"</script>") == 2, "text from the files closed a script"
        assert b"<b>" not in page and b"<img>" not in page, "text from the files became markup"
        assert b'"movesFile":"\\u003cb\\u003ex\\u0026\'.txt"' in page, "the name as data"
        assert b'Found \\"\\u003c/script\\u003e\\u003cimg\\u003e\\" where' in page, "the bytes"
        assert b"<title>tarvolt replay: &lt;b&gt;x&amp;&#39;.txt</title>" in page
    return check


def standard_streams(program):
    """Either file from standard input, and the page to standard output: the same page as
    from named files, but for the name shown for standard input."""
    def check(folder):
        named = page_of(program, folder, "moves.txt", SOLVED)
        for arguments, stdin, shown in [
            (["puzzle.txt", "-", "-o", "-"], SOLVED, b'"movesFile":"-"'),
            (["-", "moves.txt", "-o", "-"], FIVE, b'"instance":"-"'),
        ]:
            result = run([program] + arguments, folder, stdin)
            assert result.returncode == 0 and result.stderr == b"", \
                f"{arguments}: exit status {result.returncode}, {result.stderr!r}"
            assert shown in result.stdout, f"{arguments}: no {shown!r} in the page"
            assert len(result.stdout) - len(named) in range(-20, 20), "another page"
            assert b"You have moved the tarvolt in a valid way using 10 moves." in result.stdout
        assert sorted(os.listdir(folder)) == ["moves.txt", "page.html", "puzzle.txt"], \
            f"files: {sorted(os.listdir(folder))}"
    return check


def help_and_version(program):
    def check(folder):
        for flag, starts in [("--help", b"Usage: tarvolt-replay INSTANCE MOVES -o PAGE\n\n"),
                             ("-h", b"Usage: tarvolt-replay INSTANCE MOVES -o PAGE\n\n"),
                             ("--version", b"tarvolt-replay 1."), ("-V", b"tarvolt-replay 1.")]:
            result = run([program, "-", flag], folder, b"never read")
            assert result.returncode == 0 and result.stderr == b"", (flag, result)
            assert result.stdout.startswith(starts), (flag, result.stdout[:80])
    return check


def names_as_written(program):
    """Names in UTF-8 go into the page as they are; a byte that is no character, and a control
    character, as \\xHH, as the messages show them."""
    def check(folder):
        rows = [
            ("Größe-вход-測試.txt".encode(), "Größe-вход-測試.txt".encode()),
            (b"caf\xe9\x01.txt", b"caf\\\\xe9\\\\x01.txt"),  # Latin-1, not UTF-8
            (b"cut\xe6\xb8.txt", b"cut\\\\xe6\\\\xb8.txt"),  # a character cut short
            (b"\xed\xa0\x80.txt", b"\\\\xed\\\\xa0\\\\x80.txt"),  # a surrogate
            (b"\xc0\xaf.txt", b"\\\\xc0\\\\xaf.txt"),  # "/" written overlong
            ("a\\b \"quoted\" \u00a0\U0001f600".encode(),
             "a\\\\b \\\"quoted\\\" \u00a0\U0001f600".encode()),
        ]
        for name, in_json in rows:
            write(folder, "puzzle.txt", FIVE)
            with open(os.path.join(os.fsencode(folder), name), "wb") as f:
                f.write(SOLVED)
            result = run([program, "puzzle.txt", name, "-o", "page.html"], folder)
            expect_run(result, 0, b"", b"")
            page = read(os.path.join(folder, "page.html"))
            assert b'"movesFile":"' + in_json + b'"' in page, \
                f"{name!r} not in the page as {in_json!r}: " + \
                repr(page[page.find(b'"movesFile"'):][:80])
            os.remove(os.path.join(os.fsencode(folder), name))
        title = "<title>tarvolt replay: Größe-вход-測試.txt</title>".encode()
        write(folder, "Größe-вход-測試.txt", SOLVED)
        run([program, "puzzle.txt", "Größe-вход-測試.txt", "-o", "page.html"], folder)
        assert title in read(os.path.join(folder, "page.html")), "the title"
    return check


# Faults found in review: a page written onto the file being read when named otherwise, -o -
# ended by SIGPIPE or SIGXFSZ with part of the page left in a file, a signal mid-write leaving a
# temporary file. Each: name, arguments, standard input (a file of the folder), standard output
# ("closed pipe", "file" or None), a file size limit, a system call at which strace sends
# SIGTERM, the exit status and standard error.
ON_STDIN = b"tarvolt-replay: cannot write %s: it is the moves file\n"
EDGE_CASES = [
    ("-o /dev/stdin that is the moves file", ["puzzle.txt", "-", "-o", "/dev/stdin"],
     "moves.txt", None, 0, "", 2, ON_STDIN % b"/dev/stdin"),
    ("-o /dev/fd/0 that is the moves file", ["puzzle.txt", "-", "-o", "/dev/fd/0"],
     "moves.txt", None, 0, "", 2, ON_STDIN % b"/dev/fd/0"),
    ("-o /proc/self/fd/0 that is the moves file", ["puzzle.txt", "-", "-o", "/proc/self/fd/0"],
     "moves.txt", None, 0, "", 2, ON_STDIN % b"/proc/self/fd/0"),
    ("-o /dev/stdin that is the instance", ["-", "moves.txt", "-o", "/dev/stdin"],
     "puzzle.txt", None, 0, "", 2,
     b"tarvolt-replay: cannot write /dev/stdin: it is the instance file\n"),
    ("-o - into a file that is the moves file", ["puzzle.txt", "moves.txt", "-o", "-"],
     None, "moves.txt", 0, "", 2,
     b"tarvolt-replay: cannot write the page to standard output: it is the moves file\n"),
    ("-o - into a pipe no one reads", ["puzzle.txt", "moves.txt", "-o", "-"], None,
     "closed pipe", 0, "", 2,
     b"tarvolt-replay: cannot write the page to standard output: Broken pipe\n"),
    ("-o - into a file under a size limit: nothing left in it",
     ["puzzle.txt", "moves.txt", "-o", "-"], None, "file", 10240, "", 2,
     b"tarvolt-replay: cannot write the page to standard output: File too large\n"),
    ("-o /dev/stdout into a file under a size limit: nothing left in it",
     ["puzzle.txt", "moves.txt", "-o", "/dev/stdout"], None, "file", 10240, "", 2,
     b"tarvolt-replay: cannot write /dev/stdout: File too large\n"),
    ("SIGTERM while the page is written leaves nothing",
     ["puzzle.txt", "moves.txt", "-o", "page.html"], None, None, 0, "fsync", -15, b""),
    ("SIGTERM as the old page is replaced: the new one, whole",
     ["puzzle.txt", "moves.txt", "-o", "page.html"], None, None, 0, "rename,renameat,renameat2",
     -15, b""),
]


def edge_check(program, arguments, stdin, stdout, limit, signal_at, status, error):
    def check(folder):
        write(folder, "puzzle.txt", FIVE)
        write(folder, "moves.txt", SOLVED)
        write(folder, "page.html", OLD_PAGE)
        write(folder, "out.html", b"")
        command = [program] + arguments
        if signal_at:
            if not shutil.which("strace"):
                raise Skip("no strace here")
            command = ["strace", "-f", "-o", "/dev/null", "-e", f"trace={signal_at}", "-e",
                       f"inject={signal_at}:signal=SIGTERM:when=1"] + command
        into = None
        if stdout == "closed pipe":
            reader, into = os.pipe()
            os.close(reader)
        elif stdout:
            name = "out.html" if stdout == "file" else stdout
            into = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_APPEND)
        source = os.open(os.path.join(folder, stdin), os.O_RDONLY) if stdin else b""
        limited = (lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))) \
            if limit else None
        try:
            result = run(command, folder, source, stdout=into or subprocess.PIPE,
                         preexec=limited)
        finally:
            for fd in (into, source):
                if isinstance(fd, int):
                    os.close(fd)
        assert result.returncode == status, f"exit status {result.returncode}: {result.stderr!r}"
        expect_same("standard error", result.stderr, error)
        for name, before in (("puzzle.txt", FIVE), ("moves.txt", SOLVED), ("out.html", b"")):
            expect_same(name, read(os.path.join(folder, name)), before)
        page = read(os.path.join(folder, "page.html"))
        assert page == OLD_PAGE or (signal_at and page.endswith(b"</html>\n")), page[:80]
        assert sorted(os.listdir(folder)) == ["moves.txt", "out.html", "page.html",
                                              "puzzle.txt"], f"files: {os.listdir(folder)}"
    return check


def table(program):
    program = os.path.abspath(program)
    checks = [(name, refusal_check(program, *row)) for name, *row in CASES]
    checks.append(("a page written into a pipe", page_into_a_pipe(program)))
    checks.append(("a page with nothing from outside it", self_contained(program)))
    checks.append(("names and bytes that look like markup stay text", hostile_name(program)))
    checks.append(("- for standard input and for standard output", standard_streams(program)))
    checks.append(("--help and --version on standard output", help_and_version(program)))
    checks.append(("names in UTF-8 as written, other bytes as \\xHH", names_as_written(program)))
    checks += [(name, edge_check(program, *row)) for name, *row in EDGE_CASES]
    return in_folders(checks)


if __name__ == "__main__":
    main(table, 1)

#!/usr/bin/env python3
"""The judge front ends, case by case: files, exit status, what each channel holds.

Usage: judges_test.py PROTOCOL=PROGRAM...
Each PROGRAM is run through the table of its PROTOCOL: validator (the ICPC/Kattis/DOMjudge
output validator, with and without scoring), testlib-checker and testlib-scorer (testlib's
protocol), cms-checker and cms-scorer (CMS's checker manager), ejudge-checker and ejudge-scorer
(testlib's protocol as a build for ejudge speaks it) and input-validator (the instance check of
the ICPC kind). Each row names its files, its command line, its expected exit status and what it
expects on standard output, standard error and in the files it writes, compared byte for byte.
"""

import atexit
import errno
import os
import shutil
import socket
import stat
import tempfile
from dataclasses import dataclass, field

from checks import (CLOSED, FOLDER, Late, Skip, difference, differences, main, read, run,
                    write_files)

TWO = b"2\n1 1\n1 1\n"            # two slices that may stack either way
WEAK_MIDDLE = b"3\n1 5\n1 1\n1 2\n"  # slice 2 bears only one slice
SOLVED = b"1 2\n1 3\n2 3\n"
START = b"Slices (1-indexed) from top to bottom: location 1: 1 2; location 2: empty; location 3: empty."
AFTER_ONE = b"Slices (1-indexed) from top to bottom: location 1: 2; location 2: 1; location 3: empty."
N_RANGE = b"Bad Input: Number of slices N must be between 2 and 20 inclusive."
SUCCESS = b"You have moved the tarvolt in a valid way using 3 moves."
SEE_FILE = b"\nSee file to check exit message\n"
LOCKED = object()  # a file of a row that is there, but that the program may not read
SOCKET = object()  # a file of a row that is a socket, which no program can open as a file
MISSING = object()  # an expected file that must not exist
# A file whose reading fails at its first byte, where the system has one.
READ_ERROR = "/proc/self/mem" if os.path.exists("/proc/self/mem") else None


CONTROL_AS_DOTS = bytes(46 if b < 32 else b for b in range(256))


def unreachable(name):
    """Names that reach no file, though the system says more than that there is none: a name
    under `name`, a file (ENOTDIR); a component longer than any (ENAMETOOLONG); a name longer
    than any path (ENAMETOOLONG too). Each is a (what, name) pair."""
    return [("under a file", name + "/x"), ("with a component of 300 bytes", "n" * 300),
            ("of 5000 characters", "n" * 5000)]


def longest(total):
    """For TWO: a rotation of slice 1, back-and-forth moves, then the solution."""
    return b"1 2\n2 3\n3 1\n" + b"1 2\n2 1\n" * ((total - 6) // 2) + SOLVED


# The faults of the moves, with the message every front end gives (a sentence a line).
MOVE_CASES = [
    ("accepted", TWO, SOLVED, None, SUCCESS),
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
     b" to 3.\n" + AFTER_ONE),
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
     b"Found \"x3\" where a location number should be.\n" + AFTER_ONE),
    ("unprintable and long text, escaped and cut", TWO, b"1 \x01\x7f" + b"y" * 100, "format",
     b"Move #1 (1-indexed) is not a pair of integers.\n"
     b"Found \"\\x01\\x7fyyyyyyyyyyyyyyyyyyyyyy\" where a location number should be.\n" + START),
    ("a lone sign", TWO, b"1 +\n", "format",
     b"Move #1 (1-indexed) is not a pair of integers.\n"
     b"Found \"+\" where a location number should be.\n" + START),
    ("the file ends inside a pair", TWO, b"1 2\n1", "format",
     b"Move #2 (1-indexed) is not a pair of integers.\nThe file ends before the pair is"
     b" complete.\n" + AFTER_ONE),
    # Faults found in review: the quoted text came from the read buffer, not from the file.
    ("a word across the read buffer's end is quoted whole", TWO,
     b" " * 65533 + b"abcdefgh\n", "format",
     b"Move #1 (1-indexed) is not a pair of integers.\n"
     b"Found \"abcdefgh\" where a location number should be.\n" + START),
    ("a NUL byte is text, not the file's end", TWO, b"1 2\n1\x003\n", "format",
     b"Move #2 (1-indexed) is not a pair of integers.\n"
     b"Found \"\\x003\" where a location number should be.\n" + AFTER_ONE),
    ("a location beyond 32 bits is quoted as written", TWO, b"99999999999 1\n", "wrong",
     b"Invalid stack index at move 1 (1-indexed).\nThe move reads 99999999999 1; locations are"
     b" numbered 1 to 3.\n" + START),
    ("leading zeros are quoted as written", TWO, b"1 2\n1 0004\n", "wrong",
     b"Invalid stack index at move 2 (1-indexed).\nThe move reads 1 0004; locations are"
     b" numbered 1 to 3.\n" + AFTER_ONE),
]


@dataclass
class Row:
    name: str
    args: list
    files: dict = field(default_factory=dict)  # name: bytes or FOLDER, made before the run
    stdin: object = b""  # bytes, a Late pipe, CLOSED, or the path of a file to open as stdin
    status: int = 0
    stdout: bytes = b""
    stderr: bytes = b""
    written: dict = field(default_factory=dict)  # name: expected bytes or MISSING
    links: dict = field(default_factory=dict)  # name: the file of the row it is a hard link to
    # Under strace, SIGTERM sent as the program enters the first of these system calls.
    signal_at: str = ""


def as_nobody():
    """Run as an ordinary user, for whom a file without permissions cannot be read."""
    os.setgid(65534)
    os.setuid(65534)


def others_can_reach(path):
    """Whether every folder on the way to `path` lets other users through to it."""
    path = os.path.realpath(path)
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


COPIES = {}  # program: its copy where nobody can run it


def runnable_by_nobody(program):
    """`program` itself if nobody may run it where it is, else a copy in a folder of its own
    that every user may enter, removed when the test ends. A build in a private folder (root's
    home, a clone in a folder of mode 0700) cannot be run as nobody otherwise."""
    if others_can_reach(os.path.dirname(program)):
        return program
    if program not in COPIES:
        folder = tempfile.mkdtemp(prefix="tarvolt-judges-")
        atexit.register(shutil.rmtree, folder, True)
        os.chmod(folder, 0o755)
        if not others_can_reach(folder):
            raise Skip(f"no folder that nobody can enter for a copy of {program}: {folder}")
        copy = os.path.join(folder, os.path.basename(program))
        shutil.copy2(program, copy)
        os.chmod(copy, 0o755)
        COPIES[program] = copy
    return COPIES[program]


def run_row(program, row):
    with tempfile.TemporaryDirectory() as folder:
        locked = any(content is LOCKED for content in row.files.values())
        # Root reads any file whatever its permissions, so the program runs as nobody there.
        unprivileged = locked and os.geteuid() == 0
        write_files(folder, {name: content for name, content in row.files.items()
                             if content is not LOCKED and content is not SOCKET})
        for name, content in row.files.items():
            path = os.path.join(folder, name)
            if content is LOCKED:
                with open(path, "wb") as f:
                    f.write(SOLVED)
                os.chmod(path, 0)
            elif content is SOCKET:
                listener = socket.socket(socket.AF_UNIX)
                listener.bind(path)
                listener.close()
        for name, target in row.links.items():
            os.link(os.path.join(folder, target), os.path.join(folder, name))
        if unprivileged:
            for place, _, _ in os.walk(folder):
                os.chmod(place, 0o777)
            if not others_can_reach(folder):
                raise Skip(f"nobody cannot enter the temporary folder {folder}")
            program = runnable_by_nobody(program)
        if row.signal_at:
            if not shutil.which("strace"):
                raise Skip("no strace here")
            program = ["strace", "-f", "-o", "/dev/null", "-e", f"trace={row.signal_at}", "-e",
                       f"inject={row.signal_at}:signal=SIGTERM:when=1", program]
        else:
            program = [program]
        preexec = as_nobody if unprivileged else None
        if isinstance(row.stdin, (bytes, Late)) or row.stdin is CLOSED:
            result = run(program + row.args, folder, row.stdin, timeout=120, preexec=preexec)
        else:
            # os.open, since Python's open() refuses a folder.
            stdin = os.open(os.path.join(folder, row.stdin), os.O_RDONLY)
            try:
                result = run(program + row.args, folder, stdin, timeout=120, preexec=preexec)
            finally:
                os.close(stdin)
        problems = differences(result, row.status, row.stdout, row.stderr)
        for name, expected in row.written.items():
            path = os.path.join(folder, name)
            if expected is MISSING:
                if os.path.lexists(path):
                    problems.append(f"{name} exists")
                continue
            problem = difference(name, read(path) if os.path.isfile(path) else None, expected)
            if problem:
                problems.append(problem)
        # Temporary files: the writer's own, and any NAME.partial.
        leftovers = [n for _, _, names in os.walk(folder) for n in names
                     if n.startswith(".tarvolt-") or n.endswith(".partial")]
        if leftovers:
            problems.append(f"left behind: {leftovers}")
        return problems


def validator_rows():
    status_of = {None: 42, "wrong": 43, "format": 43}
    judged = ["instance.in", "answer.ans", "feedback"]
    base = {"answer.ans": b"", "feedback": FOLDER}
    no_team = {"feedback/teammessage.txt": MISSING, "feedback/score.txt": MISSING}
    for name, instance, moves, kind, message in MOVE_CASES:
        yield Row(name, judged + ["extra"], {**base, "instance.in": instance}, moves,
                  status_of[kind], written={"feedback/judgemessage.txt": message + b"\n", **no_team})
    for name, moves, status, message in (("accepted", SOLVED, 42, SUCCESS),
                                         ("wrong answer", b"2 1\n", 43, MOVE_CASES[2][4])):
        yield Row(f"team_feedback among other arguments: {name}",
                  judged + ["extra", "team_feedback", "more"], {**base, "instance.in": TWO}, moves,
                  status, written={"feedback/judgemessage.txt": message + b"\n",
                                   "feedback/teammessage.txt": message + b"\n"})
    yield Row("trailing separator on the feedback folder",
              ["instance.in", "answer.ans", "feedback/"], {**base, "instance.in": TWO}, SOLVED, 42,
              written={"feedback/judgemessage.txt": SUCCESS + b"\n"})
    # A judge error goes to the judges, in both of their files, and never to the team.
    def judge_error(message):
        return {"feedback/judgemessage.txt": message, "feedback/judgeerror.txt": message}
    yield Row("instance fails its checks", judged + ["team_feedback"],
              {**base, "instance.in": b"1\n1 1\n"}, SOLVED, 1,
              written={**judge_error(b"Judge error: the instance file fails its checks. "
                                     + N_RANGE + b"\n"), **no_team})
    yield Row("instance missing", judged, base, SOLVED, 1,
              written=judge_error(b"Judge error: Cannot open the instance file instance.in:"
                                  b" there is no such file.\n"))
    for what, path in unreachable("instance.in"):
        yield Row(f"an instance name {what}", [path] + judged[1:], {**base, "instance.in": TWO},
                  SOLVED, 1, written=judge_error(b"Judge error: Cannot open the instance file "
                                                 + path.encode() + b": there is no such file.\n"))
    yield Row("a folder as the instance", judged, {**base, "instance.in": FOLDER}, SOLVED, 1,
              written=judge_error(b"Judge error: Cannot read the instance file instance.in:"
                                  b" it is a folder.\n"))
    yield Row("an instance that may not be read", judged, {**base, "instance.in": LOCKED}, SOLVED,
              1, written=judge_error(b"Judge error: Cannot read the instance file instance.in:"
                                     b" permission denied.\n"))
    yield Row("moves that cannot be read", judged + ["team_feedback"],
              {**base, "instance.in": TWO, "moves": FOLDER}, "moves", 1,
              written={**judge_error(b"Judge error: The output file could not be read.\n"
                                     b"A read error stopped the reading.\n"), **no_team})
    yield Row("moves on a pipe that does not block, coming late", judged,
              {**base, "instance.in": TWO}, Late(SOLVED), 42,
              written={"feedback/judgemessage.txt": SUCCESS + b"\n"})
    yield Row("standard input closed", judged + ["team_feedback"], {**base, "instance.in": TWO},
              CLOSED, 1,
              written={**judge_error(b"Judge error: The output file could not be read.\n"
                                     b"A read error stopped the reading.\n"), **no_team})
    yield Row("a verdict leaves no judgeerror.txt", judged, {**base, "instance.in": TWO}, SOLVED,
              42, written={"feedback/judgeerror.txt": MISSING})
    # A verdict that cannot be written is not given.
    yield Row("no feedback folder", judged, {"instance.in": TWO}, SOLVED, 1,
              stderr=b"cannot write feedback/judgemessage.txt: No such file or directory\n")
    # ... but why goes to judgeerror.txt too, if that file can be written.
    judge_folder = b"cannot write feedback/judgemessage.txt: it is a folder\n"
    team_folder = b"cannot write feedback/teammessage.txt: it is a folder\n"
    yield Row("judgemessage.txt is a folder", judged,
              {**base, "instance.in": TWO, "feedback/judgemessage.txt": FOLDER}, b"2 1\n", 1,
              stderr=judge_folder,
              written={"feedback/judgeerror.txt": b"Judge error: " + judge_folder})
    yield Row("judgemessage.txt is a folder, with team_feedback", judged + ["team_feedback"],
              {**base, "instance.in": TWO, "feedback/judgemessage.txt": FOLDER}, SOLVED, 1,
              stderr=judge_folder,
              written={"feedback/teammessage.txt": MISSING,
                       "feedback/judgeerror.txt": b"Judge error: " + judge_folder})
    yield Row("teammessage.txt is a folder", judged + ["team_feedback"],
              {**base, "instance.in": TWO, "feedback/teammessage.txt": FOLDER}, SOLVED, 1,
              stderr=team_folder,
              written={"feedback/judgemessage.txt": MISSING,
                       "feedback/judgeerror.txt": b"Judge error: " + team_folder})
    yield Row("judgeerror.txt is a folder", judged, {**base, "feedback/judgeerror.txt": FOLDER},
              SOLVED, 1, stderr=b"cannot write feedback/judgeerror.txt: it is a folder\n",
              written={"feedback/judgemessage.txt": MISSING})
    # Faults found in review: a feedback file that was an input replaced it, a signal left a
    # temporary file, "" put the feedback where the validator was started, and the feedback of
    # an earlier run stayed beside a later verdict.
    for name, target, called in (("the instance", "instance.in", b"the instance file"),
                                 ("the answer", "answer.ans", b"the answer file"),
                                 ("the solver's output", "moves", b"the solver's output")):
        refusal = (b"cannot write feedback/judgemessage.txt: it is " + called + b"\n")
        yield Row(f"judgemessage.txt that is {name} is refused", judged,
                  {**base, "instance.in": TWO, "answer.ans": SOLVED, "moves": SOLVED}, "moves", 1,
                  stderr=refusal, links={"feedback/judgemessage.txt": target},
                  written={"instance.in": TWO, "answer.ans": SOLVED, "moves": SOLVED,
                           "feedback/judgeerror.txt": b"Judge error: " + refusal})
    yield Row("an empty feedback folder is a judge error", ["instance.in", "answer.ans", ""],
              {"instance.in": TWO}, SOLVED, 1,
              stderr=b"cannot write the feedback files: the feedback folder's name is empty\n",
              written={"judgemessage.txt": MISSING, "judgeerror.txt": MISSING})
    for flags, moves, status, message in ((["score"], b"2 1\n", 43, MOVE_CASES[2][4]),
                                          ([], SOLVED, 42, SUCCESS)):
        yield Row(f"feedback files of an earlier run are removed: {flags or 'no flag'}",
                  judged + flags, {**base, "instance.in": TWO, "answer.ans": SOLVED,
                                   "feedback/score.txt": b"1\n",
                                   "feedback/score_multiplier.txt": b"1\n",
                                   "feedback/judgeerror.txt": b"Judge error: old\n",
                                   "feedback/teammessage.txt": b"old\n"}, moves, status,
                  written={"feedback/judgemessage.txt": message + b"\n",
                           "feedback/score.txt": MISSING,
                           "feedback/score_multiplier.txt": MISSING,
                           "feedback/judgeerror.txt": MISSING,
                           "feedback/teammessage.txt": MISSING})
    yield Row("SIGTERM while the feedback is written leaves nothing", judged,
              {**base, "instance.in": TWO}, SOLVED, -15, signal_at="write",
              written={"feedback/judgemessage.txt": MISSING})
    yield Row("SIGTERM as an old feedback file is replaced: the new one, whole", judged,
              {**base, "instance.in": TWO, "feedback/judgemessage.txt": b"old\n"}, SOLVED, -15,
              signal_at="rename,renameat,renameat2",
              written={"feedback/judgemessage.txt": SUCCESS + b"\n"})
    usage = (b"usage: tarvolt-validator instance.in answer_file feedback_dir [team_feedback]"
             b" [score|score_multiplier] < moves\n")
    yield Row("too few arguments", ["instance.in", "answer.ans"], {"instance.in": TWO}, SOLVED, 1,
              stderr=usage)


WORD_OF = {None: b"ok", "wrong": b"wrong answer", "format": b"wrong output format",
           "fail": b"FAIL", "points": b"points"}
APPES_OF = {None: b"accepted", "wrong": b"wrong-answer", "format": b"presentation-error",
            "fail": b"fail", "points": b"points"}


def xml_escaped(text):
    return (text.replace(b"&", b"&amp;").replace(b"<", b"&lt;").replace(b">", b"&gt;")
            .replace(b'"', b"&quot;").translate(CONTROL_AS_DOTS))


def testlib_channels(name, files, extra, status, kind, text, args, points=None):
    """The same verdict on each of testlib's channels: standard error, a report, an -appes or
    -APPES report. Points stand at the head of the message, and in the XML result too."""
    if points is not None:
        text = points + b" " + text
    yield Row(name, args + extra, files, b"", status, stderr=WORD_OF[kind] + b" " + text + b"\n")
    yield Row(f"{name} (report file)", args + ["report.txt"] + extra, files, b"", status,
              stderr=SEE_FILE, written={"report.txt": text})
    outcome = b'outcome = "' + APPES_OF[kind] + b'"'
    if points is not None:
        outcome += b' points = "' + points + b'"'
    for form in ("-appes", "-APPES"):
        xml = (b'<?xml version="1.0" encoding="windows-1251"?><result ' + outcome + b">"
               + xml_escaped(text) + b"</result>\n")
        yield Row(f"{name} ({form} report)", args + ["report.txt", form] + extra, files, b"",
                  status, stderr=SEE_FILE, written={"report.txt": xml})


def checker_rows():
    status_of = {None: 0, "wrong": 1, "format": 2}
    judged = ["instance.in", "moves.out", "no-such-answer.ans"]

    def channels(name, files, extra, status, kind, text, args=judged):
        return testlib_channels(name, files, extra, status, kind, text, args)

    for name, instance, moves, kind, message in MOVE_CASES:
        text = b"3 moves" if kind is None else message.replace(b"\n", b" ")
        yield from channels(name, {"instance.in": instance, "moves.out": moves}, [],
                            status_of[kind], kind, text)
    yield from channels("--testset and --group are skipped", {"instance.in": TWO, "moves.out": SOLVED},
                        ["--testset", "t1", "--group", "g"], 0, None, b"3 moves")
    yield from channels("--testset and --group before the files",
                        {"instance.in": TWO, "moves.out": SOLVED}, [], 0, None, b"3 moves",
                        ["--group", "g", "--testset", "t1"] + judged)
    yield from channels("no moves file", {"instance.in": TWO}, [], 2, "format",
                        b"Output File Does Not Exist. Cannot open moves.out: there is no such"
                        b" file.")
    for what, path in unreachable("moves.out"):
        yield from channels(f"a moves file name {what}", {"instance.in": TWO, "moves.out": SOLVED},
                            [], 2, "format", b"Output File Does Not Exist. Cannot open "
                            + path.encode() + b": there is no such file.",
                            ["instance.in", path, "answer"])
    # A moves file that is there but cannot be read is no fault of the solver's.
    for name, content, why in (("a folder", FOLDER, b"it is a folder"),
                               ("a socket", SOCKET, os.strerror(errno.ENXIO).encode()),
                               ("a file that may not be read", LOCKED, b"permission denied")):
        yield from channels(f"{name} as the moves file",
                            {"instance.in": TWO, "moves.out": content}, [], 3, "fail",
                            b"Output File Does Not Exist. Cannot read moves.out: " + why + b".")
    odd = "m\t<&>\".out"
    yield from channels("XML's own characters and control bytes in the message",
                        {"instance.in": TWO}, [], 2, "format",
                        b"Output File Does Not Exist. Cannot open " + odd.encode()
                        + b": there is no such file.", ["instance.in", odd, "answer"])
    yield from channels("instance fails its checks",
                        {"instance.in": b"2\n1 1\n1 x\n", "moves.out": SOLVED}, [], 3, "fail",
                        b"the instance file fails its checks. Bad input: Strength of slice 2"
                        b" (1-indexed) is not an integer.")
    yield from channels("instance missing", {"moves.out": SOLVED}, [], 3, "fail",
                        b"Cannot open the instance file instance.in: there is no such file.")
    for what, path in unreachable("instance.in"):
        yield from channels(f"an instance name {what}", {"instance.in": TWO, "moves.out": SOLVED},
                            [], 3, "fail", b"Cannot open the instance file " + path.encode()
                            + b": there is no such file.", [path, "moves.out", "answer"])
    yield Row("the -appes report written out", ["instance.in", odd, "answer", "r.xml", "-appes"],
              {"instance.in": TWO}, b"", 2, stderr=SEE_FILE,
              written={"r.xml": b'<?xml version="1.0" encoding="windows-1251"?><result outcome ='
                                b' "presentation-error">Output File Does Not Exist. Cannot open'
                                b' m.&lt;&amp;&gt;&quot;.out: there is no such file.</result>\n'})
    if READ_ERROR:
        yield from channels("moves that cannot be read", {"instance.in": TWO}, [], 3, "fail",
                            b"The output file could not be read. A read error stopped the"
                            b" reading.", ["instance.in", READ_ERROR, "answer"])
    # A verdict that cannot be written is not given.
    files = {"instance.in": TWO, "moves.out": SOLVED}
    yield Row("a report in a missing folder", judged + ["no/report.txt"], files, b"", 3,
              stderr=b"FAIL cannot write no/report.txt: No such file or directory\n")
    yield Row("a report that is a folder", judged + ["report.txt", "-appes"],
              {**files, "report.txt": FOLDER}, b"", 3,
              stderr=b"FAIL cannot write report.txt: it is a folder\n")
    # Faults found in review: a report that was the instance or the answer replaced it, and a
    # signal while it was written left a temporary file.
    for name, target, called in (("the instance", "instance.in", b"the instance file"),
                                 ("the moves file", "moves.out", b"the moves file"),
                                 ("the answer", "answer.ans", b"the answer file")):
        yield Row(f"a report that is {name} is a failure", judged[:2] + ["answer.ans", "r.txt"],
                  {**files, "answer.ans": SOLVED}, b"", 3, links={"r.txt": target},
                  stderr=b"FAIL cannot write r.txt: it is " + called + b"\n",
                  written={"instance.in": TWO, "moves.out": SOLVED, "answer.ans": SOLVED})
    yield Row("SIGTERM while the report is written leaves nothing", judged + ["report.txt"],
              files, b"", -15, signal_at="write", written={"report.txt": MISSING})
    usage = (b"FAIL usage: tarvolt-testlib-checker [--testset X] [--group Y] instance.in"
             b" moves.out answer [report [-appes|-APPES]]\n")
    for name, args in (("too few arguments", ["instance.in", "moves.out"]),
                       ("too many arguments", judged + ["report.txt", "-appes", "more"]),
                       ("a fifth argument other than -appes", judged + ["report.txt", "-xml"]),
                       ("--group without its value", judged + ["--group"]),
                       ("--testset without its value", ["--testset"])):
        yield Row(name, args, files, b"", 3, stderr=usage, written={"report.txt": MISSING})


def cms_rows():
    judged = ["instance.in", "correct.out", "moves.out"]
    for name, instance, moves, kind, message in MOVE_CASES:
        score, line = (b"1.0\n", b"translate:success") if kind is None else (
            b"0.0\n", message.replace(b"\n", b" "))
        yield Row(name, judged, {"instance.in": instance, "moves.out": moves}, b"", 0,
                  score, line + b"\n")
    yield Row("no moves file", judged, {"instance.in": TWO}, b"", 0, b"0.0\n",
              b"Output File Does Not Exist. Cannot open moves.out: there is no such file.\n")
    for what, path in unreachable("moves.out"):
        yield Row(f"a moves file name {what}", judged[:2] + [path],
                  {"instance.in": TWO, "moves.out": SOLVED}, b"", 0, b"0.0\n",
                  b"Output File Does Not Exist. Cannot open " + path.encode()
                  + b": there is no such file.\n")
    for name, content, why in (("a folder", FOLDER, b"it is a folder"),
                               ("a socket", SOCKET, os.strerror(errno.ENXIO).encode()),
                               ("a file that may not be read", LOCKED, b"permission denied")):
        yield Row(f"{name} as the moves file", judged,
                  {"instance.in": TWO, "moves.out": content}, b"", 1,
                  stderr=b"Judge error: Output File Does Not Exist. Cannot read moves.out: " + why
                  + b".\n")
    yield Row("the correct output is not read", judged,
              {"instance.in": TWO, "moves.out": SOLVED, "correct.out": b"garbage"}, b"", 0,
              b"1.0\n", b"translate:success\n")
    yield Row("instance fails its checks", judged, {"instance.in": b"1\n1 1\n", "moves.out": SOLVED},
              b"", 1, stderr=b"Judge error: the instance file fails its checks. " + N_RANGE + b"\n")
    yield Row("instance missing", judged, {"moves.out": SOLVED}, b"", 1,
              stderr=b"Judge error: Cannot open the instance file instance.in: there is no such"
                     b" file.\n")
    for what, path in unreachable("instance.in"):
        yield Row(f"an instance name {what}", [path] + judged[1:],
                  {"instance.in": TWO, "moves.out": SOLVED}, b"", 1,
                  stderr=b"Judge error: Cannot open the instance file " + path.encode()
                  + b": there is no such file.\n")
    if READ_ERROR:
        yield Row("moves that cannot be read", ["instance.in", "correct.out", READ_ERROR],
                  {"instance.in": TWO}, b"", 1,
                  stderr=b"Judge error: The output file could not be read. A read error stopped"
                         b" the reading.\n")
    # Some task types pass a fourth argument; it names nothing the checker should touch.
    yield Row("a fourth argument is ignored", judged + ["extra.txt"],
              {"instance.in": TWO, "moves.out": SOLVED, "extra.txt": b"kept"}, b"", 0, b"1.0\n",
              b"translate:success\n", written={"extra.txt": b"kept"})
    usage = b"usage: tarvolt-cms-checker input correct_output contestant_output [ignored]\n"
    for name, args in (("too few arguments", judged[:2]),
                       ("too many arguments", judged + ["x", "y"])):
        yield Row(name, args, {"instance.in": TWO, "moves.out": SOLVED}, b"", 1, stderr=usage)


# Scoring by the number of moves. TWO's answers and team outputs: back-and-forth pairs of
# moves before a solution, and a solution of four moves.
def wandering(pairs, solution=SOLVED):
    return b"1 2\n2 1\n" * pairs + solution


FOUR_MOVES = b"1 3\n3 2\n1 3\n2 3\n"
# A solution of each instance of MOVE_CASES, for the answer file of its rows.
ANSWER_OF = {TWO: SOLVED, WEAK_MIDDLE: b"1 3\n1 2\n3 2\n1 3\n2 1\n2 3\n1 3\n"}

# name, answer, team output, its moves, the points as testlib and CMS print them, the score
# file's text, and the message's second line.
SCORE_CASES = [
    ("as many moves as the answer", SOLVED, SOLVED, 3, b"1.0", b"1",
     b"The answer file's solution has 3 moves."),
    ("one pair more than the answer", SOLVED, wandering(1), 5, b"0.6", b"0.6",
     b"The answer file's solution has 3 moves."),
    ("three pairs more: a third", SOLVED, wandering(3), 9, b"0.3333333333", b"0.3333333333",
     b"The answer file's solution has 3 moves."),
    ("a longer answer, five pairs more", wandering(10), wandering(15), 33, b"0.696969697",
     b"0.696969697", b"The answer file's solution has 23 moves."),
    # testlib's ten decimals keep one significant digit here; the score file keeps ten.
    ("the longest output", SOLVED, wandering(1_499_998), 2_999_999, b"0.000001",
     b"0.000001000000333", b"The answer file's solution has 3 moves."),
    ("one move fewer than the answer", FOUR_MOVES, SOLVED, 3, b"1.0", b"1",
     b"That beats the answer file's solution of 4 moves by 1 move."),
    ("a thousand moves fewer than the answer", wandering(500), SOLVED, 3, b"1.0", b"1",
     b"That beats the answer file's solution of 1003 moves by 1000 moves."),
]


def scored_message(moves, second_line):
    return b"You have moved the tarvolt in a valid way using %d moves.\n" % moves + second_line


NOT_ACCEPTED = b"the answer file is not an accepted solution. "
# Answers that leave nothing to score by: name, the answer file (bytes, FOLDER, LOCKED, None for
# none, or a path to use instead of the file), and why, a sentence a line.
FAULTY_ANSWERS = [
    ("no answer file", None, b"Cannot open the answer file answer.ans: there is no such file."),
    ("a folder as the answer", FOLDER, b"Cannot read the answer file answer.ans: it is a folder."),
    ("an answer that may not be read", LOCKED,
     b"Cannot read the answer file answer.ans: permission denied."),
    ("an empty answer", b"", NOT_ACCEPTED
     + b"By the end of your moves, some slice(s) are not at the new location .\n"
       b"All slices must end at location 3.\n" + START),
    ("an answer that does not solve the instance", b"1 2\n", NOT_ACCEPTED
     + b"By the end of your moves, some slice(s) are not at the new location .\n"
       b"All slices must end at location 3.\n" + AFTER_ONE),
    ("an answer with a refused move", b"2 1\n" + SOLVED, NOT_ACCEPTED
     + b"Move #1 (1-indexed) is invalid.\nThere is no slice at location 2 to move.\n" + START),
    ("an answer that is not pairs of integers", b"1 x\n", NOT_ACCEPTED
     + b"Move #1 (1-indexed) is not a pair of integers.\n"
       b"Found \"x\" where a location number should be.\n" + START),
]
if READ_ERROR:
    FAULTY_ANSWERS.append(("an answer that cannot be read", READ_ERROR,
                           b"Cannot read the answer file " + READ_ERROR.encode()
                           + b": a read error stopped the reading."))


def answer_files(answer):
    """The files of a row, and the name of the answer, for an answer of FAULTY_ANSWERS."""
    if answer is None:
        return {}, "answer.ans"
    if isinstance(answer, str):
        return {}, answer
    return {"answer.ans": answer}, "answer.ans"


def scoring_validator_rows():
    judged = ["instance.in", "answer.ans", "feedback"]
    for name, answer, team, moves, _, score, second in SCORE_CASES:
        files = {"instance.in": TWO, "answer.ans": answer, "feedback": FOLDER}
        message = scored_message(moves, second) + b"\n"
        yield Row(f"score: {name}", judged + ["score"], files, team, 42,
                  written={"feedback/judgemessage.txt": message,
                           "feedback/score.txt": score + b"\n",
                           "feedback/score_multiplier.txt": MISSING,
                           "feedback/teammessage.txt": MISSING})
        yield Row(f"score_multiplier and team_feedback: {name}",
                  judged + ["team_feedback", "score_multiplier"], files, team, 42,
                  # The team hears nothing of what the answer file holds.
                  written={"feedback/judgemessage.txt": message,
                           "feedback/teammessage.txt": message.split(b"\n")[0] + b"\n",
                           "feedback/score_multiplier.txt": score + b"\n",
                           "feedback/score.txt": MISSING})
    no_score = {"feedback/score.txt": MISSING, "feedback/score_multiplier.txt": MISSING}
    base = {"instance.in": TWO, "answer.ans": SOLVED, "feedback": FOLDER}
    # A rejected output gets today's verdict and no score.
    for name, instance, moves, kind, message in MOVE_CASES[1:]:
        yield Row(f"score, rejected: {name}", judged + ["score", "score_multiplier"],
                  {**base, "instance.in": instance, "answer.ans": ANSWER_OF[instance]}, moves, 43,
                  written={"feedback/judgemessage.txt": message + b"\n", **no_score})
    yield Row("score, moves that cannot be read", judged + ["score"],
              {**base, "moves": FOLDER}, "moves", 1,
              written={"feedback/judgeerror.txt": b"Judge error: The output file could not be"
                       b" read.\nA read error stopped the reading.\n", **no_score})
    yield Row("score, the instance is checked before the answer", judged + ["score"],
              {**base, "instance.in": b"1\n1 1\n", "answer.ans": b""}, SOLVED, 1,
              written={"feedback/judgeerror.txt": b"Judge error: the instance file fails its"
                       b" checks. " + N_RANGE + b"\n", **no_score})
    for name, answer, why in FAULTY_ANSWERS:
        files, answer_name = answer_files(answer)
        error = b"Judge error: " + why + b"\n"
        for flag in ("score", "score_multiplier"):
            yield Row(f"{flag}: {name}", [judged[0], answer_name, judged[2], "team_feedback", flag],
                      {"instance.in": TWO, "feedback": FOLDER, **files}, SOLVED, 1,
                      written={"feedback/judgeerror.txt": error,
                               "feedback/judgemessage.txt": error,
                               "feedback/teammessage.txt": MISSING, **no_score})
    yield Row("no flag: the answer file is not read", judged,
              {**base, "answer.ans": FOLDER}, SOLVED, 42,
              written={"feedback/judgemessage.txt": SUCCESS + b"\n", **no_score})
    yield Row("a score file that cannot be written gives no verdict", judged + ["score"],
              {**base, "feedback/score.txt": FOLDER}, SOLVED, 1,
              stderr=b"cannot write feedback/score.txt: it is a folder\n",
              written={"feedback/judgemessage.txt": MISSING,
                       "feedback/judgeerror.txt": b"Judge error: cannot write feedback/score.txt:"
                                                  b" it is a folder\n"})


def testlib_scorer_rows(codes=None):
    """The testlib scorer's table; with ejudge's codes, as a build for ejudge speaks it: its exit
    statuses, and every argument after the answer ignored."""
    ejudge = codes is not None
    ok, wrong, form, fail = codes or (0, 1, 2, 3)
    status_of = {"wrong": wrong, "format": form}
    judged = ["instance.in", "moves.out", "answer.ans"]

    def channels(name, files, status, kind, text, points=None):
        if ejudge:
            if points is not None:
                text = points + b" " + text
            return [Row(name, judged, files, b"", status,
                        stderr=WORD_OF[kind] + b" " + text + b"\n")]
        return testlib_channels(name, files, [], status, kind, text, judged, points)

    for name, answer, team, moves, points, _, second in SCORE_CASES:
        yield from channels(name, {"instance.in": TWO, "answer.ans": answer, "moves.out": team},
                            7, "points", scored_message(moves, second).replace(b"\n", b" "),
                            points)
    for name, instance, moves, kind, message in MOVE_CASES[1:]:
        yield from channels(f"rejected: {name}", {"instance.in": instance,
                                                  "answer.ans": ANSWER_OF[instance],
                                                  "moves.out": moves},
                            status_of[kind], kind, message.replace(b"\n", b" "))
    yield from channels("rejected: no moves file", {"instance.in": TWO, "answer.ans": SOLVED},
                        form, "format", b"Output File Does Not Exist. Cannot open moves.out:"
                        b" there is no such file.")
    for name, answer, why in FAULTY_ANSWERS:
        files, answer_name = answer_files(answer)
        yield Row(name, judged[:2] + [answer_name],
                  {"instance.in": TWO, "moves.out": SOLVED, **files}, b"", fail,
                  stderr=b"FAIL " + why.replace(b"\n", b" ") + b"\n")
    yield Row("the instance is checked before the answer", judged,
              {"instance.in": b"1\n1 1\n", "moves.out": SOLVED}, b"", fail,
              stderr=b"FAIL the instance file fails its checks. " + N_RANGE + b"\n")
    usage = (b"FAIL usage: tarvolt-testlib-scorer [--testset X] [--group Y] instance.in"
             b" moves.out answer [report [-appes|-APPES]]\n")
    yield Row("too few arguments", judged[:2], {"instance.in": TWO, "moves.out": SOLVED}, b"",
              fail, stderr=usage)
    if ejudge:
        yield from ejudge_extra_argument_rows(
            judged, {"instance.in": TWO, "answer.ans": SOLVED, "moves.out": wandering(1)}, 7,
            b"points 0.6 " + scored_message(5, SCORE_CASES[1][6]).replace(b"\n", b" ") + b"\n")
    else:
        yield Row("a report that is the answer is a failure", judged + ["r.txt"],
                  {"instance.in": TWO, "moves.out": SOLVED, "answer.ans": SOLVED}, b"", fail,
                  links={"r.txt": "answer.ans"},
                  stderr=b"FAIL cannot write r.txt: it is the answer file\n",
                  written={"answer.ans": SOLVED})
        yield Row("too many arguments", judged + ["report.txt", "-appes", "more"],
                  {"instance.in": TWO, "moves.out": SOLVED, "answer.ans": SOLVED}, b"", fail,
                  stderr=usage, written={"report.txt": MISSING})


def ejudge_extra_argument_rows(judged, files, status, stderr):
    """ejudge may pass more files after the answer: none of them is read, written or made."""
    for name, extra in (("an info file", ["info.txt"]),
                        ("a report and -appes", ["report.txt", "-appes"]),
                        ("many more", ["info.txt", "report.txt", "x", "y", "z"])):
        yield Row(f"extra arguments are ignored: {name}", judged + extra,
                  {**files, "info.txt": b"kept"}, b"", status, stderr=stderr,
                  written={"info.txt": b"kept", "report.txt": MISSING})


def ejudge_checker_rows():
    """The testlib checker built for ejudge: its exit statuses, every argument after the answer
    ignored, the verdict always on standard error."""
    status_of = {None: 0, "wrong": 5, "format": 4}
    judged = ["instance.in", "moves.out", "no-such-answer.ans"]
    for name, instance, moves, kind, message in MOVE_CASES:
        text = b"3 moves" if kind is None else message.replace(b"\n", b" ")
        yield Row(name, judged, {"instance.in": instance, "moves.out": moves}, b"",
                  status_of[kind], stderr=WORD_OF[kind] + b" " + text + b"\n")
    yield Row("no moves file", judged, {"instance.in": TWO}, b"", 4,
              stderr=b"wrong output format Output File Does Not Exist. Cannot open moves.out:"
                     b" there is no such file.\n")
    for what, path in unreachable("moves.out"):
        yield Row(f"a moves file name {what}", ["instance.in", path, judged[2]],
                  {"instance.in": TWO, "moves.out": SOLVED}, b"", 4,
                  stderr=b"wrong output format Output File Does Not Exist. Cannot open "
                  + path.encode() + b": there is no such file.\n")
    yield Row("a folder as the moves file", judged, {"instance.in": TWO, "moves.out": FOLDER},
              b"", 6, stderr=b"FAIL Output File Does Not Exist. Cannot read moves.out: it is a"
                             b" folder.\n")
    for what, path in unreachable("instance.in"):
        yield Row(f"an instance name {what}", [path] + judged[1:],
                  {"instance.in": TWO, "moves.out": SOLVED}, b"", 6,
                  stderr=b"FAIL Cannot open the instance file " + path.encode()
                  + b": there is no such file.\n")
    yield Row("instance fails its checks", judged, {"instance.in": b"1\n1 1\n"}, b"", 6,
              stderr=b"FAIL the instance file fails its checks. " + N_RANGE + b"\n")
    yield Row("too few arguments", judged[:2], {"instance.in": TWO}, b"", 6,
              stderr=b"FAIL usage: tarvolt-testlib-checker [--testset X] [--group Y]"
                     b" instance.in moves.out answer [report [-appes|-APPES]]\n")
    yield from ejudge_extra_argument_rows(judged, {"instance.in": TWO, "moves.out": b"2 1\n"}, 5,
                                          b"wrong answer " + MOVE_CASES[2][4].replace(b"\n", b" ")
                                          + b"\n")


def cms_scorer_rows():
    judged = ["instance.in", "correct.out", "moves.out"]
    for name, answer, team, moves, points, _, second in SCORE_CASES:
        line = (b"translate:success" if team == answer
                else scored_message(moves, second).replace(b"\n", b" "))
        yield Row(name, judged, {"instance.in": TWO, "correct.out": answer, "moves.out": team},
                  b"", 0, points + b"\n", line + b"\n")
    base = {"instance.in": TWO, "correct.out": SOLVED}
    for name, instance, moves, kind, message in MOVE_CASES[1:]:
        yield Row(f"rejected: {name}", judged, {"instance.in": instance, "moves.out": moves,
                                                "correct.out": ANSWER_OF[instance]},
                  b"", 0, b"0.0\n", message.replace(b"\n", b" ") + b"\n")
    yield Row("rejected: no moves file", judged, base, b"", 0, b"0.0\n",
              b"Output File Does Not Exist. Cannot open moves.out: there is no such file.\n")
    yield Row("a folder as the moves file", judged, {**base, "moves.out": FOLDER}, b"", 1,
              stderr=b"Judge error: Output File Does Not Exist. Cannot read moves.out: it is a"
                     b" folder.\n")
    for name, answer, why in FAULTY_ANSWERS:
        files, answer_name = answer_files(answer)
        files = {("correct.out" if k == "answer.ans" else k): v for k, v in files.items()}
        answer_name = "correct.out" if answer_name == "answer.ans" else answer_name
        yield Row(name, [judged[0], answer_name, judged[2]],
                  {"instance.in": TWO, "moves.out": SOLVED, **files}, b"", 1,
                  stderr=b"Judge error: " + why.replace(b"answer.ans", b"correct.out")
                  .replace(b"\n", b" ") + b"\n")
    yield Row("the instance is checked before the answer", judged,
              {"instance.in": b"1\n1 1\n", "moves.out": SOLVED}, b"", 1,
              stderr=b"Judge error: the instance file fails its checks. " + N_RANGE + b"\n")
    yield Row("a fourth argument is ignored", judged + ["extra.txt"],
              {**base, "moves.out": wandering(1), "extra.txt": b"kept"}, b"", 0, b"0.6\n",
              scored_message(5, SCORE_CASES[1][6]).replace(b"\n", b" ") + b"\n",
              written={"extra.txt": b"kept"})
    usage = b"usage: tarvolt-cms-scorer input correct_output contestant_output [ignored]\n"
    for name, args in (("too few arguments", judged[:2]),
                       ("too many arguments", judged + ["x", "y"])):
        yield Row(name, args, {**base, "moves.out": SOLVED}, b"", 1, stderr=usage)


# Instances through the input validator: exit status and standard error. It holds an instance
# to its exact layout, then to the console's checks of the values, and says on which line.
def line(number, text):
    return b"line %d: " % number + text + b"\n"


def layout(number, what, found):
    return line(number, what + b", found " + found)


PAIR = b"two numbers separated by one space expected"
COUNT = b"the number of slices alone on the line expected"
INPUT_CASES = [
    ("a valid instance", [], TWO, 42, b""),
    ("flags are ignored", ["--some", "flag"], WEAK_MIDDLE, 42, b""),
    ("the largest values, and a strength of 0", [],
     b"3\n1 0\n99999999 100000000\n1 100000000\n", 42, b""),
    ("one slice", [], b"1\n1 1\n", 43, line(1, N_RANGE)),
    ("empty", [], b"", 43, layout(1, b"the number of slices expected", b"the end of the file")),
    ("a word for a strength", [], b"2\n1 1\n1 x\n", 43, layout(3, PAIR, b'"1 x\\x0a"')),
    ("too few pairs", [], b"3\n1 5\n1 1\n", 43,
     layout(4, b"the weight and strength of slice 3 expected", b"the end of the file")),
    ("too many pairs", [], TWO + b"1 1\n", 43,
     layout(4, b"the end of the file expected after the line of slice 2", b'"1 1\\x0a"')),
    ("weight out of range", [], b"2\n0 1\n1 1\n", 43,
     line(2, b"Bad input: Weight of slice 1 (1-indexed) must be between 1 and 100,000,000"
          b" inclusive.")),
    ("a weight beyond 32 bits is out of range, not wrapped", [], b"2\n4294967297 1\n1 1\n", 43,
     line(2, b"Bad input: Weight of slice 1 (1-indexed) must be between 1 and 100,000,000"
          b" inclusive.")),
    ("strength out of range", [], b"2\n1 1\n1 100000001\n", 43,
     line(3, b"Bad input: Strength of slice 2 (1-indexed) must be between 0 and 100,000,000"
          b" inclusive.")),
    ("a slice too weak for those above", [], b"3\n1 5\n1 0\n1 9\n", 43,
     line(3, b"Bad input: Strength of slice 2 (1-indexed) cannot hold the slices above it.")),
    ("the count is read before the pairs", [], b"21\n1 x\n", 43, line(1, N_RANGE)),
    # What the package verifiers make of a valid instance, each of which must be refused.
    ("a plus sign", [], b"+2\n1 1\n1 1\n", 43,
     layout(1, b"a number without a sign expected", b'"+2\\x0a"')),
    ("a minus sign", [], b"2\n1 -1\n1 1\n", 43,
     layout(2, b"numbers without a sign expected", b'"1 -1\\x0a"')),
    ("a leading zero", [], b"2\n01 1\n1 1\n", 43,
     layout(2, b"numbers without leading zeros expected", b'"01 1\\x0a"')),
    ("a leading zero on the count", [], b"02\n1 1\n1 1\n", 43,
     layout(1, b"a number without leading zeros expected", b'"02\\x0a"')),
    ("a zero that is not alone", [], b"2\n1 00\n1 1\n", 43,
     layout(2, b"numbers without leading zeros expected", b'"1 00\\x0a"')),
    ("a leading space", [], b" 2\n1 1\n1 1\n", 43, layout(1, COUNT, b'" 2\\x0a"')),
    ("a space after the count", [], b"2 \n1 1\n1 1\n", 43, layout(1, COUNT, b'"2 \\x0a"')),
    ("an appended space", [], b"2\n1 1\n1 1 \n", 43, layout(3, PAIR, b'"1 1 \\x0a"')),
    ("two spaces", [], b"2\n1  1\n1 1\n", 43, layout(2, PAIR, b'"1  1\\x0a"')),
    ("a tab", [], b"2\n1\t1\n1 1\n", 43, layout(2, PAIR, b'"1\\x091\\x0a"')),
    ("Windows line ends", [], b"2\r\n1 1\r\n1 1\r\n", 43,
     layout(1, b"a line end without a carriage return expected", b'"2\\x0d\\x0a"')),
    ("a carriage return on a slice's line", [], b"2\n1 1\r\n1 1\n", 43,
     layout(2, b"a line end without a carriage return expected", b'"1 1\\x0d\\x0a"')),
    ("no final line end", [], b"2\n1 1\n1 1", 43,
     layout(3, b"a line end after the last number expected", b'"1 1"')),
    ("an extra final line end", [], TWO + b"\n", 43,
     layout(4, b"the end of the file expected after the line of slice 2", b'"\\x0a"')),
    ("an empty line among the slices", [], b"2\n\n1 1\n1 1\n", 43,
     layout(2, PAIR, b'"\\x0a"')),
    ("a pair split over two lines", [], b"2\n1\n1\n1 1\n", 43, layout(2, PAIR, b'"1\\x0a"')),
    ("two pairs on one line", [], b"2\n1 1 1 1\n", 43, layout(2, PAIR, b'"1 1 1 1\\x0a"')),
    ("a long line is quoted in part", [], b"2\n1 1" + b" 1" * 100 + b"\n", 43,
     layout(2, PAIR, b'"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "')),
    ("a control byte is escaped", [], b"2\n1\x001\n1 1\n", 43, layout(2, PAIR, b'"1\\x001\\x0a"')),
    ("non-ASCII bytes are escaped", [], b"2\n1 1\xc2\xa0\n1 1\n", 43,
     layout(2, PAIR, b'"1 1\\xc2\\xa0\\x0a"')),
    ("quotes and backslashes are escaped", [], b'2\n1 "\\\n1 1\n', 43,
     layout(2, PAIR, b'"1 \\x22\\x5c\\x0a"')),
]
# The flag lenient reads an instance as the console program reads an input file, and refuses
# it with the console's own sentence.
LENIENT_CASES = [
    ("a valid instance", TWO, 42, b""),
    ("white space, signs and leading zeros", b" +2\r\n001 1\t1\n\n+01", 42, b""),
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


def input_validator_rows():
    for name, flags, instance, status, message in INPUT_CASES:
        yield Row(name, flags, {}, instance, status, stderr=message)
    for name, instance, status, message in LENIENT_CASES:
        yield Row("lenient: " + name, ["lenient"], {}, instance, status, stderr=message)
    # Standard input that cannot be read is the validator's trouble, never the instance's.
    for flags in ([], ["lenient"]):
        shown = "".join(" " + flag for flag in flags)
        yield Row("a folder as standard input" + shown, flags, {"instance.in": FOLDER},
                  "instance.in", 1,
                  stderr=b"Cannot read the instance on standard input: Is a directory.\n")
        yield Row("a closed standard input" + shown, flags, {}, CLOSED, 1,
                  stderr=b"Cannot read the instance on standard input: Bad file descriptor.\n")
        yield Row("an instance on a pipe that does not block, coming late" + shown, flags, {},
                  Late(TWO), 42)


TABLES = {
    "validator": lambda: (row for rows in (validator_rows(), scoring_validator_rows())
                          for row in rows),
    "testlib-checker": checker_rows,
    "testlib-scorer": testlib_scorer_rows,
    "cms-checker": cms_rows,
    "cms-scorer": cms_scorer_rows,
    "ejudge-checker": ejudge_checker_rows,
    "ejudge-scorer": lambda: testlib_scorer_rows((0, 5, 4, 6)),
    "input-validator": input_validator_rows,
}


def table(*arguments):
    programs = [argument.partition("=") for argument in arguments]
    if not programs or any(not path or table not in TABLES for table, _, path in programs):
        print(__doc__)
        return 2
    skipped = [] if READ_ERROR else [("moves that cannot be read", Skip("no /proc/self/mem here"))]
    return skipped + [(f"{table}: {row.name}", lambda path=path, row=row:
                       run_row(os.path.abspath(path), row))
                      for table, _, path in programs for row in TABLES[table]()]


if __name__ == "__main__":
    main(table)

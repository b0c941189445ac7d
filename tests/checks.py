"""What the Python tests share: one way to start a program, always with a deadline; one
pseudo-terminal to run it on; the console program's dialogue; fixture files; byte-for-byte
comparisons that show both sides; one reporter of named checks; and the `main` of a test file,
which is its table of checks and little else."""

import fcntl
import os
import re
import select
import subprocess
import sys
import tempfile
import termios
import threading
import time

ASK_INPUT = b"Enter Input File Name: "
ASK_OUTPUT = b"Enter Output File Name: "
CLOSING = b"\nPress any key to continue ...\n"
FOLDER = object()  # in a table of files to write: a folder of that name
SHOWN = 2000  # characters of a side's repr that a failure shows whole
DEADLINE = 60  # seconds a program started without a deadline of its own may take
SKIPPED = 77  # the exit status that tells CTest a test was skipped


def start(command, cwd=None, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
          stderr=subprocess.PIPE, env=None, timeout=DEADLINE, new_session=False, preexec=None,
          pass_fds=(), stop=None):
    """Starts `command` (a Popen) with a deadline: once `timeout` seconds have passed, it is
    killed (by `stop`, if given, which may end what it started too), and finish() or ended()
    says that it overran. Streams are as Popen takes them."""
    process = subprocess.Popen(command, cwd=cwd, stdin=stdin, stdout=stdout, stderr=stderr,
                               env=env, start_new_session=new_session, preexec_fn=preexec,
                               pass_fds=pass_fds)
    process.timeout, process.overran, process.doing = timeout, False, ""

    def overrun():
        if process.poll() is None:
            process.overran = True
            process.doing = doing(process.pid)
            (stop or process.kill)()

    process.watchdog = threading.Timer(timeout, overrun)
    process.watchdog.daemon = True
    process.watchdog.start()
    return process


STATES = {"R": "running", "S": "waiting", "D": "waiting on a device", "T": "stopped",
          "t": "stopped by a tracer", "Z": "ended, not yet collected"}


def doing(pid):
    """What a running process is doing, where Linux's /proc tells: its state, the kernel
    function it waits in and the files it has open; "" where nothing tells."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return ""
    said = STATES.get(state, f"in state {state}")
    try:
        with open(f"/proc/{pid}/wchan") as f:
            where = f.read().strip()
        if where and where != "0":
            said += f" in {where}"
    except OSError:
        pass
    opened = []
    try:
        for fd in sorted(os.listdir(f"/proc/{pid}/fd"), key=int):
            opened.append(f"{fd} {os.readlink(f'/proc/{pid}/fd/{fd}')}")
    except OSError:
        pass
    if opened:
        said += ", with open: " + ", ".join(opened[:10])
    return said


def _stopped(process, out=None, err=None):
    process.watchdog.cancel()
    if process.overran:
        error = subprocess.TimeoutExpired(process.args, process.timeout, out, err)
        error.doing = process.doing
        raise error


def ended(process):
    """Waits for a started program to end; returns its exit status (minus a signal's number)."""
    process.wait()
    _stopped(process)
    return process.returncode


def finish(process, stdin=None, usage=False):
    """Gives a started program `stdin`, if it has a pipe for it, and waits for it to end.
    Returns its CompletedProcess; with `usage`, also its resource usage (os.wait4's), as
    `usage`, which only a process not yet waited for has."""
    if not usage:
        out, err = process.communicate(stdin)
        _stopped(process, out, err)
        return subprocess.CompletedProcess(process.args, process.returncode, out, err)
    if process.stdin:
        if stdin:
            process.stdin.write(stdin)
        process.stdin.close()
    out = b"".join(iter(lambda: process.stdout.read(1 << 16), b"")) if process.stdout else None
    err = process.stderr.read() if process.stderr else None
    _, status, resources = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    _stopped(process, out, err)
    result = subprocess.CompletedProcess(process.args, process.returncode, out, err)
    result.usage = resources
    return result


CLOSED = object()  # as run()'s stdin: no standard input at all, its descriptor closed


class Late:
    """As run()'s stdin: a pipe that does not block, whose bytes come only `delay` seconds after
    the program starts, so that its first reads find nothing yet."""

    def __init__(self, data, delay=0.3):
        self.data, self.delay = data, delay

    def feed(self, descriptor):
        def write():
            time.sleep(self.delay)
            try:
                with os.fdopen(descriptor, "wb") as pipe:
                    pipe.write(self.data)
            except BrokenPipeError:
                pass
        feeder = threading.Thread(target=write, daemon=True)
        feeder.start()
        return feeder


def run(command, cwd=None, stdin=b"", timeout=DEADLINE, env=None, stdout=subprocess.PIPE,
        stderr=subprocess.PIPE, new_session=False, preexec=None, usage=False):
    """Runs `command` to its end, `timeout` seconds at most; returns its returncode, stdout and
    stderr (a CompletedProcess). `stdin` is the bytes piped in, a descriptor or file to read
    instead, a Late pipe or CLOSED; `stdout` may be a file to write to instead of the pipe, and
    `stderr` subprocess.STDOUT to join the two. A new session has no controlling terminal, so
    the console program's closing key wait returns at once. `preexec` runs in the child before
    the command, as it starts. With `usage`, the result holds the program's resource usage
    too."""
    if stdin is CLOSED:
        def closing(then=preexec):
            os.close(0)
            if then:
                then()
        return run(command, cwd, subprocess.DEVNULL, timeout, env, stdout, stderr, new_session,
                   closing, usage)
    if isinstance(stdin, Late):
        reading, writing = os.pipe()
        os.set_blocking(reading, False)
        try:
            process = start(command, cwd, reading, stdout, stderr, env, timeout, new_session,
                            preexec)
        finally:
            os.close(reading)
        feeder = stdin.feed(writing)
        result = finish(process, None, usage)
        feeder.join(timeout)
        return result
    piped = isinstance(stdin, bytes)
    process = start(command, cwd, subprocess.PIPE if piped else stdin, stdout, stderr, env,
                    timeout, new_session, preexec)
    return finish(process, stdin if piped else None, usage)


class Terminal:
    """A new pseudo-terminal with `command` running on it as its standard output and error, and
    as its standard input unless `stdin` is given. With `controlling`, the command leads a
    session of its own with this terminal as its controlling terminal. What the command writes
    is collected as it comes; seen() is all of it so far. `timeout` bounds the run and each
    wait_until(); `stop`, as start() takes it, ends a command that overruns it."""

    def __init__(self, command, cwd=None, stdin=None, env=None, controlling=True,
                 stderr=None, pass_fds=(), timeout=DEADLINE, stop=None):
        self.master, self.slave = os.openpty()
        self.before = termios.tcgetattr(self.slave)
        self.output = b""
        self.lock = threading.Lock()
        self.timeout = timeout
        slave = self.slave

        def become_controlling_terminal():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        self.process = start(command, cwd, slave if stdin is None else stdin, slave,
                             slave if stderr is None else stderr, env, timeout,
                             preexec=become_controlling_terminal if controlling else None,
                             pass_fds=(slave,) + tuple(pass_fds), stop=stop)
        # Stopped and joined before the terminal's descriptors are closed: a collector left
        # running would read from whatever the next terminal gets under the same numbers.
        self.stopping = threading.Event()
        self.collector = threading.Thread(target=self._collect, daemon=True)
        self.collector.start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def _read(self, wait):
        """What the terminal holds for us within `wait` seconds; None once it has closed."""
        try:
            ready, _, _ = select.select([self.master], [], [], wait)
            if not ready:
                return b""
            return os.read(self.master, 4096) or None
        except OSError:  # the terminal's other side is closed
            return None

    def _collect(self):
        while not self.stopping.is_set():
            data = self._read(0.1)
            if data is None:
                return
            with self.lock:
                self.output += data

    def seen(self):
        with self.lock:
            return self.output

    def wait_until(self, condition, what):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.01)
        now = doing(self.process.pid) if self.process.poll() is None else "it has ended"
        raise AssertionError(f"timed out waiting for {what} ({now or 'no more is known'});"
                             f" output so far {self.seen()!r}")

    def wait_for_output(self, text):
        self.wait_until(lambda: text in self.seen(), repr(text))

    def settings(self):
        return termios.tcgetattr(self.slave)

    def type(self, data):
        os.write(self.master, data)

    def ended(self):
        """The command's exit status once it ends, with all that it wrote in seen()."""
        try:
            status = ended(self.process)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end ({self.process.doing or 'no more is'}"
                                 f" known); output so far {self.seen()!r}")
        self.stopping.set()
        self.collector.join()
        while data := self._read(0):
            self.output += data
        return status

    def left_in_input(self):
        """Whatever bytes still wait in the terminal's input queue."""
        raw = self.settings()
        raw[3] &= ~(termios.ICANON | termios.ECHO)
        raw[6][termios.VMIN] = 0
        raw[6][termios.VTIME] = 0
        termios.tcsetattr(self.slave, termios.TCSANOW, raw)
        try:
            return os.read(self.slave, 4096)
        except BlockingIOError:
            return b""

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.watchdog.cancel()
        self.stopping.set()
        self.collector.join()
        os.close(self.slave)
        os.close(self.master)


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


class Skip(Exception):
    """Raised by a check, or by a table, that cannot run here, with the reason."""


def problems_of(check, *arguments):
    """Runs a check that fails by raising AssertionError (or by a program's overrunning its
    deadline), or by returning a list of problems; returns the problems, or the Skip it
    raised."""
    try:
        return check(*arguments) or []
    except Skip as reason:
        return reason
    except subprocess.TimeoutExpired as error:
        said = [f"{error.cmd[0] if error.cmd else 'a program'} did not end within"
                f" {error.timeout} s" + (f", {error.doing}" if getattr(error, "doing", "") else "")]
        for name, text in (("standard output", error.output), ("standard error", error.stderr)):
            if text:
                said.append(f"{name} so far: {shown(text, len(text))}")
        return ["\n".join(said)]
    except AssertionError as error:
        return [str(error)]


def in_folder(check, files=(), fifos=()):
    """`check` as a function of no arguments: it gets a new folder that starts with `files`
    (name, bytes) and the named pipes `fifos`, removed afterwards."""
    def checked():
        with tempfile.TemporaryDirectory() as folder:
            for file_name, content in files:
                write(folder, file_name, content)
            for fifo in fifos:
                os.mkfifo(os.path.join(folder, fifo))
            return problems_of(check, folder)
    return checked


def report(results, skipped=None):
    """Prints PASS, FAIL or SKIP for each named check as it comes, each problem under its FAIL,
    then how many passed and failed (and were skipped, if any were or `skipped` counts some
    left out before). A check is (name, problems), (name, Skip) or (name, function) for
    problems_of() to run. Returns the exit status for the whole run: SKIPPED if every check
    was skipped."""
    passed = failed = skips = 0
    for name, problems in results:
        if callable(problems):
            problems = problems_of(problems)
        if isinstance(problems, Skip):
            skips += 1
            print(f"SKIP {name}: {problems}")
        elif problems:
            failed += 1
            print(f"FAIL {name}")
            for problem in problems:
                print("  " + problem.replace("\n", "\n  "))
        else:
            passed += 1
            print(f"PASS {name}")
        sys.stdout.flush()
    summary = f"{passed} passed, {failed} failed"
    if skipped is not None or skips:
        summary += f", {(skipped or 0) + skips} skipped"
    print(summary)
    if failed:
        return 1
    return SKIPPED if skips and not passed else 0


def in_folders(checks, files=(), fifos=()):
    """(name, function of the folder) pairs as checks for report(): each gets a new folder that
    starts with `files` (name, bytes) and the named pipes `fifos`."""
    return [(name, in_folder(check, files, fifos)) for name, check in checks]


def run_checks(checks, files=(), fifos=()):
    """Reports `checks`, (name, function of the folder) pairs, each in a folder of its own as
    in_folders() makes them. Returns the exit status for the whole run."""
    return report(in_folders(checks, files, fifos))


def main(table, arguments=None, doc=None):
    """The whole of a test file's run: checks the number of its command-line arguments
    (`arguments`, a count or a range, as `len(...) in arguments` reads it), printing the file's
    usage (`doc`, the caller's docstring) and exiting with 2 when it is wrong; then gives them
    to `table` and reports what it gives back, as report() does, or the exit status it returns
    itself. Exits with that status."""
    given = sys.argv[1:]
    if arguments is not None and len(given) not in (
            range(arguments, arguments + 1) if isinstance(arguments, int) else arguments):
        print(doc or sys.modules["__main__"].__doc__)
        sys.exit(2)
    try:
        outcome = table(*given)
    except Skip as reason:
        print(f"SKIP {reason}")
        sys.exit(SKIPPED)
    sys.exit(outcome if isinstance(outcome, int) else report(outcome))

#!/usr/bin/env python3
"""The closing key wait, in a real pseudo-terminal that the test makes itself.

Usage: key_wait_test.py PROGRAM
The checker gets a new pseudo-terminal as its controlling terminal and as its standard output;
its standard input is either a pipe holding the two names or the terminal itself. It runs
either as the terminal's session leader or as a job of a small shell that leads the session, in
the foreground or in the background. Each check prints PASS or FAIL, and a summary line ends
the run.
"""

import os
import resource
import select
import signal
import subprocess
import sys
import termios
import time

import checks

TIMEOUT = 10.0
# Under the address sanitizer its own handlers of SIGSEGV, SIGBUS and SIGFPE would take such a
# signal from the key wait and end the program with a report of their own, not by the signal.
os.environ["ASAN_OPTIONS"] = ":".join(
    filter(None, [os.environ.get("ASAN_OPTIONS"), "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"]))
PROMPT = b"Press any key to continue ..."
TWO = b"2\n1 1\n1 1\n"
SOLVED = b"1 2\n1 3\n2 3\n"
STOPPED = "stopped"

# The session's leader when the checker runs as a job: as a shell does, it puts the checker in a
# process group of its own, in the foreground or not, takes the terminal back when the job
# stops, and continues it as told, in the foreground ("fg") or not ("bg"). It reports the
# checker's process id and each stop on one pipe and ends as the checker ended. Only such a job
# can be stopped: the kernel drops stop signals for a process group with no parent in its
# session, as the session leader's own group is, and the terminal gives an error in their place.
JOB_SHELL = r"""
import os, signal, sys
program, foreground, events, commands = sys.argv[1], sys.argv[2] == "fg", *map(int, sys.argv[3:])
for fd in (events, commands):
    os.set_inheritable(fd, False)
tty = os.open("/dev/tty", os.O_RDWR)
# Taking the terminal back while the job has it would stop this shell otherwise.
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    if foreground:
        os.tcsetpgrp(tty, os.getpid())
    for number in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(number, signal.SIG_DFL)
    os.execv(program, [program])
os.write(events, b"%d\n" % pid)
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        break
    os.tcsetpgrp(tty, os.getpgrp())
    os.write(events, b"stopped\n")
    if os.read(commands, 2) == b"fg":
        os.tcsetpgrp(tty, pid)
    os.kill(pid, signal.SIGCONT)
if os.WIFSIGNALED(status):
    signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
    os.kill(os.getpid(), os.WTERMSIG(status))
sys.exit(os.WEXITSTATUS(status))
"""


class Terminal(checks.Terminal):
    """A pseudo-terminal with the checker running on it: as its session leader, or with
    `job` "fg" or "bg", as a job of JOB_SHELL."""

    def __init__(self, program, folder, names_piped, job=None):
        command, passed = [program], ()
        self.events = self.commands = None
        if job:
            self.events, events = os.pipe()
            commands, self.commands = os.pipe()
            command = [sys.executable, "-c", JOB_SHELL, program, job, str(events), str(commands)]
            passed = (events, commands)
        self.pid = None
        super().__init__(command, folder, subprocess.PIPE if names_piped else None,
                         pass_fds=passed, timeout=TIMEOUT, stop=self._kill)
        self.pid = self.process.pid
        self.reported = b""
        if job:
            os.close(events)
            os.close(commands)
            line = self._event(TIMEOUT)
            assert line, "the job shell did not start the program"
            self.pid = int(line)
        if names_piped:
            self.process.stdin.write(b"in.txt\nout.txt\n")
            self.process.stdin.close()

    def _kill(self):
        if self.process.poll() is None:
            if self.pid not in (None, self.process.pid):
                # Not yet collected by the shell, so the number is still the checker's.
                os.kill(self.pid, signal.SIGKILL)
            self.process.kill()

    def in_key_mode(self):
        lflag = self.settings()[3]
        return not lflag & (termios.ICANON | termios.ECHO)

    def wait_for_key_mode(self):
        self.wait_for_output(PROMPT)
        self.wait_until(self.in_key_mode, "no-echo, non-canonical mode")

    def send_signal(self, number):
        os.kill(self.pid, number)

    def _event(self, timeout):
        """The job shell's next line, b"" if it has closed its end, None if none came in time."""
        while b"\n" not in self.reported:
            ready, _, _ = select.select([self.events], [], [], timeout)
            if not ready:
                return None
            data = os.read(self.events, 64)
            if not data:
                return b""
            self.reported += data
        line, self.reported = self.reported.split(b"\n", 1)
        return line

    def outcome(self):
        """STOPPED once a job stops, or the exit status once the program ends."""
        result = []

        def settled():
            if self.events is not None and self._event(0) == STOPPED.encode():
                result.append(STOPPED)
            elif self.process.poll() is not None:
                result.append(self.process.returncode)
            return bool(result)

        self.wait_until(settled, "the program to stop or end")
        return result[0]

    def resume(self, where):
        """Continues a stopped job, "fg" in the foreground or "bg" in the background."""
        os.write(self.commands, where.encode())

    def close(self):
        self._kill()
        super().close()
        for fd in (self.events, self.commands):
            if fd is not None:
                os.close(fd)


def check_waits_for_one_key(program, folder, names_piped):
    terminal = Terminal(program, folder, names_piped)
    try:
        if not names_piped:
            terminal.wait_for_output(b"Enter Input File Name: ")
            terminal.type(b"in.txt\n")
            terminal.wait_for_output(b"Enter Output File Name: ")
            terminal.type(b"out.txt\n")
        terminal.wait_for_key_mode()
        time.sleep(0.2)
        assert terminal.process.poll() is None, "it did not wait after the closing prompt"
        flow_control = terminal.settings()[0] & (termios.IXON | termios.IXOFF)
        assert not flow_control, "flow control stays on during the wait"
        terminal.type(b"x")
        status = terminal.ended()
        assert status == 0, f"exit status {status}"
        after_prompt = terminal.seen().split(PROMPT, 1)[1]
        assert b"x" not in after_prompt, f"the key was echoed: {after_prompt!r}"
        assert terminal.settings() == terminal.before, "terminal settings changed"
        if not names_piped:
            assert b"Enter Input File Name: in.txt\r\n" in terminal.seen(), "input name not echoed"
            assert b"Enter Output File Name: out.txt\r\n" in terminal.seen(), "output name not echoed"
    finally:
        terminal.close()


def check_key_leaves_nothing(program, folder, key):
    terminal = Terminal(program, folder, names_piped=True)
    try:
        terminal.wait_for_key_mode()
        terminal.type(key)
        status = terminal.ended()
        assert status == 0, f"exit status {status}"
        assert terminal.settings() == terminal.before, "terminal settings changed"
        left = terminal.left_in_input()
        assert left == b"", f"left behind in the terminal's input: {left!r}"
    finally:
        terminal.close()


def check_signal_restores(program, folder, signal_number):
    terminal = Terminal(program, folder, names_piped=True)
    try:
        terminal.wait_for_key_mode()
        terminal.process.send_signal(signal_number)
        status = terminal.ended()
        assert status == -signal_number, f"ended with {status}, not by the signal"
        assert terminal.settings() == terminal.before, "terminal settings not restored"
    finally:
        terminal.close()


def check_background_job_does_not_wait(program, folder):
    terminal = Terminal(program, folder, names_piped=True, job="bg")
    try:
        status = terminal.outcome()
        assert status != STOPPED, "stopped at the key wait instead of ending"
        assert status == 0, f"exit status {status}"
        assert PROMPT in terminal.seen(), "the closing prompt is missing"
        assert terminal.settings() == terminal.before, "terminal settings changed"
    finally:
        terminal.close()


def check_stop_restores(program, folder, signal_number, where):
    terminal = Terminal(program, folder, names_piped=True, job="fg")
    try:
        terminal.wait_for_key_mode()
        terminal.send_signal(signal_number)
        assert terminal.outcome() == STOPPED, "the signal did not stop the program"
        assert terminal.settings() == terminal.before, "terminal settings not restored when stopped"
        terminal.resume(where)
        if where == "fg":
            terminal.wait_until(terminal.in_key_mode, "no-echo, non-canonical mode again")
            terminal.type(b"x")
        status = terminal.outcome()
        assert status != STOPPED, "stopped again after being continued"
        assert status == 0, f"exit status {status}"
        assert terminal.settings() == terminal.before, "terminal settings changed"
    finally:
        terminal.close()


# Every signal that a program can catch and that ends it unless caught: those that stop it, are
# ignored or continue it are not, and the two below the real-time ones are the C library's own.
NOT_ENDING = {signal.SIGKILL, signal.SIGSTOP, signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU,
              signal.SIGCHLD, signal.SIGCONT, signal.SIGURG, signal.SIGWINCH}
ENDING_SIGNALS = [number for number in signal.valid_signals() if number not in NOT_ENDING
                  and (number < 32 or number in (signal.SIGRTMIN, signal.SIGRTMAX))]


def table(program):
    program = os.path.abspath(program)
    # A signal that dumps core would leave a core file of the checker's for each row.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return checks.in_folders([
        ("names piped: waits for one key, no echo, settings kept",
         lambda f: check_waits_for_one_key(program, f, names_piped=True)),
        ("names typed: names echoed, then waits for one key, settings kept",
         lambda f: check_waits_for_one_key(program, f, names_piped=False)),
        ("an arrow key ends the wait and leaves nothing behind",
         lambda f: check_key_leaves_nothing(program, f, b"\x1b[A")),
    ] + [
        (f"{name} ends the wait like any key",
         lambda f, key=key: check_key_leaves_nothing(program, f, key))
        for name, key in (("Ctrl-C", b"\x03"), ("Ctrl-S", b"\x13"), ("Ctrl-Q", b"\x11"))
    ] + [
        (f"{signal.Signals(number).name} during the wait restores the terminal",
         lambda f, number=number: check_signal_restores(program, f, number))
        for number in ENDING_SIGNALS
    ] + [
        ("started in the background: ends at once, terminal untouched",
         lambda f: check_background_job_does_not_wait(program, f)),
    ] + [
        (f"{signal.Signals(number).name} during the wait restores the terminal, "
         + ("then waits again in the foreground" if where == "fg"
            else "continued in the background ends the wait"),
         lambda f, number=number, where=where: check_stop_restores(program, f, number, where))
        for number, where in ((signal.SIGTSTP, "fg"), (signal.SIGTTIN, "fg"),
                              (signal.SIGTTOU, "fg"), (signal.SIGTSTP, "bg"))
    ], files=(("in.txt", TWO), ("out.txt", SOLVED)))


if __name__ == "__main__":
    checks.main(table, 1)

#!/usr/bin/env python3
"""README.md, tried as a new user tries it: every shell block, run as it is written.

Usage: readme_test.py README SOURCE_DIR BUILD_DIR CMAKE [--setup]

The build is installed into a fresh prefix whose bin/ comes first on PATH, as after the
install README shows, with HOME a fresh folder; the commands run in a copy of the installed
examples folder.

- A ```console block is a session: lines starting "$ " are commands (a trailing backslash
  continues one), run by bash; the lines up to the next command are what it prints, standard
  error included, compared byte for byte. `echo $?` prints the exit status of the command
  before it. For the console program the text after each prompt is what the user types: it is
  piped in, so the output holds the prompt only.
- A ```sh block of the installed programs' commands is run by bash, and must succeed.
- A ```sh block that builds from the sources is run with --setup, in a copy of the sources'
  files, one after another, as a new user would run them after cloning; each must succeed.
- The test command itself (`cmake --workflow --preset dev`, which runs this test) is not run
  again from inside it; an `apt-get install` is not run, but each package it names must be
  installed; the developer's blocks (other presets, the format check, fuzzing and benchmarks)
  are checked for the presets and files they name, which CI and the developer run.
- ```text blocks are synopses and samples, not commands.

Every link to a heading of README must lead to one, and every example file must appear in
some session.
"""

import os
import re
import shlex
import shutil
import subprocess
import tempfile

from checks import Skip, difference, main, run

PROMPTS = ("Enter Input File Name: ", "Enter Output File Name: ")
FIRST_USER = re.compile(r"cmake --workflow --preset (release|deb)\b|cmake --install build/release|"
                        r"(^|\s)build/release/|ls build/release|cpack ")
TEST_COMMAND = "cmake --workflow --preset dev"


def blocks(text):
    """(info string, body, line number) of every fenced block."""
    for match in re.finditer(r"^```(\w*)\n(.*?)^```$", text, re.S | re.M):
        yield match.group(1), match.group(2), text[:match.start()].count("\n") + 1


def commands_of(body):
    """The block's commands, continuation lines joined, comments and blank lines left out."""
    commands, current = [], ""
    for line in body.split("\n"):
        current += line
        if current.endswith("\\"):
            current = current[:-1]
            continue
        if current.strip() and not current.strip().startswith("#"):
            commands.append(current.strip())
        current = ""
    return commands


def session(body):
    """A console block as (command, expected output lines) pairs."""
    steps, lines, i = [], body.split("\n")[:-1], 0
    while i < len(lines):
        if not lines[i].startswith("$ "):
            raise ValueError(f"a console block does not start with a command: {lines[i]!r}")
        command = lines[i][2:]
        while command.endswith("\\"):
            i += 1
            command = command[:-1] + lines[i].strip()
        i += 1
        output = []
        while i < len(lines) and not lines[i].startswith("$ "):
            output.append(lines[i])
            i += 1
        steps.append((command, output))
    return steps


class Shell:
    def __init__(self, folder, env):
        self.folder, self.env = folder, env

    def run(self, command, stdin=b"", timeout=600):
        return run(["bash", "-e", "-o", "pipefail", "-c", command], self.folder, stdin,
                   env=self.env, timeout=timeout, stderr=subprocess.STDOUT, new_session=True)


def run_session(steps, shell):
    problems, status = [], 0
    for command, output in steps:
        expected = "".join(line + "\n" for line in output).encode()
        if command == "echo $?":
            got = f"{status}\n".encode()
            status = 0
        else:
            stdin = b""
            if shlex.split(command)[0].endswith("tarvolt-checker"):
                # Piped, the names are not echoed: the prompts stand alone.
                expected = b""
                for line in output:
                    prompt = next((p for p in PROMPTS if line.startswith(p)), None)
                    if prompt:
                        stdin += line[len(prompt):].encode() + b"\n"
                        expected += prompt.encode()
                    else:
                        expected += line.encode() + b"\n"
            result = shell.run(command, stdin)
            got, status = result.stdout, result.returncode
        problem = difference(f"`{command}`", got, expected)
        if problem:
            problems.append(problem)
    return problems


def installed_packages():
    if not shutil.which("dpkg-query"):
        return None
    out = run(["dpkg-query", "-W", "-f", "${Package} ${Status}\n"]).stdout.decode()
    return {line.split()[0] for line in out.splitlines() if line.endswith(" installed")}


def check_developer_block(commands, source_dir):
    """The presets and files a developer's block names exist."""
    with open(os.path.join(source_dir, "CMakePresets.json"), encoding="utf-8") as f:
        presets = f.read()
    problems = []
    for command in commands:
        for preset in re.findall(r"--preset (\S+)", command):
            if f'"name": "{preset}"' not in presets:
                problems.append(f"`{command}`: there is no preset {preset}")
        for path in re.findall(r"(?:^|\s)((?:bench|fuzz|tests)/[\w./-]+)", command):
            if not os.path.exists(os.path.join(source_dir, path)):
                problems.append(f"`{command}`: there is no {path}")
    return problems


def classify(info, body):
    """What the test does with a block: session, installed, setup, test-command, packages,
    developer or none."""
    if info == "console":
        return "session"
    if info != "sh":
        return "none"
    commands = commands_of(body)
    if commands == [TEST_COMMAND]:
        return "test-command"
    if all(c.startswith("apt-get install ") for c in commands):
        return "packages"
    if any(FIRST_USER.search(c) for c in commands):
        return "setup"
    if all(shlex.split(c)[0].startswith("tarvolt-") for c in commands):
        return "installed"
    return "developer"


def check_links(text):
    def anchor(title):
        return re.sub(r"[^\w\- ]", "", title.strip().lower()).replace(" ", "-")
    anchors = {anchor(t) for t in re.findall(r"^#+ (.+)$", text, re.M)}
    problems = [f"the link #{target} leads to no heading"
                for target in sorted(set(re.findall(r"\]\(#([^)]+)\)", text)) - anchors)]
    # The contents list every heading of two and three levels that follows them.
    if "\n## Contents\n" in text:
        contents, rest = text.split("\n## Contents\n", 1)[1].split("\n## ", 1)
        listed = re.findall(r"\]\(#([^)]+)\)", contents)
        wanted = [anchor(t) for t in re.findall(r"^###? (.+)$", "## " + rest, re.M)]
        if listed != wanted:
            problems.append(f"the contents list {listed}, not the headings {wanted}")
    return problems


def copy_sources(source_dir, target):
    """The files a clone of the sources holds: those git tracks, as they are now."""
    listed = run(["git", "-C", source_dir, "ls-files", "-z"])
    if listed.returncode == 0 and listed.stdout:
        for name in listed.stdout.decode().split("\0"):
            if name and os.path.isfile(os.path.join(source_dir, name)):
                os.makedirs(os.path.join(target, os.path.dirname(name)), exist_ok=True)
                shutil.copy2(os.path.join(source_dir, name), os.path.join(target, name))
    else:
        shutil.copytree(source_dir, target, dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns("build", ".git"))


def environment(home, bin_dir=None):
    env = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "CXX", "CC")}
    env.update(HOME=home, TERM="dumb")
    if bin_dir:
        env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
    return env


def table(readme, source_dir, build_dir, cmake, setup=None):
    setup = setup == "--setup"
    source_dir, build_dir = os.path.abspath(source_dir), os.path.abspath(build_dir)
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    checks = []

    with tempfile.TemporaryDirectory() as scratch:
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        if setup:
            sources = os.path.join(scratch, "tarvolt-checker")
            copy_sources(source_dir, sources)
            shell = Shell(sources, environment(home))
            for info, body, line in blocks(text):
                if classify(info, body) != "setup":
                    continue
                result = shell.run(body, timeout=3600)
                problems = [] if result.returncode == 0 else \
                    [f"exit status {result.returncode}: {result.stdout[-3000:]!r}"]
                checks.append((f"line {line}: {commands_of(body)[0]}", problems))
            return checks

        prefix = os.path.join(scratch, "prefix")
        result = run([cmake, "--install", build_dir, "--prefix", prefix], timeout=300)
        if result.returncode != 0:
            return [("cmake --install", [f"{result.returncode} {result.stderr!r}"])]
        examples = os.path.join(scratch, "examples")
        shutil.copytree(os.path.join(prefix, "share", "doc", "tarvolt-checker", "examples"),
                        examples)
        shown_in_sessions = ""
        shell = Shell(examples, environment(home, os.path.join(prefix, "bin")))
        packages = installed_packages()
        for info, body, line in blocks(text):
            kind = classify(info, body)
            commands = commands_of(body)
            what = f"line {line}: {commands[0] if commands else info}"
            if kind == "session":
                steps = session(body)
                shown_in_sessions += body
                checks.append((f"line {line}: the session of `{steps[0][0]}`",
                               run_session(steps, shell)))
            elif kind == "installed":
                result = shell.run(body)
                checks.append((what, [] if result.returncode == 0 else
                               [f"exit status {result.returncode}: {result.stdout[-2000:]!r}"]))
            elif kind == "packages":
                named = {word for c in commands for word in shlex.split(c)[2:]}
                missing = sorted(named - packages) if packages is not None else []
                checks.append((f"{what}: each package is installed",
                               [f"{name} is not installed" for name in missing]))
            elif kind == "developer":
                checks.append((f"{what}: its presets and files exist",
                               check_developer_block(commands, source_dir)))
            elif kind in ("setup", "test-command"):
                checks.append((what, Skip("run by the readme_setup test" if kind == "setup"
                                          else "the test command, which runs this test")))
        checks.append(("every link to a heading leads to one", check_links(text)))
        unshown = [name for name in sorted(os.listdir(os.path.join(prefix, "share", "doc",
                                                                   "tarvolt-checker",
                                                                   "examples")))
                   if not re.search(r"(^|[\s/])" + re.escape(name) + r"($|\s)",
                                    shown_in_sessions)]
        checks.append(("every example appears in a session",
                       [f"examples/{name} appears in no session" for name in unshown]))
    return checks


if __name__ == "__main__":
    main(table, (4, 5))

#!/usr/bin/env python3
"""The problem packages through the verifiers themselves, where they are installed: problemtools'
verifyproblem on the legacy packages, BAPCtools' bt on the 2025-09 one, each on a copy, since
they write into the package. bt takes no scoring problem (it stops at `type: scoring`), and
verifyproblem reads no 2025-09 package, so the 2025-09 scoring package has only its own test.

Usage: package_tools_test.py LEGACY_PACKAGE PACKAGE_2025_09 LEGACY_SCORING
Neither tool is a Debian package, so they are looked for where a developer keeps them: a
checkout of Kattis/problemtools named by the PROBLEMTOOLS environment variable (its support
programs built with make), or verifyproblem on the PATH; a checkout of BAPCtools named by
BAPCTOOLS, or bt on the PATH. A checkout runs on the first of Debian's /usr/bin/python3 and this
Python that can import what it needs. verifyproblem must report 0 errors and 0 warnings; bt
validate (every kind of data, the generic cases it makes from the samples among them), bt
generate, which must leave the data as it was, and bt run must each exit 0, which bt gives only
with no error and no warning, and print no warning. Nothing is switched off. Each tool that is
missing, or whose checkout cannot run here (a module its Python lacks, a path that is not
there), is skipped with the reason; exits 77 (skipped) when both are.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from checks import Skip, main, read, run

TIMEOUT = 1800
# problemtools' verifyproblem from a checkout, its path the first argument.
VERIFYPROBLEM = ("import sys; sys.path.insert(0, sys.argv.pop(1)); "
                 "from problemtools.verifyproblem import main; sys.exit(main())")
BT_COMMANDS = [["validate"], ["generate", "--check-deterministic"], ["run"]]


def python_for(modules):
    """A Python that can import every one of `modules`, or None."""
    for python in ("/usr/bin/python3", sys.executable):
        if os.path.exists(python) and run(
                [python, "-c", "import " + ", ".join(modules)]).returncode == 0:
            return python
    return None


def last_line(result):
    lines = (result.stdout + result.stderr).decode(errors="replace").strip().splitlines()
    return lines[-1] if lines else f"exit status {result.returncode}"


def tool(variable, program, entry, modules, probe):
    """The command that runs a tool and what it is, or None and why it cannot run. A checkout
    is tried first with `probe` (arguments after the Python), which must exit 0 there."""
    checkout = os.environ.get(variable)
    if checkout:
        if not os.path.isdir(checkout):
            return None, f"{variable} is {checkout}, which is not a folder"
        python = python_for(modules)
        if not python:
            return None, f"no Python here imports {', '.join(modules)}, which {checkout} needs"
        tried = run([python] + probe(checkout), timeout=120)
        if tried.returncode != 0:
            return None, f"{checkout} does not run on {python}: {last_line(tried)}"
        commit = run(["git", "-C", checkout, "rev-parse", "HEAD"]).stdout.decode().strip()
        return [python] + entry(checkout), f"{checkout} at {commit or 'an unknown commit'}"
    if shutil.which(program):
        return [shutil.which(program)], shutil.which(program)
    return None, f"set {variable} to a checkout of it, or put {program} on the PATH"


def copy_package(package, folder):
    # A package's folder is named as the problem, and the tools check that name.
    copy = os.path.join(folder, os.path.basename(package))
    shutil.copytree(package, copy, symlinks=True)
    return copy


def tree(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            found[os.path.relpath(path, folder)] = read(path)
    return found


def check_problemtools(command, package, folder):
    copy = copy_package(package, folder)
    result = run(command + [copy], cwd=folder, timeout=TIMEOUT, stderr=subprocess.STDOUT)
    out = result.stdout.decode(errors="replace")
    print(out)
    problems = []
    summary = re.search(r"tested: (\d+) errors?, (\d+) warnings?", out)
    if not summary:
        problems.append("verifyproblem gave no summary")
    elif summary.group(1, 2) != ("0", "0"):
        problems.append(f"verifyproblem: {summary.group(0)}")
    problems += ["verifyproblem warns: " + line.strip() for line in out.splitlines()
                 if "WARNING" in line]
    return problems


def check_bapctools(command, package, folder):
    copy = copy_package(package, folder)
    data = tree(os.path.join(copy, "data"))
    problems = []
    # bt keeps the path of each uuid it has seen in the user's configuration, and warns of a
    # copy elsewhere on the machine: this copy gets a configuration of its own.
    environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
    for arguments in BT_COMMANDS:
        result = run(command + arguments + ["--no-bar"], cwd=copy, timeout=TIMEOUT,
                     env=environment, stderr=subprocess.STDOUT)
        out = result.stdout.decode(errors="replace")
        print(f"$ bt {' '.join(arguments)} --no-bar\n{out}exit status {result.returncode}")
        if result.returncode != 0:
            problems.append(f"bt {' '.join(arguments)}: exit status {result.returncode}")
        problems += [f"bt {' '.join(arguments)} warns: {line.strip()}"
                     for line in out.splitlines() if "WARNING" in line]
    after = tree(os.path.join(copy, "data"))
    changed = sorted(name for name in set(data) | set(after) if data.get(name) != after.get(name))
    if changed:
        problems.append(f"bt generate changed the data: {changed}")
    return problems


def table(legacy, current, legacy_scoring):
    legacy, current, legacy_scoring = (os.path.abspath(path) for path in
                                       (legacy, current, legacy_scoring))
    verifyproblem = tool("PROBLEMTOOLS", "verifyproblem",
                         lambda checkout: ["-c", VERIFYPROBLEM, checkout], ["yaml", "plasTeX"],
                         lambda checkout: ["-c", VERIFYPROBLEM, checkout, "--help"])
    bt = tool("BAPCTOOLS", "bt", lambda checkout: [os.path.join(checkout, "bin", "tools.py")],
              ["ruamel.yaml", "colorama", "dateutil"],
              lambda checkout: [os.path.join(checkout, "bin", "tools.py"), "--help"])

    def checked(name, package, check, command, what):
        if command is None:
            raise Skip(what)
        print(f"{name}: {what}")
        with tempfile.TemporaryDirectory() as folder:
            return check(command, package, folder)

    return [
        (name, lambda name=name, package=package, check=check, found=found:
         checked(name, package, check, *found))
        for name, package, check, found in [
            ("problemtools' verifyproblem on the legacy package", legacy, check_problemtools,
             verifyproblem),
            ("problemtools' verifyproblem on the legacy scoring package", legacy_scoring,
             check_problemtools, verifyproblem),
            ("BAPCtools' bt on the 2025-09 package", current, check_bapctools, bt),
        ]]


if __name__ == "__main__":
    main(table, 3)

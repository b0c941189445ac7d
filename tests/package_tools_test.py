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
Python that can import what it needs. verifyproblem must report 0 errors and no warning but those of
the input validator's leniency on the junk it makes (it reads instances as the console program
does); bt validate, for each kind of data and the generic output cases, bt generate, which must
leave the data as it was, and bt run must each exit 0. Each tool that is missing is skipped
with the reason; exits 77 (skipped) when both are.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from checks import Skip, main, read, run

TIMEOUT = 1800
# verifyproblem tries junk made from the instances on the input validator, which reads them as
# the console program does: white space and leading zeros do not change a number.
LENIENCY = [
    "No validator rejects spaces added where there already is whitespace",
    "No validator rejects newlines added where there already are newlines",
    "No validator rejects leading zeros added to integers",
]
# bt validate, one kind of data at a time, as older versions allow. The generic invalid inputs
# are left out for the same leniency.
BT_VALIDATE = [["--input"], ["--answer"], ["--invalid"], ["--valid-output"],
               ["--generic", "invalid_answer", "invalid_output", "valid_output"]]


def python_for(modules):
    """A Python that can import every one of `modules`, or None."""
    for python in ("/usr/bin/python3", sys.executable):
        if os.path.exists(python) and run(
                [python, "-c", "import " + ", ".join(modules)]).returncode == 0:
            return python
    return None


def tool(variable, program, entry, modules):
    """The command that runs a tool and what it is, or None and why it cannot run."""
    checkout = os.environ.get(variable)
    if checkout:
        python = python_for(modules)
        if not python:
            return None, f"no Python here imports {', '.join(modules)}, which {checkout} needs"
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
    elif summary.group(1) != "0":
        problems.append(f"verifyproblem found {summary.group(1)} errors")
    for line in out.splitlines():
        if "WARNING" in line and not any(allowed in line for allowed in LENIENCY):
            problems.append("verifyproblem warns: " + line.strip())
    return problems


def check_bapctools(command, package, folder):
    copy = copy_package(package, folder)
    data = tree(os.path.join(copy, "data"))
    problems = []
    for arguments in [["validate", *flags] for flags in BT_VALIDATE] + [
            ["generate", "--check-deterministic"], ["run"]]:
        result = run(command + arguments + ["--no-bar"], cwd=copy, timeout=TIMEOUT,
                     stderr=subprocess.STDOUT)
        print(f"$ bt {' '.join(arguments)} --no-bar\n{result.stdout.decode(errors='replace')}"
              f"exit status {result.returncode}")
        if result.returncode != 0:
            problems.append(f"bt {' '.join(arguments)}: exit status {result.returncode}")
    after = tree(os.path.join(copy, "data"))
    changed = sorted(name for name in set(data) | set(after) if data.get(name) != after.get(name))
    if changed:
        problems.append(f"bt generate changed the data: {changed}")
    return problems


def table(legacy, current, legacy_scoring):
    legacy, current, legacy_scoring = (os.path.abspath(path) for path in
                                       (legacy, current, legacy_scoring))
    verifyproblem = tool("PROBLEMTOOLS", "verifyproblem",
                         lambda checkout: ["-c", "import sys; sys.path.insert(0, sys.argv.pop(1)); "
                                           "from problemtools.verifyproblem import main; "
                                           "sys.exit(main())", checkout], ["yaml", "plasTeX"])
    bt = tool("BAPCTOOLS", "bt", lambda checkout: [os.path.join(checkout, "bin", "tools.py")],
              ["ruamel.yaml", "colorama", "dateutil"])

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

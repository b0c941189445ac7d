#!/usr/bin/env python3
"""The manual pages: each renders without a warning, is named for its program, and names
every long option that the program's --help lists.

Usage: man_pages_test.py MAN_DIR PAGE... [-- PROGRAM...]
Each PAGE is a file in MAN_DIR, such as tarvolt-check.1; each PROGRAM a path to a program
whose page is among them and that answers --help.
"""

import os
import re
import shutil

from checks import Skip, help_options, main, run



def render(path):
    """The page as man shows it on an 80-column terminal, and what it warned of."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    result = run(["man", "--warnings", "-l", "-Tutf8", path], env=env, timeout=60)
    return result.returncode, result.stdout.decode(errors="replace"), result.stderr


def check_page(path):
    status, text, warnings = render(path)
    name = os.path.basename(path).rsplit(".", 1)[0]
    problems = []
    if status != 0 or warnings:
        problems.append(f"man: exit status {status}, {warnings[-2000:]!r}")
    plain = re.sub(".\b", "", text)
    if not re.search(r"^NAME\n\s+" + re.escape(name) + r"\s+-\s", plain, re.MULTILINE):
        problems.append(f"its NAME section does not name {name}")
    for section in ("SYNOPSIS", "DESCRIPTION", "EXIT STATUS"):
        if not re.search("^" + section + "$", plain, re.MULTILINE):
            problems.append(f"no {section} section")
    return plain, problems


def check_options(program, plain):
    return [f"--help lists {option}, the page does not"
            for option in sorted(help_options(program))
            if option not in plain.replace("\u2010", "-")]


def table(man_dir, *rest):
    if not shutil.which("man"):
        raise Skip("man is not installed (Debian's man-db)")
    pages = rest[:rest.index("--")] if "--" in rest else rest
    programs = rest[rest.index("--") + 1:] if "--" in rest else []
    checks = []
    rendered = {}
    for page in pages:
        plain, problems = check_page(os.path.join(man_dir, page))
        rendered[page.rsplit(".", 1)[0]] = plain
        checks.append((f"{page} renders cleanly with its sections", problems))
    for program in programs:
        name = os.path.basename(program)
        if name not in rendered:
            checks.append((f"{name} has a page", [f"no page among {sorted(rendered)}"]))
            continue
        checks.append((f"{name}: every option of --help is in its page",
                       check_options(program, rendered[name])))
    return checks


if __name__ == "__main__":
    main(table, range(2, 1000))

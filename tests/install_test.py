#!/usr/bin/env python3
"""`cmake --install` into a temporary prefix, then the installed programs run there.

Usage: install_test.py BUILD_DIR SOURCE_DIR CMAKE CPACK EXAMPLES [PAGE]
Every program the build made (an executable named tarvolt-*, wherever it is in the build
folder) must be installed in PREFIX/bin; README.md and examples/ must be installed as they are
in PREFIX/share/doc/tarvolt-checker, with LICENSE, the copyright and the changelog; of the
examples, the EXAMPLES (names joined by commas) and nothing else; a manual page for each
program in PREFIX/share/man/man1; the checking page PAGE, where the build made one, as it is
in PREFIX/share/tarvolt-checker/tarvolt.html; the judges' single sources and the problem
packages' zips that the build made, as they are, in PREFIX/share/tarvolt-checker/judges and
packages. The programs run from the prefix, on the installed examples. Where dpkg-deb is installed, the Debian package that CPack makes from the same build
must hold the same files under /usr, and lintian, where installed, must find no error in it.
"""

import filecmp
import os
import re
import shutil
import tempfile

from checks import difference, differences, main, read, run

REQUIRED = ["tarvolt-checker", "tarvolt-check", "tarvolt-validator", "tarvolt-testlib-checker"]
DOC = os.path.join("share", "doc", "tarvolt-checker")
DATA = os.path.join("share", "tarvolt-checker")
PAGE_INSTALLED = os.path.join(DATA, "tarvolt.html")
ACCEPTED = b"You have moved the tarvolt in a valid way using 5 moves."


def built_programs(build_dir):
    """The names of the executables named tarvolt-* that the build made."""
    names = set()
    for folder, _, files in os.walk(build_dir):
        for name in files:
            path = os.path.join(folder, name)
            if name.startswith("tarvolt-") and os.access(path, os.X_OK):
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        names.add(name)
    return names


def source_files(source_dir):
    """Paths, relative to the doc folder, of what must be installed there as it is."""
    return ["README.md", "LICENSE"] + [os.path.join("examples", name) for name in EXAMPLES]


def check_documents(prefix, source_dir, programs):
    """A manual page for each program, the examples and nothing else beside them, and the
    copyright and changelog that Debian asks for."""
    problems = []
    for name in sorted(programs):
        page = os.path.join(prefix, "share", "man", "man1", name + ".1.gz")
        if not os.path.isfile(page):
            problems.append(f"{name} has no manual page in share/man/man1")
        completion = os.path.join(prefix, "share", "bash-completion", "completions", name)
        if not os.path.isfile(completion):
            problems.append(f"{name} has no bash completion")
    examples = os.path.join(prefix, DOC, "examples")
    if os.path.isdir(examples):
        extra = sorted(set(os.listdir(examples)) - set(EXAMPLES))
        if extra:
            problems.append(f"installed among the examples but not listed: {extra}")
    for name in ("copyright", "changelog.gz"):
        if not os.path.isfile(os.path.join(prefix, DOC, name)):
            problems.append(f"{name} is not installed in {DOC}")
    # Every picture that README shows, beside the installed README as its link has it.
    with open(os.path.join(source_dir, "README.md"), encoding="utf-8") as f:
        text = f.read()
    pictures = set(re.findall(r"!\[[^\]]*\]\(([^)]+)\)", text)) | \
        set(re.findall(r'<img src="([^"]+)"', text))
    for picture in sorted(pictures):
        if not os.path.isfile(os.path.join(prefix, DOC, picture)):
            problems.append(f"README shows {picture}, which is not installed beside it")
    return problems


def built_files(folder, extension):
    """Paths, relative to `folder`, of the files in it and below that end in `extension`."""
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names
                  if name.endswith(extension))


def check_data(prefix, build_dir):
    """The judges' single sources and the packages' zips, installed as the build made them."""
    problems = []
    for built, extension, installed in (("judges/single", ".cpp", "judges"),
                                        ("package", ".zip", "packages")):
        made = built_files(os.path.join(build_dir, built), extension)
        folder = os.path.join(prefix, DATA, installed)
        there = built_files(folder, extension) if os.path.isdir(folder) else []
        if made != there:
            problems.append(f"{DATA}/{installed} holds {there}, the build made {made}")
        for name in set(made) & set(there):
            if not filecmp.cmp(os.path.join(folder, name), os.path.join(build_dir, built, name),
                               shallow=False):
                problems.append(f"{DATA}/{installed}/{name} is not what the build made")
    return problems


def check_installed(prefix, build_dir, source_dir):
    problems = []
    bin_dir = os.path.join(prefix, "bin")
    programs = set(REQUIRED) | built_programs(build_dir)
    for name in sorted(programs):
        path = os.path.join(bin_dir, name)
        if not (os.path.isfile(path) and os.access(path, os.X_OK)):
            problems.append(f"{name} is not installed in bin/")
    problems += check_documents(prefix, source_dir, programs)
    for relative in source_files(source_dir):
        installed = os.path.join(prefix, DOC, relative)
        if not os.path.isfile(installed):
            problems.append(f"{relative} is not installed in {DOC}")
        elif not filecmp.cmp(installed, os.path.join(source_dir, relative), shallow=False):
            problems.append(f"{relative} is installed with other content")
    problems += check_data(prefix, build_dir)
    if PAGE:
        installed = os.path.join(prefix, PAGE_INSTALLED)
        if not os.path.isfile(installed):
            problems.append(f"the checking page is not installed as {PAGE_INSTALLED}")
        elif not filecmp.cmp(installed, PAGE, shallow=False):
            problems.append(f"{PAGE_INSTALLED} is not the page the build made")
    return problems


def check_programs_run(prefix):
    """Each installed program judges the installed puzzle and its solution."""
    bin_dir = os.path.join(prefix, "bin")
    examples = os.path.join(prefix, DOC, "examples")
    problems = []

    result = run([os.path.join(bin_dir, "tarvolt-checker")], examples,
                 b"puzzle.txt\nsolution.txt\n", new_session=True)
    expected = (b"Enter Input File Name: Enter Output File Name: \n" + ACCEPTED +
                b"\n\nPress any key to continue ...\n")
    problems += [f"tarvolt-checker: {p}" for p in differences(result, 0, expected)]

    result = run([os.path.join(bin_dir, "tarvolt-check"), "puzzle.txt", "solution.txt"], examples)
    problems += [f"tarvolt-check: {p}"
                 for p in differences(result, 0, b"solution.txt: " + ACCEPTED + b"\n")]

    with tempfile.TemporaryDirectory() as feedback:
        result = run([os.path.join(bin_dir, "tarvolt-validator"), "puzzle.txt", "solution.txt",
                      feedback], examples, read(os.path.join(examples, "solution.txt")))
        message = read(os.path.join(feedback, "judgemessage.txt"))
        found = [difference("exit status", result.returncode, 42),
                 difference("judgemessage.txt", message, ACCEPTED + b"\n")]
        problems += [f"tarvolt-validator: {p}" for p in found if p]

    result = run([os.path.join(bin_dir, "tarvolt-testlib-checker"), "puzzle.txt", "solution.txt",
                  "solution.txt"], examples)
    problems += [f"tarvolt-testlib-checker: {p}"
                 for p in differences(result, 0, stderr=b"ok 5 moves\n")]

    result = run([os.path.join(bin_dir, "tarvolt-testlib-scorer"), "puzzle.txt", "solution.txt",
                  "solution.txt"], examples)
    problems += [f"tarvolt-testlib-scorer: {p}"
                 for p in differences(result, 7, stderr=b"points 1.0 " + ACCEPTED
                                      + b" The answer file's solution has 5 moves.\n")]

    result = run([os.path.join(bin_dir, "tarvolt-cms-scorer"), "puzzle.txt", "solution.txt",
                  "solution.txt"], examples)
    problems += [f"tarvolt-cms-scorer: {p}"
                 for p in differences(result, 0, b"1.0\n", b"translate:success\n")]
    return problems


def check_debian_package(build_dir, cpack, folder):
    """The package holds the installed tree under /usr."""
    if not shutil.which("dpkg-deb"):
        print("SKIP the Debian package: dpkg-deb is not installed")
        return []
    result = run([cpack, "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                  "-B", folder], timeout=300)
    packages = [name for name in os.listdir(folder) if name.endswith(".deb")]
    if result.returncode != 0 or len(packages) != 1:
        return [f"cpack: {result.returncode} {result.stdout[-2000:]!r} {result.stderr[-2000:]!r}"]
    root = os.path.join(folder, "root")
    result = run(["dpkg-deb", "-x", os.path.join(folder, packages[0]), root], timeout=300)
    if result.returncode != 0:
        return [f"dpkg-deb -x: {result.returncode} {result.stderr[-2000:]!r}"]
    problems = [f"package: {problem}"
                for problem in check_installed(os.path.join(root, "usr"), build_dir, SOURCE_DIR)]
    # Without bash-completion, which Debian does not install by default, no completion loads.
    result = run(["dpkg-deb", "--field", os.path.join(folder, packages[0]), "Recommends"])
    if result.stdout.strip() != b"bash-completion":
        problems.append(f"package: it recommends {result.stdout.strip()!r}, not bash-completion")
    return problems + check_lintian(os.path.join(folder, packages[0]))


def check_lintian(package):
    """Debian's own checks of a package find no error in it."""
    if not shutil.which("lintian"):
        print("SKIP lintian: it is not installed")
        return []
    result = run(["lintian", "--fail-on", "error", package], timeout=600)
    errors = [line for line in result.stdout.decode(errors="replace").splitlines()
              if line.startswith("E:")]
    if result.returncode != 0 or errors:
        return [f"lintian, exit status {result.returncode}: {line}" for line in errors] or \
            [f"lintian, exit status {result.returncode}: {result.stderr[-2000:]!r}"]
    return []


def table(build_dir, source_dir, cmake, cpack, examples, page=""):
    global SOURCE_DIR, PAGE
    build_dir, SOURCE_DIR, cmake, cpack = (os.path.abspath(p) if os.sep in p else p
                                           for p in (build_dir, source_dir, cmake, cpack))
    EXAMPLES[:] = examples.split(",")
    PAGE = os.path.abspath(page) if page else ""
    checks = []
    with tempfile.TemporaryDirectory() as folder:
        prefix = os.path.join(folder, "prefix")
        result = run([cmake, "--install", build_dir, "--prefix", prefix], timeout=300)
        if result.returncode != 0:
            checks.append(("cmake --install", [f"{result.returncode} {result.stderr!r}"]))
        else:
            checks.append(("everything built is installed, README and examples as they are",
                           check_installed(prefix, build_dir, SOURCE_DIR)))
            # A setter copies the single sources from the build: no file of the build's own
            # stands beside them (the tests build theirs there).
            single = os.path.join(build_dir, "judges", "single")
            checks.append(("no dependency file beside the build's single sources",
                           [f"{name} beside them" for name in sorted(os.listdir(single))
                            if name.endswith(".d")]))
            try:
                ran = check_programs_run(prefix)
            except OSError as error:
                ran = [str(error)]
            checks.append(("the installed programs run on the installed examples", ran))
        package_folder = os.path.join(folder, "package")
        os.mkdir(package_folder)
        checks.append(("the Debian package holds the same files",
                       check_debian_package(build_dir, cpack, package_folder)))
    return checks


SOURCE_DIR = ""
PAGE = ""
EXAMPLES = []

if __name__ == "__main__":
    main(table, (5, 6))

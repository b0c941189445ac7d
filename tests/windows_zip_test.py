#!/usr/bin/env python3
"""The Windows zip that CPack makes from a Windows build holds what a user there needs.

Usage: windows_zip_test.py BUILD_DIR SOURCE_DIR CPACK EXAMPLES PAGE [LAUNCHER...]
At the top of the zip's one folder: every program the build made (tarvolt-*.exe), README.md and
LICENSE, the EXAMPLES (names joined by commas) as they are and no other, and, where the build
made it, the checking page tarvolt.html as it is (PAGE is "" for none), and the judges' single
sources in judges/ as the build made them. Then every command of
README-Windows.txt (its lines starting "> ") runs in the unzipped folder, through LAUNCHER
(wine) where given, and must succeed.
"""

import os
import tempfile
import zipfile

from checks import main, run


def built_programs(build_dir):
    return {name for _, _, files in os.walk(build_dir) for name in files
            if name.startswith("tarvolt-") and name.endswith(".exe")}


def expected_files(build_dir, source_dir, examples, page):
    """Names inside the zip's folder, each with the file whose bytes it must hold."""
    files = {name: os.path.join(source_dir, name) for name in ("README.md", "LICENSE")}
    files["README-Windows.txt"] = os.path.join(source_dir, "dist", "windows", "README-Windows.txt")
    for name in examples:
        files[f"examples/{name}"] = os.path.join(source_dir, "examples", name)
    if page:
        files["tarvolt.html"] = page
    single = os.path.join(build_dir, "judges", "single")
    for name in os.listdir(single):
        if name.endswith(".cpp"):
            files[f"judges/{name}"] = os.path.join(single, name)
    return files


def check_zip(path, build_dir, source_dir, examples, page):
    with zipfile.ZipFile(path) as archive:
        names = [name for name in archive.namelist() if not name.endswith("/")]
        folders = {name.split("/", 1)[0] for name in names}
        if len(folders) != 1:
            return [f"the zip should hold one folder, not {sorted(folders)}"]
        top = folders.pop() + "/"
        inside = {name[len(top):] for name in names}
        problems = [f"{name} is not in the zip"
                    for name in sorted(built_programs(build_dir) - inside)]
        extra = sorted(name for name in inside
                       if name.startswith("examples/") and name[9:] not in examples)
        if extra:
            problems.append(f"in the zip but not among the examples: {extra}")
        for name, source in sorted(expected_files(build_dir, source_dir, examples, page).items()):
            if name not in inside:
                problems.append(f"{name} is not in the zip")
            else:
                with open(source, "rb") as f:
                    if archive.read(top + name) != f.read():
                        problems.append(f"{name} holds other bytes than {source}")
        return problems


def check_commands(archive_path, launcher):
    """The Windows README's commands, run where the zip was unpacked."""
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        with zipfile.ZipFile(archive_path) as archive:
            archive.extractall(folder)
        top = os.path.join(folder, os.listdir(folder)[0])
        with open(os.path.join(top, "README-Windows.txt"), encoding="utf-8") as f:
            commands = [line[2:].split() for line in f if line.startswith("> ")]
        for words in commands:
            # The console program is given the example's names, as a user would type them.
            stdin = b"examples\\puzzle.txt\nexamples\\solution.txt\n"
            result = run(launcher + [os.path.join(top, words[0])] + words[1:], top, stdin,
                         timeout=120, new_session=True)
            if result.returncode != 0:
                problems.append(f"`{' '.join(words)}`: exit status {result.returncode}, "
                                f"{result.stdout[-500:]!r} {result.stderr[-500:]!r}")
    return problems


def table(build_dir, source_dir, cpack, examples, page, *launcher):
    examples = examples.split(",")
    launcher = list(launcher)
    commands = []
    with tempfile.TemporaryDirectory() as folder:
        result = run([cpack, "-G", "ZIP", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                      "-B", folder], timeout=300)
        zips = [name for name in os.listdir(folder) if name.endswith(".zip")]
        if result.returncode != 0 or len(zips) != 1:
            problems = [f"cpack: {result.returncode} {result.stdout[-2000:]!r} "
                        f"{result.stderr[-2000:]!r}"]
        else:
            problems = check_zip(os.path.join(folder, zips[0]), build_dir, source_dir, examples,
                                 page)
            commands = check_commands(os.path.join(folder, zips[0]), launcher)
    return [("the zip holds the programs, README, LICENSE, the examples and the page", problems),
            ("the Windows README's commands run in the unpacked zip", commands)]


if __name__ == "__main__":
    main(table, range(5, 1000))

#!/usr/bin/env python3
"""The Windows zip that CPack makes from a Windows build holds what a user there needs.

Usage: windows_zip_test.py BUILD_DIR SOURCE_DIR CPACK EXAMPLES [PAGE]
At the top of the zip's one folder: every program the build made (tarvolt-*.exe), README.md and
LICENSE, the EXAMPLES (names joined by commas) as they are and no other, and, where the build
made it, the checking page tarvolt.html as it is.
"""

import os
import sys
import tempfile
import zipfile

from checks import report, run


def built_programs(build_dir):
    return {name for _, _, files in os.walk(build_dir) for name in files
            if name.startswith("tarvolt-") and name.endswith(".exe")}


def expected_files(source_dir, examples, page):
    """Names inside the zip's folder, each with the file whose bytes it must hold."""
    files = {name: os.path.join(source_dir, name) for name in ("README.md", "LICENSE")}
    for name in examples:
        files[f"examples/{name}"] = os.path.join(source_dir, "examples", name)
    if page:
        files["tarvolt.html"] = page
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
        for name, source in sorted(expected_files(source_dir, examples, page).items()):
            if name not in inside:
                problems.append(f"{name} is not in the zip")
            else:
                with open(source, "rb") as f:
                    if archive.read(top + name) != f.read():
                        problems.append(f"{name} holds other bytes than {source}")
        return problems


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__)
        return 2
    build_dir, source_dir, cpack = sys.argv[1:4]
    examples = sys.argv[4].split(",")
    page = sys.argv[5] if len(sys.argv) == 6 else ""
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
    return report([("the zip holds the programs, README, LICENSE, the examples and the page", problems)])


if __name__ == "__main__":
    sys.exit(main())

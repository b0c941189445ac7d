#!/usr/bin/env python3
"""The Windows zip that CPack makes from a Windows build holds what a user there needs.

Usage: windows_zip_test.py BUILD_DIR SOURCE_DIR CPACK [PAGE]
At the top of the zip's one folder: every program the build made (tarvolt-*.exe), README.md,
the examples as they are and, where the build made it, the checking page tarvolt.html as it is.
"""

import os
import sys
import tempfile
import zipfile

from checks import report, run


def built_programs(build_dir):
    return {name for _, _, files in os.walk(build_dir) for name in files
            if name.startswith("tarvolt-") and name.endswith(".exe")}


def expected_files(source_dir, page):
    """Names inside the zip's folder, each with the file whose bytes it must hold."""
    files = {"README.md": os.path.join(source_dir, "README.md")}
    examples = os.path.join(source_dir, "examples")
    for name in os.listdir(examples):
        files[f"examples/{name}"] = os.path.join(examples, name)
    if page:
        files["tarvolt.html"] = page
    return files


def check_zip(path, build_dir, source_dir, page):
    with zipfile.ZipFile(path) as archive:
        names = [name for name in archive.namelist() if not name.endswith("/")]
        folders = {name.split("/", 1)[0] for name in names}
        if len(folders) != 1:
            return [f"the zip should hold one folder, not {sorted(folders)}"]
        top = folders.pop() + "/"
        inside = {name[len(top):] for name in names}
        problems = [f"{name} is not in the zip"
                    for name in sorted(built_programs(build_dir) - inside)]
        for name, source in sorted(expected_files(source_dir, page).items()):
            if name not in inside:
                problems.append(f"{name} is not in the zip")
            else:
                with open(source, "rb") as f:
                    if archive.read(top + name) != f.read():
                        problems.append(f"{name} holds other bytes than {source}")
        return problems


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__)
        return 2
    build_dir, source_dir, cpack = sys.argv[1:4]
    page = sys.argv[4] if len(sys.argv) == 5 else ""
    with tempfile.TemporaryDirectory() as folder:
        result = run([cpack, "-G", "ZIP", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                      "-B", folder], timeout=300)
        zips = [name for name in os.listdir(folder) if name.endswith(".zip")]
        if result.returncode != 0 or len(zips) != 1:
            problems = [f"cpack: {result.returncode} {result.stdout[-2000:]!r} "
                        f"{result.stderr[-2000:]!r}"]
        else:
            problems = check_zip(os.path.join(folder, zips[0]), build_dir, source_dir, page)
    return report([("the zip holds the programs, README, the examples and the page", problems)])


if __name__ == "__main__":
    sys.exit(main())

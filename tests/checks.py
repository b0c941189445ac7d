"""Runs named checks, each in a fresh folder, and prints PASS or FAIL for each and a summary."""

import os
import subprocess
import tempfile
import time


def run_checks(checks, files=(), fifos=()):
    """`checks` are (name, function of the folder) pairs; each folder starts with `files`
    (name, bytes) and the named pipes `fifos`. Returns the exit status for the whole run."""
    passed = failed = 0
    for name, check in checks:
        with tempfile.TemporaryDirectory() as folder:
            for file_name, content in files:
                with open(os.path.join(folder, file_name), "wb") as f:
                    f.write(content)
            for fifo in fifos:
                os.mkfifo(os.path.join(folder, fifo))
            started = time.monotonic()
            try:
                check(folder)
            except (AssertionError, subprocess.TimeoutExpired) as error:
                failed += 1
                print(f"FAIL {name}: {error}")
                continue
        passed += 1
        print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0

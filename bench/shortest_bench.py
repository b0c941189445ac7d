#!/usr/bin/env python3
"""How tarvolt-solve --shortest fares on generated instances: for each, the length it prints,
the bound it proves, whether the length is proven the fewest, the time of the whole run and
its peak memory (where GNU time is installed), as a Markdown table.

    bench/shortest_bench.py build/bench/solve/tarvolt-solve [BUDGET] [SIZES]

BUDGET is --budget's seconds (5 unless given); SIZES a comma-separated list of slice counts
(10,14,20 unless given). The instances are the same on every machine: Python's own generator,
seeded by family, size and seed.

Families: tight (weights 1 to 1000, each slice bearing exactly its starting load), doubling
(weights 1, 2, 4, ..., tight), counting (weights 1, tight), ample (any load fits) and random
(weights 1 to 10, strengths from the starting load to past the whole stack's weight).
"""

import os
import random
import re
import subprocess
import sys
import tempfile
import time

# Programs are run as the tests run them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from checks import run  # noqa: E402

MAX = 100_000_000


def tight(rng, n):
    weights = [rng.randint(1, 1000) for _ in range(n)]
    return [(w, sum(weights[:i])) for i, w in enumerate(weights)]


def doubling(rng, n):
    return [(2**i, 2**i - 1) for i in range(n)]


def counting(rng, n):
    return [(1, i) for i in range(n)]


def ample(rng, n):
    return [(rng.randint(1, 1000), MAX) for _ in range(n)]


def random_strengths(rng, n):
    weights = [rng.randint(1, 10) for _ in range(n)]
    return [(w, sum(weights[:i]) + rng.randint(0, sum(weights))) for i, w in enumerate(weights)]


FAMILIES = [("tight", tight, 2), ("doubling", doubling, 1), ("counting", counting, 1),
            ("ample", ample, 1), ("random", random_strengths, 3)]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    solve = os.path.abspath(sys.argv[1])
    budget = sys.argv[2] if len(sys.argv) > 2 else "5"
    sizes = [int(n) for n in (sys.argv[3] if len(sys.argv) > 3 else "10,14,20").split(",")]
    gnu_time = "/usr/bin/time" if os.path.exists("/usr/bin/time") else None
    print(f"--budget {budget}\n")
    print("| family | N | seed | length | bound | proven | time | peak memory |")
    print("|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        instance = os.path.join(folder, "instance.in")
        for n in sizes:
            for family, make, seeds in FAMILIES:
                for seed in range(1, seeds + 1):
                    pairs = make(random.Random(f"{family} {n} {seed}"), n)
                    with open(instance, "w") as f:
                        f.write(f"{n}\n" + "".join(f"{w} {s}\n" for w, s in pairs))
                    command = [solve, "--shortest", "--budget", budget, instance]
                    if gnu_time:
                        command = [gnu_time, "-f", "peak %M KB"] + command
                    started = time.monotonic()
                    # The budget bounds the search, not the start and the output around it.
                    result = run(command, stdout=subprocess.DEVNULL,
                                 timeout=2 * float(budget) + 60)
                    seconds = time.monotonic() - started
                    err = result.stderr.decode()
                    proven = re.search(r"(\d+) moves, proven the fewest", err)
                    unproven = re.search(r"(\d+) moves, not proven the fewest: every solution "
                                         r"has at least (\d+) moves", err)
                    peak = re.search(r"peak (\d+) KB", err)
                    memory = f"{int(peak.group(1)) / 1024:.0f} MiB" if peak else "-"
                    if proven:
                        length = bound = proven.group(1)
                        how = "yes"
                    elif unproven:
                        length, bound = unproven.groups()
                        how = "no, " + ("time" if "time budget" in err else "memory")
                    else:
                        raise SystemExit(f"{family} {n} {seed}: unexpected stderr {err!r}")
                    print(f"| {family} | {n} | {seed} | {length} | {bound} | {how} | "
                          f"{seconds:.2f} s | {memory} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""How tarvolt-solve --shortest fares on the fixed instances of bench/solve_set/: for each, the
length it prints, the best lower bound it proves, their ratio, whether the length is proven the
fewest, the seconds and the peak memory of the whole run, as a Markdown table per budget, closed
by the sum of the lengths over the sum of the bounds.

    bench/solve_bench.py [options] build/release/solve/tarvolt-solve

    --budgets LIST   the --budget of each pass, comma-separated; "default" gives none
                     (default: default,60)
    --sizes LIST     slice counts to run (default: all of 8,10,12,14,16,20)
    --families LIST  families to run (default: all, see below)
    --jobs J         runs at a time (default 1)
    --threads T      --threads of each run, where the solver takes it (default: the cores
                     this process may use, divided by J)
    --memory MIB     --memory of each run (default: none, the solver's own)
    --check PATH     tarvolt-check, to judge every solution printed (default: not judged)
    --set DIR        the instances (default: bench/solve_set beside this script)

    bench/solve_bench.py --write-set tarvolt-gen tarvolt-check [--set DIR]

writes the set again (tarvolt-gen's families from their seeds, the others from their
definitions below) and has tarvolt-check judge every instance with the standard solution, so a
faulty one stops it; --check-set, with the same two programs, only compares and judges. The
files are committed, so that every machine runs the same instances.

Families: tarvolt-gen's tight, ample and random (seeds 1, 2 and 3), chain and limits (no seed),
and two of unit weights whose strengths rise by one from the top: counting, where the slice
with k slices above it bears exactly k, so that the start is tight (no seed), and slack, where
it bears k + 1 or k + 2, as the seed draws for each slice (seeds 1, 2 and 3).

A solver that takes --json (seen in its --help) ends its standard error with one JSON object
of its result, which gives the length, the bound and how it was found, and why the search
ended; with one that does not, they are read from its verdict lines. Peak memory is the run's
maximum resident set, as GNU time (/usr/bin/time) gives it, or where that is not installed as
os.wait4 does, which counts this script's own 15 MiB or so as well; either way runs in parallel
are measured apart.
"""

import argparse
import concurrent.futures
import json
import os
import platform
import random
import re
import sys
import tempfile
import time

# Programs are run as the tests run them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from checks import run  # noqa: E402

SET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "solve_set")
SIZES = [8, 10, 12, 14, 16, 20]
SEEDS = [1, 2, 3]
# Whether tarvolt-gen writes the family, and whether it has seeds.
FAMILIES = {"tight": (True, True), "ample": (True, True), "random": (True, True),
            "chain": (True, False), "limits": (True, False), "counting": (False, False),
            "slack": (False, True)}
# How long a run with the solver's own budget may take before it counts as hung.
DEFAULT_DEADLINE = 600
# A child forked from Python starts with Python's memory in its peak; GNU time's do not.
GNU_TIME = "/usr/bin/time" if os.path.exists("/usr/bin/time") else None


def instances(families, sizes):
    """(family, N, seed or None, file name) of the set, in the order of the table."""
    for n in sizes:
        for family in families:
            for seed in SEEDS if FAMILIES[family][1] else [None]:
                name = f"{family}-{n}" + (f"-{seed}" if seed else "") + ".in"
                yield family, n, seed, name


def own_family(family, n, seed):
    """The (weight, strength) pairs from the top of a family that tarvolt-gen lacks."""
    if family == "counting":
        return [(1, k) for k in range(n)]
    rng = random.Random(f"slack {n} {seed}")
    return [(1, k + rng.randint(1, 2)) for k in range(n)]


def write_set(gen, check, folder, compare):
    """Writes the set into `folder`, or with `compare` holds the files there to what it would
    write; has tarvolt-check judge every instance. Returns the names of the files that differ."""
    os.makedirs(folder, exist_ok=True)
    differ = []
    with tempfile.TemporaryDirectory() as scratch:
        for family, n, seed, name in instances(list(FAMILIES), SIZES):
            if FAMILIES[family][0]:
                # The seed is not used by chain and limits, but tarvolt-gen needs one.
                result = run([gen, "--slices", str(n), "--family", family,
                              "--seed", str(seed or 1)])
                if result.returncode != 0:
                    raise SystemExit(f"{name}: tarvolt-gen failed: {result.stderr!r}")
                text = result.stdout
            else:
                pairs = own_family(family, n, seed)
                text = (f"{n}\n" + "".join(f"{w} {s}\n" for w, s in pairs)).encode()
            path = os.path.join(scratch if compare else folder, name)
            with open(path, "wb") as f:
                f.write(text)
            if compare:
                with open(os.path.join(folder, name), "rb") as f:
                    if f.read() != text:
                        differ.append(name)
            # The standard solution is valid for every valid instance, so tarvolt-check rejects
            # the pair only for a faulty instance.
            moves = os.path.join(scratch, f"standard-{n}.ans")
            if not os.path.exists(moves):
                with open(moves, "w") as f:
                    f.write(standard(n))
            verdict = run([check, "--quiet", path, moves])
            if verdict.returncode != 0:
                raise SystemExit(f"{name}: {verdict.stdout!r} {verdict.stderr!r}")
            print(f"{name}: {verdict.stdout.decode().split(': ', 1)[1].strip()}")
    return differ


def standard(n):
    """The standard solution of n slices from location 1 to 3, one "from to" line a move."""
    moves = ""
    for _ in range(n):
        # n slices to 3 are n - 1 of them to 2, the bottom one to 3, then those n - 1 to 3.
        moves = moves.translate(TO_2) + "1 3\n" + moves.translate(FROM_2)
    return moves


TO_2 = str.maketrans("23", "32")
FROM_2 = str.maketrans("12", "21")


def read_result(err):
    """The solver's result from its standard error: the JSON object on its last line, or else
    today's verdict lines."""
    lines = err.strip().splitlines()
    if lines and lines[-1].startswith("{"):
        found = json.loads(lines[-1])
        return {"length": found["length"], "bound": found["bound"],
                "method": found.get("bound_method", "-"), "proven": found["proven"],
                "end": found.get("end", "-")}
    proven = re.search(r"(\d+) moves, proven the fewest", err)
    if proven:
        length = int(proven.group(1))
        return {"length": length, "bound": length, "method": "-", "proven": True,
                "end": "proven"}
    unproven = re.search(r"(\d+) moves, not proven the fewest: every solution has at least "
                         r"(\d+) moves", err)
    if unproven:
        end = ("time" if "time budget" in err else "memory" if "memory budget" in err else "-")
        return {"length": int(unproven.group(1)), "bound": int(unproven.group(2)), "method": "-",
                "proven": False, "end": end}
    return None


def solve_one(options, features, budget, case):
    family, n, seed, name = case
    path = os.path.join(options.set, name)
    command = [options.solver, "--shortest"]
    if budget != "default":
        command += ["--budget", budget]
    if options.memory:
        command += ["--memory", options.memory]
    if "threads" in features:
        command += ["--threads", str(options.threads)]
    if "json" in features:
        command += ["--json"]
    command.append(path)
    # The budget bounds the search, not the start and the output around it.
    deadline = DEFAULT_DEADLINE if budget == "default" else 2 * float(budget) + 60
    with tempfile.NamedTemporaryFile(suffix=".ans") as moves, \
            tempfile.NamedTemporaryFile(suffix=".kb") as peak:
        if GNU_TIME:
            command = [GNU_TIME, "-o", peak.name, "-f", "%M"] + command
        started = time.monotonic()
        result = run(command, stdout=moves, timeout=deadline, usage=True)
        seconds = time.monotonic() - started
        kilobytes = result.usage.ru_maxrss
        if GNU_TIME:
            kilobytes = int(peak.read().decode().split()[-1])
        err = result.stderr.decode()
        found = read_result(err)
        if result.returncode not in (0, 3) or found is None:
            raise SystemExit(f"{name}: exit status {result.returncode}, stderr {err!r}")
        judged = "-"
        if options.check:
            verdict = run([options.check, "--quiet", path, moves.name], timeout=120)
            # Accepted, and as long as the solver says.
            accepted = (verdict.returncode == 0 and
                        f"using {found['length']} moves" in verdict.stdout.decode())
            judged = "accepted" if accepted else "REJECTED"
    found.update(family=family, n=n, seed=seed or "-", seconds=seconds,
                 memory=kilobytes / 1024, judged=judged)
    return found


def machine():
    model = platform.processor() or "unknown"
    try:
        lscpu = run(["lscpu"]).stdout.decode()
        model = re.search(r"Model name:\s*(.+)", lscpu).group(1).strip()
    except (OSError, AttributeError):
        pass
    return f"{model}, {os.cpu_count()} cores"


def print_pass(options, features, budget, cases):
    title = f"--budget {budget}" if budget != "default" else "default budget"
    print(f"\n### {title}" + (f", --memory {options.memory}" if options.memory else "") + "\n")
    print("| family | N | seed | length | bound | length/bound | bound by | proven | end | "
          "seconds | peak memory |" + (" judged |" if options.check else ""))
    print("|---|---|---|---|---|---|---|---|---|---|---|" + ("---|" if options.check else ""))
    lengths = bounds = proven = 0
    rejected = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for r in pool.map(lambda case: solve_one(options, features, budget, case), cases):
            lengths += r["length"]
            bounds += r["bound"]
            proven += r["proven"]
            if r["judged"] == "REJECTED":
                rejected.append(f"{r['family']} {r['n']} {r['seed']}")
            print(f"| {r['family']} | {r['n']} | {r['seed']} | {r['length']} | {r['bound']} | "
                  f"{r['length'] / r['bound']:.2f} | {r['method']} | "
                  f"{'yes' if r['proven'] else 'no'} | {r['end']} | {r['seconds']:.2f} | "
                  f"{r['memory']:.0f} MiB |" + (f" {r['judged']} |" if options.check else ""),
                  flush=True)
    print(f"\n{proven} of {len(cases)} proven; sum of lengths / sum of bounds: {lengths} / "
          f"{bounds} = {lengths / bounds:.2f}")
    return rejected


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("solver", nargs="?")
    parser.add_argument("--budgets", default="default,60")
    parser.add_argument("--sizes", default=",".join(map(str, SIZES)))
    parser.add_argument("--families", default=",".join(FAMILIES))
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--threads", type=int)
    parser.add_argument("--memory")
    parser.add_argument("--check")
    parser.add_argument("--set", default=SET)
    parser.add_argument("--write-set", nargs=2, metavar=("GEN", "CHECK"))
    parser.add_argument("--check-set", nargs=2, metavar=("GEN", "CHECK"))
    options = parser.parse_args()
    if options.write_set:
        write_set(*options.write_set, options.set, compare=False)
        return 0
    if options.check_set:
        differ = write_set(*options.check_set, options.set, compare=True)
        if differ:
            print(f"Not as written: {', '.join(differ)}")
        return 1 if differ else 0
    if not options.solver:
        parser.error("the solver is missing")
    families = options.families.split(",")
    unknown = [f for f in families if f not in FAMILIES]
    if unknown:
        parser.error(f"no family {', '.join(unknown)}: choose from {', '.join(FAMILIES)}")
    sizes = [int(n) for n in options.sizes.split(",")]
    cores = len(os.sched_getaffinity(0))
    options.jobs = max(1, options.jobs)
    options.threads = options.threads or max(1, cores // options.jobs)
    options.solver = os.path.abspath(options.solver)

    usage = run([options.solver, "--help"]).stdout.decode()
    features = {name for name in ("json", "threads") if f"--{name}" in usage}
    cases = list(instances(families, sizes))
    threads = (f"--threads {options.threads} each" if "threads" in features
               else "the solver takes no --threads")
    print(f"Machine: {machine()}; {options.jobs} run(s) at a time, {threads}; "
          f"{len(cases)} instances.")
    rejected = []
    for budget in options.budgets.split(","):
        rejected += print_pass(options, features, budget, cases)
    if rejected:
        print(f"\nREJECTED by tarvolt-check: {'; '.join(rejected)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

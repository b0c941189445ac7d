#!/usr/bin/env python3
"""tarvolt-solve --shortest against a plain breadth-first search of its own, and the console.

Usage: shortest_test.py SOLVE CHECKER
SOLVE is tarvolt-solve, CHECKER the console program, run with the two file names piped in.
On generated instances of 2 to 6 slices (strengths exactly the starting loads, any load fits,
and random strengths in between, several seeds each), --shortest must print as many moves as
the search here finds, say that they are proven the fewest, and the console must accept them.
The search here reads the load rule as written: every slice at the destination bears what then
lies above it.
"""

import json
import os
import random
import re
import resource
from collections import deque

from checks import Skip, console_verdict, expect_run, expect_same, in_folders, main, run, write

TIMEOUT = 120
MAX = 100_000_000
# Long enough that no search here ends at it: these rows must not depend on the machine's speed.
NO_TIME_LIMIT = "1000000"
USAGE = (b"Usage: tarvolt-solve INSTANCE\n"
         b"       tarvolt-solve --shortest [--budget SECONDS] [--memory MIB] [--threads T] [--json]\n"
         b"                     INSTANCE\n"
         b"Try 'tarvolt-solve --help' for more.\n")
METHODS = rb"(last moves|pattern databases|mirror search|best-first search)"


def expect_proven(result, fewest, what):
    """Exit status 0 and the one line that says the moves are proven the fewest."""
    assert result.returncode == 0, f"{what}: exit status {result.returncode}, {result.stderr!r}"
    assert re.fullmatch(rb"tarvolt-solve: %d moves, proven the fewest \(bound: " % fewest +
                        METHODS + rb"\)\n", result.stderr), f"{what}: stderr {result.stderr!r}"


def tight(rng, slice_count):
    """Each slice bears exactly the slices above it at the start."""
    weights = [rng.choice([1, 2, 3, 10, 1000]) for _ in range(slice_count)]
    return [(w, sum(weights[:i])) for i, w in enumerate(weights)]


def doubling(rng, slice_count):
    """Weights 1, 2, 4, ..., each slice bearing exactly the slices above it: no slice may ever
    stand on a lighter one."""
    return [(2**i, 2**i - 1) for i in range(slice_count)]


def ample(rng, slice_count):
    """Every slice bears any load."""
    return [(rng.randint(1, 1000), MAX) for _ in range(slice_count)]


def random_strengths(rng, slice_count):
    """Strengths from the starting load to past the whole stack's weight."""
    weights = [rng.randint(1, 10) for _ in range(slice_count)]
    return [(w, sum(weights[:i]) + rng.randint(0, sum(weights))) for i, w in enumerate(weights)]


def limits(rng, slice_count):
    """tarvolt-gen's limits: the lightest and heaviest slices, the top one bearing nothing, the
    others anything."""
    weights = [1] * (slice_count - 2) + [MAX - (slice_count - 2), MAX]
    return [(w, 0 if i == 0 else MAX) for i, w in enumerate(weights)]


def counting(rng, slice_count):
    """Weights 1, each slice bearing exactly the slices above it."""
    return [(1, i) for i in range(slice_count)]


def rising(rng, slice_count):
    """Weights 1, strengths rising by one from the top: each bears one more than at the start."""
    return [(1, i + 1) for i in range(slice_count)]


def slack(rng, slice_count):
    """Small weights, each strength its starting load and a little slack."""
    weights = [rng.randint(1, 4) for _ in range(slice_count)]
    return [(w, sum(weights[:i]) + rng.randint(0, 3)) for i, w in enumerate(weights)]


FAMILIES = [("tight", tight, 3), ("doubling", doubling, 1), ("ample", ample, 2),
            ("random", random_strengths, 8), ("limits", limits, 1), ("counting", counting, 1),
            ("rising", rising, 1), ("slack", slack, 3)]


def instance_text(pairs):
    return f"{len(pairs)}\n".encode() + b"".join(f"{w} {s}\n".encode() for w, s in pairs)


def fewest_moves(pairs):
    """Breadth-first from the start: the fewest moves to the solved arrangement. A state is each
    location's slices from the bottom up, slices numbered from 0 at the top of the start."""
    n = len(pairs)
    start = (tuple(range(n - 1, -1, -1)), (), ())
    goal = ((), (), start[0])
    distance = {start: 0}
    waiting = deque([start])
    while waiting:
        state = waiting.popleft()
        if state == goal:
            return distance[state]
        for source in range(3):
            if not state[source]:
                continue
            moving = state[source][-1]
            for destination in range(3):
                if destination == source:
                    continue
                load, allowed = pairs[moving][0], True
                for bearer in reversed(state[destination]):
                    if load > pairs[bearer][1]:
                        allowed = False
                        break
                    load += pairs[bearer][0]
                if not allowed:
                    continue
                after = list(state)
                after[source] = state[source][:-1]
                after[destination] = state[destination] + (moving,)
                after = tuple(after)
                if after not in distance:
                    distance[after] = distance[state] + 1
                    waiting.append(after)
    raise AssertionError("the solved arrangement cannot be reached")


def expect_accepted(checker, folder, moves, count, what):
    write(folder, "moves.out", moves)
    verdict, _ = console_verdict(checker, folder, "instance.in", "moves.out", TIMEOUT)
    expect_same(f"{what}: the console's verdict", verdict,
                f"You have moved the tarvolt in a valid way using {count} moves.".encode())


def check_against_search(solve, checker, folder):
    for family, make, seeds in FAMILIES:
        for slice_count in range(2, 8):
            for seed in range(seeds):
                pairs = make(random.Random(seed * 100 + slice_count), slice_count)
                what = f"{family}, {slice_count} slices, seed {seed}: {pairs}"
                fewest = fewest_moves(pairs)
                write(folder, "instance.in", instance_text(pairs))
                result = run([solve, "--shortest", "--budget", NO_TIME_LIMIT, "instance.in"],
                             folder, timeout=TIMEOUT)
                expect_proven(result, fewest, what)
                expect_accepted(checker, folder, result.stdout, fewest, what)


def counting_twenty(folder):
    """Twenty slices of weight 1, each bearing exactly the slices above it at the start: the
    bound from the start is 2N - 1, and the search cannot settle it soon."""
    write(folder, "instance.in", instance_text([(1, i) for i in range(20)]))


def check_budget_zero(solve, checker, folder):
    counting_twenty(folder)
    result = run([solve, "--shortest", "--budget", "0", "instance.in"], folder, timeout=TIMEOUT)
    expect_run(result, 3, stderr=b"tarvolt-solve: 1048575 moves, not proven the fewest: every "
               b"solution has at least 39 moves (bound: last moves); the search ended at its time "
               b"budget of 0 s\n")
    expect_accepted(checker, folder, result.stdout, 2**20 - 1, "--budget 0")


def check_memory_budget(solve, checker, folder):
    counting_twenty(folder)
    result = run([solve, "--shortest", "--budget", NO_TIME_LIMIT, "--memory", "1", "instance.in"],
                 folder, timeout=TIMEOUT)
    assert result.returncode == 3, f"exit status {result.returncode}, stderr {result.stderr!r}"
    found = re.fullmatch(rb"tarvolt-solve: (\d+) moves, not proven the fewest: every solution "
                         rb"has at least (\d+) moves \(bound: " + METHODS + rb"\); the search ran "
                         rb"out of memory at its budget of 1 MiB\n", result.stderr)
    assert found, f"stderr {result.stderr!r}"
    length, bound = int(found.group(1)), int(found.group(2))
    # The search got past the start, and its bound never passes a solution.
    assert 39 < bound < length <= 2**20 - 1, (bound, length)
    expect_accepted(checker, folder, result.stdout, length, "--memory 1")


def check_doubling_twenty(solve, checker, folder):
    write(folder, "instance.in", instance_text(doubling(None, 20)))
    result = run([solve, "--shortest", "--budget", "0", "instance.in"], folder, timeout=TIMEOUT)
    expect_run(result, 0,
               stderr=b"tarvolt-solve: 1048575 moves, proven the fewest (bound: last moves)\n")
    expect_accepted(checker, folder, result.stdout, 2**20 - 1, "weights doubling")


def check_ample_twenty(solve, checker, folder):
    write(folder, "instance.in", instance_text([(1, MAX)] * 20))
    for command, stdin in (([solve, "--shortest", "instance.in"], b""),
                           ([solve, "--budget=2.5", "-", "--shortest"], instance_text([(1, MAX)] * 20))):
        result = run(command, folder, stdin, TIMEOUT)
        expect_run(result, 0,
                   stderr=b"tarvolt-solve: 39 moves, proven the fewest (bound: last moves)\n",
                   what=command)
        expect_accepted(checker, folder, result.stdout, 39, command)


def check_threads(solve, checker, folder):
    """The same moves and the same closing line on one thread as on three."""
    for pairs in (counting(None, 9), slack(random.Random(3), 10), tight(random.Random(4), 9)):
        write(folder, "instance.in", instance_text(pairs))
        results = [run([solve, "--shortest", "--budget", NO_TIME_LIMIT, "--threads", threads,
                        "instance.in"], folder, timeout=TIMEOUT) for threads in ("1", "3")]
        for result in results:
            assert result.returncode == 0, f"{pairs}: {result.returncode}, {result.stderr!r}"
        expect_same(f"{pairs}: the moves on 3 threads", results[1].stdout, results[0].stdout)
        expect_same(f"{pairs}: standard error on 3 threads", results[1].stderr, results[0].stderr)
        expect_accepted(checker, folder, results[0].stdout, results[0].stdout.count(b"\n"), pairs)


ADDRESS_SPACE = 64 << 20


def limit_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


def check_memory_refused(solve, checker, folder):
    """Under a limit of 64 MiB of address space and a budget far above it, the search ends
    when the system refuses it memory, with a valid solution and exit status 3."""
    if run([solve, "--version"], folder, timeout=TIMEOUT, preexec=limit_address_space).returncode:
        raise Skip("the program cannot start in 64 MiB of address space (a sanitizer's build)")
    write(folder, "instance.in", instance_text(counting(None, 12)))
    result = run([solve, "--shortest", "--budget", NO_TIME_LIMIT, "--memory", "65536",
                  "--threads", "1", "instance.in"], folder, timeout=TIMEOUT,
                 preexec=limit_address_space)
    assert result.returncode == 3, f"exit status {result.returncode}, stderr {result.stderr!r}"
    assert re.fullmatch(rb"tarvolt-solve: (\d+) moves, not proven the fewest: every solution has "
                        rb"at least (\d+) moves \(bound: " + METHODS + rb"\); the search ran out "
                        rb"of memory: the system refused it more\n", result.stderr), result.stderr
    expect_accepted(checker, folder, result.stdout, result.stdout.count(b"\n"), "refused")


def check_json(solve, checker, folder):
    """--json ends standard error with one object of what the search found, and nothing else."""
    for pairs, budget, proven in ((counting(None, 7), NO_TIME_LIMIT, True),
                                  (counting(None, 20), "0", False)):
        write(folder, "instance.in", instance_text(pairs))
        result = run([solve, "--shortest", "--json", "--budget", budget, "instance.in"], folder,
                     timeout=TIMEOUT)
        assert result.returncode == (0 if proven else 3), result
        lines = result.stderr.split(b"\n")
        assert lines[-1] == b"" and len(lines) == 2, f"stderr {result.stderr!r}"
        found = json.loads(lines[0])
        assert sorted(found) == sorted(["length", "bound", "bound_method", "proven", "states",
                                        "seconds", "peak_memory_bytes", "end"]), found
        assert found["proven"] is proven and (found["end"] == "proven") is proven, found
        assert found["end"] in ("proven", "time", "memory", "memory refused"), found
        assert found["bound_method"] in ("last moves", "pattern databases", "mirror search",
                                         "best-first search"), found
        assert 0 < found["bound"] <= found["length"], found
        assert (found["bound"] == found["length"]) is proven, found
        expect_accepted(checker, folder, result.stdout, found["length"], pairs)


def check_name_after_dashes(solve, folder):
    write(folder, "--shortest", b"2\n1 5\n1 5\n")
    result = run([solve, "--", "--shortest"], folder, timeout=TIMEOUT)
    expect_run(result, 0, b"1 2\n1 3\n2 3\n", b"")
    result = run([solve, "--shortest", "--", "--shortest"], folder, timeout=TIMEOUT)
    expect_run(result, 0, b"1 2\n1 3\n2 3\n",
               b"tarvolt-solve: 3 moves, proven the fewest (bound: last moves)\n")


USAGE_ERRORS = [
    ("--budget without --shortest", ["--budget", "1", "a.in"],
     b"tarvolt-solve: --budget, --memory, --threads and --json are for --shortest\n"),
    ("--memory without --shortest", ["--memory", "1", "a.in"],
     b"tarvolt-solve: --budget, --memory, --threads and --json are for --shortest\n"),
    ("--threads without --shortest", ["--threads", "2", "a.in"],
     b"tarvolt-solve: --budget, --memory, --threads and --json are for --shortest\n"),
    ("--json without --shortest", ["--json", "a.in"],
     b"tarvolt-solve: --budget, --memory, --threads and --json are for --shortest\n"),
    ("--threads twice", ["--shortest", "--threads=1", "--threads", "2", "a.in"],
     b"tarvolt-solve: --threads is given twice\n"),
    ("--json twice", ["--shortest", "--json", "--json", "a.in"],
     b"tarvolt-solve: --json is given twice\n"),
    ("no threads", ["--shortest", "--threads", "0", "a.in"],
     b'tarvolt-solve: --threads takes a number from 1 to 1024, not "0"\n'),
    ("too many threads", ["--shortest", "--threads=1025", "a.in"],
     b'tarvolt-solve: --threads takes a number from 1 to 1024, not "1025"\n'),
    ("--shortest twice", ["--shortest", "--shortest", "a.in"],
     b"tarvolt-solve: --shortest is given twice\n"),
    ("--budget twice", ["--shortest", "--budget", "1", "--budget=2", "a.in"],
     b"tarvolt-solve: --budget is given twice\n"),
    ("no instance", ["--shortest"], b"tarvolt-solve: no instance\n"),
    ("--budget with no value", ["--shortest", "a.in", "--budget"],
     b'tarvolt-solve: "--budget" needs a value\n'),
    ("an unknown option", ["--fast", "a.in"],
     b'tarvolt-solve: unknown option "--fast"\n'),
    ("two instances", ["--shortest", "a.in", "b.in"], b"tarvolt-solve: one instance at a time\n"),
    ("a negative budget", ["--shortest", "--budget", "-1", "a.in"],
     b'tarvolt-solve: --budget takes seconds from 0 to 1000000, not "-1"\n'),
    ("a budget in exponent form", ["--shortest", "--budget=1e3", "a.in"],
     b'tarvolt-solve: --budget takes seconds from 0 to 1000000, not "1e3"\n'),
    ("a budget of two points", ["--shortest", "--budget", "1.2.3", "a.in"],
     b'tarvolt-solve: --budget takes seconds from 0 to 1000000, not "1.2.3"\n'),
    ("an empty budget", ["--shortest", "--budget=", "a.in"],
     b'tarvolt-solve: --budget takes seconds from 0 to 1000000, not ""\n'),
    ("a budget too long", ["--shortest", "--budget", "1000000.5", "a.in"],
     b'tarvolt-solve: --budget takes seconds from 0 to 1000000, not "1000000.5"\n'),
    ("no memory", ["--shortest", "--memory", "0", "a.in"],
     b'tarvolt-solve: --memory takes MiB from 1 to 65536, not "0"\n'),
    ("too much memory", ["--shortest", "--memory=65537", "a.in"],
     b'tarvolt-solve: --memory takes MiB from 1 to 65536, not "65537"\n'),
    ("memory in a unit", ["--shortest", "--memory", "1G", "a.in"],
     b'tarvolt-solve: --memory takes MiB from 1 to 65536, not "1G"\n'),
]


def check_usage(solve, folder):
    for name, arguments, reason in USAGE_ERRORS:
        expect_run(run([solve] + arguments, folder, timeout=TIMEOUT), 2, b"", reason + USAGE,
                   what=name)


def table(solve, checker):
    solve, checker = os.path.abspath(solve), os.path.abspath(checker)
    return in_folders([
        ("generated instances of up to 6 slices: the fewest moves, proven, and accepted",
         lambda folder: check_against_search(solve, checker, folder)),
        ("--budget 0 ends without proof: the standard solution and the bound 2N - 1",
         lambda folder: check_budget_zero(solve, checker, folder)),
        ("the memory budget ends the search without proof, and says so",
         lambda folder: check_memory_budget(solve, checker, folder)),
        ("twenty slices of weights doubling, each bearing its starting load: 2^20 - 1, proven "
         "with no search", lambda folder: check_doubling_twenty(solve, checker, folder)),
        ("twenty slices that bear any load: 39 moves, proven",
         lambda folder: check_ample_twenty(solve, checker, folder)),
        ("the same answer on any number of threads",
         lambda folder: check_threads(solve, checker, folder)),
        ("memory the system refuses ends the search with what it has, exit status 3",
         lambda folder: check_memory_refused(solve, checker, folder)),
        ("--json's object", lambda folder: check_json(solve, checker, folder)),
        ("a name that starts with -- after --", lambda folder: check_name_after_dashes(solve, folder)),
        ("wrong arguments get the usage, and a wrong value why",
         lambda folder: check_usage(solve, folder)),
    ])


if __name__ == "__main__":
    main(table, 2)

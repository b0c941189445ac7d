#!/usr/bin/env python3
"""tarvolt-gen: its instances, byte for byte as committed, valid and of their family; its
arguments and its messages.

Usage: gen_test.py FIXTURES VALIDATOR CONSOLE GEN [LAUNCHER ...]
FIXTURES holds files named FAMILY-N-SEED.txt, each what tarvolt-gen printed for those arguments
when it was written, so that another generator, compiler or platform shows as a difference.
VALIDATOR is tarvolt-input-validator and CONSOLE the console program, which judge the generated
instances (the validator holds each to the exact layout that judges' test data must have); "-"
for both leaves that out, as for a Windows program run through a LAUNCHER such as
wine, whose messages on standard error end their lines in CR LF.
"""

import os

from checks import console_verdict, expect_run, expect_same, in_folders, main, read, run, write

FAMILIES = ["tight", "ample", "random", "chain", "limits"]
SEEDED = ["tight", "ample", "random"]
SEEDS = [0, 1, 2, 3, 2**64 - 1]
MAX = 100_000_000
USAGE_LINE = b"Usage: tarvolt-gen --slices N --family FAMILY --seed SEED\n"
TRY_HELP = b"Try 'tarvolt-gen --help' for more.\n"

# Arguments refused, and the first line of standard error for each; the usage follows it.
REFUSED = [
    ("no arguments", [], "--slices is missing"),
    ("no family", ["--slices", "3", "--seed", "1"], "--family is missing"),
    ("no seed", ["--slices", "3", "--family", "tight"], "--seed is missing"),
    ("an unknown option", ["--slices", "3", "--size", "4"], 'unknown argument "--size"'),
    ("an option joined to its value", ["--slices=3"], 'unknown argument "--slices=3"'),
    ("a value with no option", ["3"], 'unknown argument "3"'),
    ("an option without its value", ["--family", "tight", "--slices"], "--slices needs a value"),
    ("an option given twice", ["--seed", "1", "--seed", "1"], "--seed is given twice"),
    ("N of 1", ["--slices", "1"], '--slices must be a whole number from 2 to 20, not "1"'),
    ("N of 21", ["--slices", "21"], '--slices must be a whole number from 2 to 20, not "21"'),
    ("N with a sign", ["--slices", "+5"], '--slices must be a whole number from 2 to 20, not "+5"'),
    ("N empty", ["--slices", ""], '--slices must be a whole number from 2 to 20, not ""'),
    ("N that wraps to 5 in 32 bits", ["--slices", "4294967301"],
     '--slices must be a whole number from 2 to 20, not "4294967301"'),
    ("an unknown family", ["--family", "Tight"],
     'there is no family "Tight": choose tight, ample, random, chain or limits'),
    ("a negative seed", ["--seed", "-1"],
     '--seed must be a whole number from 0 to 18446744073709551615, not "-1"'),
    ("a seed of 2^64", ["--seed", "18446744073709551616"],
     '--seed must be a whole number from 0 to 18446744073709551615, not "18446744073709551616"'),
    ("a seed with a space after it", ["--seed", "7 "],
     '--seed must be a whole number from 0 to 18446744073709551615, not "7 "'),
    ("a seed in hex", ["--seed", "0x10"],
     '--seed must be a whole number from 0 to 18446744073709551615, not "0x10"'),
    ("a control character, shown escaped", ["--family", "a\tb\\"],
     'there is no family "a\\x09b\\x5c": choose tight, ample, random, chain or limits'),
]


def arguments(family, slices, seed):
    return ["--slices", str(slices), "--family", family, "--seed", str(seed)]


def pairs_of(text):
    """N and the (weight, strength) pairs of an instance as tarvolt-gen lays it out."""
    lines = text.decode("ascii").split("\n")
    assert lines[-1] == "", f"no line end at the end of {text!r}"
    count = int(lines[0])
    pairs = [tuple(int(v) for v in line.split(" ")) for line in lines[1:-1]]
    assert len(pairs) == count, f"{len(pairs)} pairs for N = {count}"
    for line in lines[:-1]:
        assert line == " ".join(str(int(v)) for v in line.split(" ")), f"line {line!r}"
    return pairs


def family_problems(family, pairs):
    """How the pairs break what the family promises."""
    total = sum(w for w, _ in pairs)
    problems, above = [], 0
    for i, (weight, strength) in enumerate(pairs, 1):
        others = total - weight
        if family in ("tight", "chain") and strength != above:
            problems.append(f"slice {i} has strength {strength}, carries {above}")
        if family == "chain" and weight != 2 ** (i - 1):
            problems.append(f"slice {i} weighs {weight}")
        if family == "ample" and strength < others:
            problems.append(f"slice {i} cannot bear the {others} of all the others")
        if family == "random" and not above <= strength <= others:
            problems.append(f"slice {i}: strength {strength} outside {above} to {others}")
        above += weight
    if family == "limits":
        weights = {w for w, _ in pairs}
        strengths = {s for _, s in pairs}
        bottom_load = total - pairs[-1][0]
        if not (MAX in weights and {0, MAX} <= strengths and bottom_load == MAX):
            problems.append("not at the limits")
        if len(pairs) > 2 and 1 not in weights:
            problems.append("no weight of 1")
    return problems


def table(fixtures, validator, console, gen, *launcher):
    command = list(launcher) + [gen]
    windows = gen.endswith(".exe")

    def generated(args):
        return run(command + args, timeout=60)

    def usage_text():
        result = generated(["--help"])
        expect_run(result, 0, stderr=b"", what="--help")
        return result.stdout

    def line_ends(text):
        return text.replace(b"\n", b"\r\n") if windows else text

    def check_fixtures(_):
        names = sorted(os.listdir(fixtures))
        assert len(names) >= 5, f"only {names} in {fixtures}"
        for name in names:
            family, slices, seed = name[:-len(".txt")].split("-")
            result = generated(arguments(family, slices, seed))
            expect_run(result, 0, stderr=b"", what=name)
            expect_same(name, result.stdout, read(os.path.join(fixtures, name)))

    def check_help(_):
        text = usage_text()
        assert text.startswith(USAGE_LINE), f"--help printed {text!r}"
        for family in FAMILIES:
            assert f"\n      {family}  ".encode() in text, f"--help leaves out {family}"

    def check_refused(_):
        usage = line_ends(USAGE_LINE + TRY_HELP)
        for name, args, message in REFUSED:
            expected = line_ends(f"tarvolt-gen: {message}\n".encode()) + usage
            expect_run(generated(args), 2, b"", expected, what=name)

    def check_families(folder):
        for family in FAMILIES:
            for slices in range(2, 21):
                outputs = set()
                for seed in SEEDS:
                    what = f"{family} N={slices} seed={seed}"
                    result = generated(arguments(family, slices, seed))
                    expect_run(result, 0, stderr=b"", what=what)
                    problems = family_problems(family, pairs_of(result.stdout))
                    assert not problems, f"{what}: " + "; ".join(problems)
                    judged = run([validator], stdin=result.stdout)
                    expect_run(judged, 42, b"", b"", what=f"{what} in the input validator")
                    write(folder, "in.txt", result.stdout)
                    verdict, passed = console_verdict(console, folder, "in.txt", "none.txt")
                    assert passed, f"{what}: the console says {verdict!r}"
                    outputs.add(result.stdout)
                many = len(outputs) > 1
                assert many == (family in SEEDED), f"{family} N={slices}: {len(outputs)} outputs"

    def check_full_device(_):
        with open("/dev/full", "wb") as full:
            result = run(command + arguments("tight", 5, 1), stdout=full)
        expect_run(result, 1, None,
                   b"tarvolt-gen: cannot write the instance: No space left on device\n")

    checks = [("the committed instances", check_fixtures), ("--help", check_help),
              ("refused arguments", check_refused)]
    if validator != "-":
        checks.append(("every family, N and a few seeds", check_families))
    if not windows and os.path.exists("/dev/full"):
        checks.append(("a full device", check_full_device))
    return in_folders(checks)


if __name__ == "__main__":
    main(table, range(4, 1000))

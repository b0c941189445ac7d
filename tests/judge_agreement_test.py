#!/usr/bin/env python3
"""Generated instances and move files, each judged by the console program and by the programs
that judges run, which must reach the console's verdict.

Usage: judge_agreement_test.py CONSOLE CMS_CHECKER INPUT_VALIDATOR
The console program reads the two file names on standard input and prints its verdict between
its prompts and its closing line. On every instance the input validator with its flag lenient,
which reads as the console does, must give 42 when the console went on to the moves, and
otherwise 43 with the console's sentence; so must the input validator itself on each instance
that is laid out exactly, one pair a line, its sentence after the line's number; on every pair of
files the CMS checker must score 1.0 exactly when the console accepts, and start its line with
the console's sentence when it does not, or, for an instance the console refuses, fail as a
judge error naming that sentence.
"""

import os
import random
import re
import tempfile

from checks import console_verdict, main, run, write

SEED = 8
INSTANCES = 120
MOVE_FILES_PER_INSTANCE = 4


def random_instance(rng):
    """An instance that passes every check, strengths near their limits."""
    n = rng.randint(2, 9)
    unit = rng.randint(1, 5_000_000)
    pairs, above = [], 0
    for _ in range(n):
        weight = rng.randint(1, unit)
        strength = min(above + rng.randint(0, unit * rng.choice((2, 20))), 100_000_000)
        pairs.append([str(weight), str(strength)])
        above += weight
    return [str(n)] + [item for pair in pairs for item in pair]


def spoil_instance(rng, items):
    """The same instance with one fault of the kinds the checks look for, or none."""
    items = list(items)
    kind = rng.randrange(8)
    spot = rng.randrange(1, len(items))
    if kind == 0:
        items[0] = rng.choice(("1", "21", "0", "-3", "x", "99999999999"))
    elif kind == 1:
        del items[rng.randrange(1, len(items)):]
    elif kind == 2:
        items += rng.choice((["1"], ["1", "1"], ["z"]))
    elif kind == 3:
        items[spot] = rng.choice(("x", "+", "1.5", "\x00", "9" * 12))
    elif kind == 4:
        items[spot] = rng.choice(("0", "-1", "100000001", "100000000", "2147483648"))
    elif kind == 5 and len(items) > 4:
        items[4] = "0"  # slice 2's strength under slice 1
    return items


def canonical(items):
    """The instance laid out exactly, if its items allow it: N alone on the first line, then a
    pair a line, every number plain decimal. A count out of range is refused before the pairs."""
    if not all(re.fullmatch(r"0|[1-9][0-9]*", item) for item in items):
        return None
    n = int(items[0])
    if not 2 <= n <= 20:
        return (items[0] + "\n").encode()
    if len(items) != 2 * n + 1:
        return None
    pairs = [items[i] + " " + items[i + 1] for i in range(1, len(items), 2)]
    return ("\n".join([items[0]] + pairs) + "\n").encode()


def solution(n, source=1, spare=2, target=3):
    """The recursion, which every valid instance allows: each location keeps its slices in
    their starting order."""
    if n == 0:
        return []
    return (solution(n - 1, source, target, spare) + [(source, target)]
            + solution(n - 1, spare, source, target))


def spoil_moves(rng, moves):
    """The moves as text, often with one fault."""
    items = [str(number) for move in moves for number in move]
    kind = rng.randrange(9)
    if items and kind == 0:
        del items[rng.randrange(len(items)):]
    elif items and kind == 1:
        items[rng.randrange(len(items))] = rng.choice(("0", "4", "-1", "99999999999", "0003"))
    elif items and kind == 2:
        items[rng.randrange(len(items))] = rng.choice(("x", "+", "-", "\x00", "3x"))
    elif len(items) > 3 and kind == 3:
        at = rng.randrange(0, len(items) - 3, 2)
        items[at:at + 4] = items[at + 2:at + 4] + items[at:at + 2]
    elif kind == 4:
        items += [str(rng.randint(1, 3)) for _ in range(rng.choice((1, 2, 6)))]
    elif kind == 5:
        items = [str(rng.randint(1, 3)) for _ in range(rng.randrange(0, 40, 2))]
    separators = (" ", "\n", "\t", "\r\n", "  ")
    return "".join(item + rng.choice(separators) for item in items).encode()


def table(console, cms, input_validator):
    console, cms, input_validator = (os.path.abspath(path)
                                     for path in (console, cms, input_validator))
    rng = random.Random(SEED)
    failures = []
    compared = 0
    kinds = {"instance refused": 0, "accepted": 0, "moves rejected": 0}
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(INSTANCES):
            items = random_instance(rng)
            n = int(items[0])
            if rng.random() < 0.4:
                items = spoil_instance(rng, items)
            instance = ("\n".join(items) + "\n").encode()
            write(folder, "in.txt", instance)
            checked = run([input_validator, "lenient"], folder, instance)
            exact = canonical(items)
            strict = run([input_validator], folder, exact) if exact else None
            for _ in range(MOVE_FILES_PER_INSTANCE):
                moves = spoil_moves(rng, solution(n)) if rng.random() < 0.7 else b"1 3\n" * n
                write(folder, "out.txt", moves)
                sentence, asked_output = console_verdict(console, folder, "in.txt", "out.txt")
                refused = not asked_output
                scored = run([cms, "in.txt", "correct.txt", "out.txt"], folder)
                compared += 1
                kind = ("instance refused" if refused else
                        "accepted" if sentence.startswith(b"You have moved") else "moves rejected")
                kinds[kind] += 1
                if refused:
                    expected_input = (43, sentence + b"\n")
                    expected_cms = (1, b"", b"Judge error: the instance file fails its checks. "
                                    + sentence + b"\n")
                    cms_agrees = (scored.returncode, scored.stdout, scored.stderr) == expected_cms
                else:
                    expected_input = (42, b"")
                    if sentence.startswith(b"You have moved"):
                        cms_agrees = (scored.returncode, scored.stdout, scored.stderr) == (
                            0, b"1.0\n", b"translate:success\n")
                    else:
                        cms_agrees = (scored.returncode == 0 and scored.stdout == b"0.0\n"
                                      and scored.stderr.startswith(sentence + b" ")
                                      and scored.stderr.count(b"\n") == 1)
                if (checked.returncode, checked.stderr) != expected_input or checked.stdout:
                    failures.append(("input validator", instance, moves, sentence,
                                     (checked.returncode, checked.stdout, checked.stderr)))
                if strict and ((strict.returncode, strict.stdout) != (expected_input[0], b"")
                               or not strict.stderr.endswith(expected_input[1])
                               or (refused and not re.match(rb"line \d+: Bad", strict.stderr))):
                    failures.append(("input validator", exact, moves, sentence,
                                     (strict.returncode, strict.stdout, strict.stderr)))
                if not cms_agrees:
                    failures.append(("CMS checker", instance, moves, sentence,
                                     (scored.returncode, scored.stdout, scored.stderr)))
    shares = ", ".join(f"{count} {kind}" for kind, count in kinds.items())
    return [(f"the {program} agrees with the console on {compared} pairs of files ({shares})",
             [f"instance {instance!r}\nmoves {moves[:300]!r}\nconsole {sentence!r}\ngot {got!r}"
              for judge, instance, moves, sentence, got in failures if judge == program][:10])
            for program in ("input validator", "CMS checker")]


if __name__ == "__main__":
    main(table, 3)

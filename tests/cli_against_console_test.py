#!/usr/bin/env python3
"""tarvolt-check against the console program on generated cases: for every instance and every
moves file, the same verdict.

Usage: cli_against_console_test.py CHECK CONSOLE [SEED]
Each round writes an instance (valid or faulty) and a batch of moves files made from it:
shortest solutions, mutations and truncations of them, random walks, random pairs, stray
text, in varied layouts. The console program judges each file in a run of its own, its names
piped in; tarvolt-check --quiet judges the whole batch in one run. Its FILE: VERDICT lines must
carry the console's verdicts, its exit status must follow from them, and a faulty instance must
give the console's message on standard error with exit status 2.
"""

import os
import random
import tempfile
from collections import deque

from checks import console_verdict, difference, main, read, run, write

ROUNDS = 60
FILES_PER_ROUND = 24
ACCEPTED = b"You have moved the tarvolt in a valid way using "


def allowed(state, weight, strength, source, destination):
    if not state[source] or source == destination:
        return False
    load = weight[state[source][0]]
    for s in state[destination]:
        if load > strength[s]:
            return False
        load += weight[s]
    return True


def moved(state, source, destination):
    stacks = [list(stack) for stack in state]
    stacks[destination].insert(0, stacks[source].pop(0))
    return tuple(tuple(stack) for stack in stacks)


def shortest_solution(weight, strength):
    n = len(weight)
    start, goal = (tuple(range(n)), (), ()), ((), (), tuple(range(n)))
    came_from = {start: None}
    queue = deque([start])
    while queue:
        state = queue.popleft()
        if state == goal:
            moves = []
            while came_from[state]:
                state, move = came_from[state]
                moves.append(move)
            return moves[::-1]
        for source in range(3):
            for destination in range(3):
                if allowed(state, weight, strength, source, destination):
                    following = moved(state, source, destination)
                    if following not in came_from:
                        came_from[following] = (state, (source + 1, destination + 1))
                        queue.append(following)
    return None


def random_walk(rng, weight, strength, length):
    n = len(weight)
    state = (tuple(range(n)), (), ())
    moves = []
    for _ in range(length):
        choices = [(f, t) for f in range(3) for t in range(3)
                   if allowed(state, weight, strength, f, t)]
        if not choices:
            break
        f, t = rng.choice(choices)
        state = moved(state, f, t)
        moves.append((f + 1, t + 1))
    return moves


def instance(rng):
    """Returns the instance's text and, if it is meant to be valid, its slices."""
    n = rng.choice([2, 2, 3, 3, 4, 5, 6])
    weight = [rng.randint(1, 5) for _ in range(n)]
    strength, above = [], 0
    for w in weight:
        strength.append(above + rng.choice([0, 0, 1, 2, 5, 20]))
        above += w
    lines = [str(n)] + [f"{w} {s}" for w, s in zip(weight, strength)]
    kind = rng.random()
    if kind < 0.8:
        return ("\n".join(lines) + "\n").encode(), (weight, strength)
    faults = [
        lambda: ["1"] + lines[1:],
        lambda: ["21"] + lines[1:],
        lambda: lines + ["1 1"],
        lambda: lines[:-1],
        lambda: lines[:1] + ["0 5"] + lines[2:],
        lambda: lines[:-1] + [f"{weight[-1]} {max(0, strength[-1] - 1 - 20)}"],
        lambda: lines[:1] + ["1 x"] + lines[2:],
        lambda: lines[:1] + ["4294967297 1"] + lines[2:],
        lambda: lines + ["-"],
    ]
    return ("\n".join(rng.choice(faults)()) + "\n").encode(), None


def layout(rng, numbers):
    """The numbers as a moves file: a pair per line, all on one line, or split anyhow."""
    style = rng.random()
    if style < 0.5:
        pairs = [" ".join(numbers[i:i + 2]) for i in range(0, len(numbers), 2)]
        text = "\n".join(pairs) + ("\n" if pairs and rng.random() < 0.8 else "")
    elif style < 0.7:
        text = " ".join(numbers)
    else:
        text = "".join(n + rng.choice([" ", "\n", "\t", "\r\n", "  \n "]) for n in numbers)
    return text.encode()


def numbers_of(moves):
    return [str(x) for move in moves for x in move]


def moves_file(rng, slices, solution):
    weight, strength = slices
    kind = rng.randrange(8)
    if kind == 0:
        numbers = numbers_of(solution)
    elif kind == 1:  # one number changed
        numbers = numbers_of(solution) or ["1", "2"]
        numbers[rng.randrange(len(numbers))] = str(rng.choice([0, 1, 2, 3, 4, -1, 3]))
    elif kind == 2:  # one move dropped, doubled or swapped
        moves = list(solution) or [(1, 2)]
        i = rng.randrange(len(moves))
        choice = rng.randrange(3)
        if choice == 0:
            del moves[i]
        elif choice == 1:
            moves.insert(i, moves[i])
        else:
            j = rng.randrange(len(moves))
            moves[i], moves[j] = moves[j], moves[i]
        numbers = numbers_of(moves)
    elif kind == 3:  # cut short, perhaps inside a pair
        numbers = numbers_of(solution)[:rng.randint(0, 2 * len(solution))]
    elif kind == 4:  # a valid walk, perhaps with a random move after it
        moves = random_walk(rng, weight, strength, rng.randint(0, 60))
        if rng.random() < 0.5:
            moves.append((rng.randint(1, 3), rng.randint(1, 3)))
        numbers = numbers_of(moves)
    elif kind == 5:  # a walk, then the solution from the start is no longer right
        numbers = numbers_of(random_walk(rng, weight, strength, rng.randint(1, 10)) + solution)
    elif kind == 6:  # random pairs
        numbers = [str(rng.randint(0, 4)) for _ in range(2 * rng.randint(0, 8))]
    else:  # stray text somewhere in a solution
        numbers = numbers_of(solution) or ["1"]
        stray = rng.choice(["x", "+", "-", "3x", "+-1", "\x1a", "\x00", "007", "+3", "-0",
                            "4294967297", "99999999999999999999"])
        numbers.insert(rng.randrange(len(numbers) + 1), stray)
    return layout(rng, numbers)


def generated_round(rng):
    """An instance and a batch of moves files made for it."""
    text, slices = instance(rng)
    slices = slices or ([1, 1], [1, 1])
    solution = shortest_solution(*slices) or []
    return text, [moves_file(rng, slices, solution) for _ in range(FILES_PER_ROUND)]


def longest_round():
    """The move limit: 3,000,000 moves and one more, for two slices that stack either way."""
    longest = b"1 2\n2 3\n3 1\n" + b"1 2\n2 1\n" * ((3_000_000 - 6) // 2) + b"1 2\n1 3\n2 3\n"
    return b"2\n1 1\n1 1\n", [longest, longest + b"1 3\n"]


def check_round(check, console, text, contents, folder):
    """Returns the problems found in one round, and how many files it compared."""
    write(folder, "in.txt", text)
    names = [f"moves{i}.txt" for i in range(len(contents))]
    for name, content in zip(names, contents):
        write(folder, name, content)

    expected = [console_verdict(console, folder, "in.txt", name) for name in names]
    result = run([check, "--quiet", "in.txt"] + names, folder)
    problems = []
    if not expected[0][1]:
        message = expected[0][0]
        if result.returncode != 2 or result.stdout or \
                result.stderr != b"tarvolt-check: in.txt: " + message + b"\n":
            problems.append(f"instance {text!r}: console says {message!r}, tarvolt-check "
                            f"{result.returncode} {result.stdout!r} {result.stderr!r}")
        return problems, 1

    lines = result.stdout.split(b"\n")
    if lines[-1] != b"" or len(lines) != len(names) + 1:
        return [f"instance {text!r}: output {result.stdout!r}"], len(names)
    for name, (verdict, _), line in zip(names, expected, lines):
        problem = difference("tarvolt-check's line", line, name.encode() + b": " + verdict)
        if problem:
            moves = read(os.path.join(folder, name))
            problems.append(f"instance {text!r}, moves {moves!r}: {problem}")
    all_accepted = all(verdict.startswith(ACCEPTED) for verdict, _ in expected)
    if result.returncode != (0 if all_accepted else 1) or result.stderr:
        problems.append(f"instance {text!r}: exit status {result.returncode}, stderr "
                        f"{result.stderr!r}, all accepted: {all_accepted}")
    return problems, len(names)


def table(check, console, seed="9"):
    check, console, seed = os.path.abspath(check), os.path.abspath(console), int(seed)
    rng = random.Random(seed)
    rounds = [generated_round(rng) for _ in range(ROUNDS)] + [longest_round()]

    def compared(text, contents):
        with tempfile.TemporaryDirectory() as folder:
            return check_round(check, console, text, contents, folder)[0]

    return [(f"round {number} (seed {seed}): {len(contents)} moves files",
             lambda text=text, contents=contents: compared(text, contents))
            for number, (text, contents) in enumerate(rounds, 1)]


if __name__ == "__main__":
    main(table, (2, 3))

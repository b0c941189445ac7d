#!/usr/bin/env python3
"""The checking page in each browser engine that tests/browsers.py drives (Chromium, Firefox,
WebKit), one table of cases for all.

Usage: web_check_test.py PAGE CONSOLE CHECK SCREENSHOTS
PAGE is tarvolt.html; CONSOLE the native console program and CHECK the native tarvolt-check,
built from the same sources. Each generated case is chosen through the page's two file inputs;
the page's verdict must be the console's verdict line on the same files, to the byte, and its
explanation the reason that tarvolt-check gives. The replay page inside it must start and open
where tarvolt-replay's does; the page must ask the network for nothing, log no console error and
stay within 1 MB. A screenshot of the page at a refused move, in each engine, goes to
SCREENSHOTS. The console's verdicts are worked out once, and held against every engine.

An engine that cannot run here is skipped, saying why; exits 77 (skipped) when none can.
"""

import os
import random
import re
import sys
import tempfile
import time

import browsers
from checks import console_verdict, run, write

PAGE_LIMIT = 1 << 20
# Only a bound on a page that hangs: every check ends long before it.
CHECK_BOUND = 300

STRONG = 100_000_000
FAULTY_MOVE = re.compile(r"(?:Move #|Invalid stack index at move )(\d+) \(1-indexed\)")


def instance(pairs, count=None):
    """An instance file of (weight, strength) pairs; `count` is the N written, if not theirs."""
    n = len(pairs) if count is None else count
    return (f"{n}\n" + "".join(f"{w} {s}\n" for w, s in pairs)).encode()


def strong(n):
    """n slices that bear anything, so that every move from a stack that has one is allowed."""
    return [(w, STRONG) for w in range(1, n + 1)]


def standard(n, source=1, spare=2, target=3):
    """The standard solution's moves for n slices, as (from, to) pairs."""
    moves = []

    def solve(k, a, b, c):
        # Iterative enough for 20 slices: the depth is k.
        if k == 0:
            return
        solve(k - 1, a, c, b)
        moves.append((a, c))
        solve(k - 1, b, a, c)

    solve(n, source, spare, target)
    return moves


def lines(moves, end="\n"):
    return "".join(f"{a} {b}{end}" for a, b in moves).encode()


def fitting(rng, n):
    """A random valid instance: each slice bears the slices above it at the start, and a bit."""
    weights = [rng.randint(1, 9) for _ in range(n)]
    pairs = []
    above = 0
    for w in weights:
        pairs.append((w, above + rng.randint(0, 12)))
        above += w
    return pairs


def random_moves(rng, length):
    return [(rng.randint(1, 3), rng.randint(1, 3)) for _ in range(length)]


def cases(rng):
    """(group, name, instance bytes, moves bytes) for every case."""
    found = []

    def add(group, name, puzzle, moves):
        found.append((group, name, puzzle, moves))

    for n in range(2, 13):
        add("valid solutions", f"standard {n}", instance(strong(n)), lines(standard(n)))
    add("valid solutions", "standard 20", instance(strong(20)), lines(standard(20)))
    for i in range(30):
        n = rng.randint(2, 7)
        add("valid solutions", f"tight standard {i}", instance(fitting(rng, n)),
            lines(standard(n)))

    for i in range(70):
        n = rng.randint(2, 6)
        moves = standard(n)[:rng.randint(0, 2 ** n - 1)] + random_moves(rng, rng.randint(0, 20))
        add("refused and unfinished moves", f"walk {i}", instance(fitting(rng, n)), lines(moves))

    faulty = [
        ("empty", b""),
        ("N 0", instance([], 0)),
        ("N 1", instance(strong(1))),
        ("N 21", instance(strong(21))),
        ("N -3", instance(strong(3), -3)),
        ("N huge", b"99999999999999\n1 1\n"),
        ("N not a number", b"three\n1 1\n"),
        ("too few pairs", instance(strong(3), 4)),
        ("too many pairs", instance(strong(4), 3)),
        ("half a pair", b"2\n1 5\n2\n"),
        ("weight 0", instance([(0, 10), (1, 10)])),
        ("weight too big", instance([(100_000_001, STRONG), (1, STRONG)])),
        ("strength -1", instance([(1, -1), (1, 10)])),
        ("strength too big", instance([(1, 100_000_001), (1, 10)])),
        ("too weak at the start", instance([(5, 10), (5, 4)])),
        ("letter in a strength", b"2\n1 1x\n2 9\n"),
        ("letter in a weight", b"2\n1 1\nw 9\n"),
        ("NUL in the instance", b"2\n1 5\0\n2 9\n"),
        ("Ctrl-Z before the pairs end", b"2\n1 5\n\x1a2 9\n"),
    ]
    for name, puzzle in faulty:
        add("faulty instances", name, puzzle, lines(standard(2)))
    for i in range(25):
        n = rng.randint(2, 5)
        pairs = fitting(rng, n)
        k = rng.randrange(n)
        pairs[k] = (rng.choice([0, -4, 100_000_001, pairs[k][0]]),
                    rng.choice([-1, 100_000_001, 0, pairs[k][1]]))
        add("faulty instances", f"random fault {i}", instance(pairs), lines(standard(n)))

    locations = ["0", "4", "-1", "+2", "007", "99999999999", "-0", "3", "1"]
    for i in range(30):
        moves = lines(standard(3)[:rng.randint(0, 6)])
        a, b = rng.choice(locations), rng.choice(locations)
        add("out-of-range locations", f"{a} {b} #{i}", instance(strong(3)),
            moves + f"{a} {b}\n".encode() + lines(standard(3)))

    for i in range(25):
        moves = lines(standard(3)[:rng.randint(0, 7)])
        tail = rng.choice([b"1", b"1 ", b"2\n", b"3\n\n", b"1 +", b"1 -", b"2 x"])
        add("half pairs", f"half pair {i}", instance(strong(3)), moves + tail)

    for i in range(25):
        n = rng.randint(2, 6)
        moves = standard(n)
        cut = rng.randint(0, len(moves))
        text = lines(moves[:cut], "\r\n") + lines(moves[cut:], rng.choice(["\n", "\r\n", "\r"]))
        puzzle = instance(strong(n)).replace(b"\n", b"\r\n")
        add("CR LF", f"CR LF {i}", puzzle, text)

    for i in range(25):
        n = rng.randint(2, 5)
        moves = lines(standard(n))
        at = rng.randint(0, len(moves))
        add("Ctrl-Z", f"Ctrl-Z at {at}", instance(strong(n)), moves[:at] + b"\x1a" + moves[at:])

    for i in range(25):
        n = rng.randint(2, 5)
        moves = lines(standard(n))
        at = rng.randint(0, len(moves))
        add("NUL bytes", f"NUL at {at}", instance(strong(n)), moves[:at] + b"\0" + moves[at:])

    junk = [b"1,2\n", b"1 2 3\n", b"\xff\xfe1 2\n", b"one two\n", b"1\t2\n", b"\v1\f2\n",
            b" 1   2 \n", b"1 2\n" * 3 + b"#\n", b"12\n", b"1 23\n"]
    for i, text in enumerate(junk):
        add("other text", f"text {i}", instance(strong(2)), text + lines(standard(2)))
    for i in range(20):
        stray = bytes(rng.randrange(256) for _ in range(rng.randint(1, 6)))
        moves = lines(standard(3))
        at = rng.randint(0, len(moves))
        add("other text", f"stray bytes {i}", instance(strong(3)), moves[:at] + stray + moves[at:])
    return found


def longest_files():
    """20 slices: slice 1 round the locations, then the standard solution, exactly 3,000,000
    moves; and the same with one move more."""
    solution = standard(20)
    rounds = (3_000_000 - len(solution)) // 3
    assert rounds * 3 + len(solution) == 3_000_000
    moves = lines([(1, 2), (2, 3), (3, 1)]) * rounds + lines(solution)
    return moves, moves + b"1 2\n"


class Checking:
    """The checking page in one engine: files chosen in its inputs, and its verdict."""

    def __init__(self, engine):
        self.engine = engine

    def open(self, page):
        self.page = page
        self.engine.open(page)
        self.engine.wait_for("#verdict[data-check]", "the page did not start")

    def check_count(self):
        return int(self.engine.attribute("#verdict", "data-check"))

    def choose(self, puzzle=None, moves=None):
        """Chooses the files given, then waits for the check that the last one starts to end;
        returns its verdict."""
        for selector, path in (("#puzzle-file", puzzle), ("#moves-file", moves)):
            if path:
                before = self.check_count()
                self.engine.choose(selector, path)
        return self.wait(before)

    def wait(self, before):
        """Waits for a check after the `before`th to end; returns its verdict."""
        return self.engine.wait(VERDICT_AFTER, f"no verdict after check {before}", before,
                                bound=CHECK_BOUND)["verdict"]

    def text(self, element_id):
        return self.engine.text("#" + element_id)

    def in_replay(self, script):
        """Runs `script` inside the replay page and returns what it returns."""
        return self.engine.js(script, frame="#replay")


# The verdict of a check after the one counted in arguments[0], once it has ended.
VERDICT_AFTER = """
const verdict = document.getElementById('verdict');
if (Number(verdict.dataset.check) <= arguments[0] || verdict.dataset.state !== 'done') return null;
return {verdict: verdict.innerText.trim()};
"""


REPLAY_STATE = """
const root = document.getElementById('replay');
return {ready: root.dataset.ready, position: Number(root.dataset.position),
        verdict: document.getElementById('verdict').textContent};
"""


def reason_of(check, folder, puzzle, moves):
    """What tarvolt-check says after its verdict line, as the page words it: the reason."""
    result = run([check, puzzle, moves], folder)
    out = result.stdout.decode().splitlines()
    err = result.stderr.decode().splitlines()
    said = err or out  # an instance's fault goes to standard error
    return said[1].strip() if len(said) > 1 and said[1].startswith("  ") else ""


def expectations(console, check, folder, table):
    """Each case's files written in `folder`, with the console's verdict and tarvolt-check's
    reason for them, worked out once for every engine."""
    found = []
    for number, (group, name, puzzle, moves) in enumerate(table):
        puzzle_name, moves_name = f"case{number}.in", f"case{number}.out"
        write(folder, puzzle_name, puzzle)
        write(folder, moves_name, moves)
        wanted, judged = console_verdict(console, folder, puzzle_name, moves_name)
        found.append((group, name, os.path.join(folder, puzzle_name),
                      os.path.join(folder, moves_name), wanted.decode(), judged,
                      reason_of(check, folder, puzzle_name, moves_name)))
    return found


def verdict_cases(browser, cases):
    """Every case through the page's two inputs: (group, problems) for each group, and the
    replay states seen."""
    groups = {}
    replays = []
    started = time.monotonic()
    for group, name, puzzle, moves, wanted, judged, expected_why in cases:
        problems = groups.setdefault(group, [])
        try:
            got = browser.choose(puzzle, moves)
        except AssertionError as error:
            # A page that hangs on one case is opened afresh for the next.
            problems.append(f"{name}: {error}")
            browser.open(browser.page)
            continue
        if got != wanted:
            problems.append(f"{name}: the page says {got!r}, the console {wanted!r}")
            continue
        why = browser.text("explanation")
        if why != expected_why:
            problems.append(f"{name}: explained as {why!r}, tarvolt-check {expected_why!r}")
        shown = browser.engine.shown("#replay")
        if shown != judged:
            problems.append(f"{name}: replay {'shown' if shown else 'missing'}")
        elif judged and len(replays) < 40 or name.startswith("3,000,00"):
            replays.append((name, wanted, browser.in_replay(REPLAY_STATE)))
    print(f"{browser.engine.name}: {len(cases)} cases checked in"
          f" {time.monotonic() - started:.0f} s", flush=True)
    return groups, replays


def engine_checks(engine, page, console, screenshots, folder, table, expected, longest):
    """Every check of the page in one engine, as (name, problems) pairs."""
    engine_name = engine.name
    results = []
    browser = Checking(engine)
    work = os.path.join(folder, "work-" + engine_name)
    os.makedirs(work)
    browser.open(page)
    groups, replays = verdict_cases(browser, expected)
    for group, problems in groups.items():
        count = sum(1 for case in table if case[0] == group)
        results.append((f"{engine_name}: {group}: the console's verdict ({count} cases)",
                        problems))
    results.append((f"{engine_name}: the replay page inside starts, at the fault"
                    f" ({len(replays)} cases)", replay_problems(replays)))

    for name, check_page in (
            ("files that the browser cannot read",
             lambda: unreadable(browser, work, console)),
            ("progress as the moves are read", lambda: progress(browser, work, longest)),
            ("files dropped on the boxes are checked",
             lambda: dropped(browser, work, console)),
            ("a worker that fails ends the check with a message",
             lambda: failing_worker(browser, work)),
            ("the replay's frame as tall as the replay", lambda: replay_fits_its_frame(
                browser, work)),
            ("a refused move: verdict, reason and the replay at the fault",
             lambda: refused_screenshot(browser, work, console, screenshots)),
            ("a file deleted after it was chosen: the console's missing-file verdict, named",
             lambda: deleted(browser, work, console)),
            ("the same file chosen again after an edit: the edited file's verdict",
             lambda: chosen_again(browser, work, console)),
            ("the example button: the console's verdict on the example",
             lambda: example(browser, work, console))):
        try:
            results.append((f"{engine_name}: {name}", check_page()))
        except (AssertionError, browsers.EngineError) as error:
            results.append((f"{engine_name}: {name}", [str(error)]))

    # Where an engine cannot list what it asked for, the page's own record of what it
    # loaded stands alone.
    url = engine.url(page)
    # Blobs and data: URLs (Firefox loads a font of its own as one) are not the network.
    requests = [u for u in engine.requests() or []
                if u != url and not u.startswith(("blob:", "data:"))]
    resources = engine.js("return performance.getEntriesByType('resource').map(e => e.name)")
    results.append((f"{engine_name}: nothing asked of the network",
                    [f"requested {u}" for u in requests + resources]))
    errors = engine.errors()
    if errors is not None:
        results.append((f"{engine_name}: no console errors",
                        [f"console: {e}" for e in errors]))
    return results


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    page, console, check, screenshots = (os.path.abspath(path) for path in sys.argv[1:])
    os.makedirs(screenshots, exist_ok=True)

    results = []
    size = os.path.getsize(page)
    results.append((f"the page is at most 1 MB ({size:,} bytes)",
                    [] if size <= PAGE_LIMIT else [f"{size:,} bytes"]))

    with tempfile.TemporaryDirectory() as folder:
        table = cases(random.Random(20))
        longest, one_more = longest_files()
        table.append(("the longest files", "3,000,000 moves", instance(strong(20)), longest))
        table.append(("the longest files", "3,000,001 moves", instance(strong(20)), one_more))
        cases_folder = os.path.join(folder, "cases")
        os.makedirs(cases_folder)
        expected = expectations(console, check, cases_folder, table)

        def checks_in(engine_name, engine):
            try:
                return engine_checks(engine, page, console, screenshots, folder, table,
                                     expected, longest)
            except (AssertionError, browsers.EngineError, browsers.WebDriverException) as error:
                # One engine that stops part-way leaves the others to run.
                return [(f"{engine_name}: the checks ran to their end", [str(error)])]

        return browsers.report_each_engine(folder, 1280, 1000, checks_in, results)


def replay_problems(replays):
    problems = []
    for name, verdict, state in replays:
        if state["ready"] != "true" or state["verdict"] != verdict:
            problems.append(f"{name}: the replay page shows {state}")
            continue
        # It opens where tarvolt-replay's page opens: at the moment before the faulty move, at
        # the end when all moves passed the rule, and at the start on a pass.
        fault = FAULTY_MOVE.match(verdict)
        if verdict.startswith("You have moved"):
            wanted = 0
        elif fault:
            wanted = int(fault.group(1)) - 1
        else:
            continue
        if state["position"] != wanted:
            problems.append(f"{name}: the replay opens at move {state['position']}, not {wanted}")
    return problems


def unreadable(browser, folder, console):
    """A file chosen and then taken away before the next check: the console's verdict on a file
    that is not there, and the page names it."""
    problems = []
    for round_, gone in enumerate(("moves", "instance")):
        puzzle, moves, other = f"gone{round_}.in", f"gone{round_}.out", f"other{round_}"
        write(folder, puzzle, instance(strong(2)))
        write(folder, moves, lines(standard(2)))
        write(folder, other, instance(strong(2)) if gone == "moves" else lines(standard(2)))
        first = browser.choose(os.path.join(folder, puzzle), os.path.join(folder, moves))
        if first != "You have moved the tarvolt in a valid way using 3 moves.":
            problems.append(f"before the {gone} file went: {first!r}")
        gone_name = moves if gone == "moves" else puzzle
        path = os.path.join(folder, gone_name)
        os.rename(path, path + ".away")
        # Choosing another file checks again, with the one that is gone.
        if gone == "moves":
            wanted, _ = console_verdict(console, folder, other, moves)
            verdict = browser.choose(puzzle=os.path.join(folder, other))
        else:
            wanted, _ = console_verdict(console, folder, puzzle, other)
            verdict = browser.choose(moves=os.path.join(folder, other))
        os.rename(path + ".away", path)
        note = browser.text("note")
        if verdict != wanted.decode():
            problems.append(f"without {gone_name}: {verdict!r}, the console {wanted!r}")
        if note != f"The browser could not read {gone_name}.":
            problems.append(f"without {gone_name}: the note says {note!r}")
    return problems


# A file chosen and then deleted on disk before the check that reads it: which file goes, and the
# one chosen after it, which starts that check.
DELETED = [
    ("the puzzle, deleted before the moves file is chosen", "puzzle", "moves"),
    ("the moves file, deleted before the puzzle is chosen", "moves", "puzzle"),
]


def deleted(browser, folder, console):
    """The console's "Input File Does Not Exist." or "Output File Does Not Exist.", never a
    verdict on the files, and a sentence that names the file."""
    problems = []
    for number, (how, gone, then) in enumerate(DELETED):
        files = {"puzzle": f"deleted{number}.in", "moves": f"deleted{number}.out"}
        write(folder, files["puzzle"], instance(strong(3)))
        write(folder, files["moves"], lines(standard(3)))
        wanted, _ = console_verdict(console, folder, "no such file" if gone == "puzzle"
                                    else files["puzzle"],
                                    "no such file" if gone == "moves" else files["moves"])
        browser.open(browser.page)
        before = browser.check_count()
        browser.engine.choose(f"#{gone}-file", os.path.join(folder, files[gone]))
        os.remove(os.path.join(folder, files[gone]))
        browser.engine.choose(f"#{then}-file", os.path.join(folder, files[then]))
        verdict = browser.wait(before)
        said = " ".join(browser.text(part) or "" for part in ("note", "explanation", "hint"))
        if verdict != wanted.decode():
            problems.append(f"{how}: the page says {verdict!r}, the console {wanted!r}")
        if files[gone] not in said:
            problems.append(f"{how}: {files[gone]} is not named: {said!r}")
    return problems


# A file checked, then changed on disk and chosen again by the same name: which file, and what
# it holds before and after.
CHOSEN_AGAIN = [
    ("the moves file", "moves", lines(standard(3)), lines(standard(3)[:4])),
    ("the puzzle", "puzzle", instance(strong(3)), instance([(5, 10), (5, 4), (1, 1)])),
]


def chosen_again(browser, folder, console):
    """Each check is of the file as it is when chosen, the same name chosen twice included."""
    problems = []
    browser.open(browser.page)
    for number, (how, which, first, edited) in enumerate(CHOSEN_AGAIN):
        files = {"puzzle": f"again{number}.in", "moves": f"again{number}.out"}
        other = "moves" if which == "puzzle" else "puzzle"
        write(folder, files[other], lines(standard(3)) if other == "moves" else
              instance(strong(3)))
        verdicts = []
        for round_, content in enumerate((first, edited)):
            write(folder, files[which], content)
            wanted, _ = console_verdict(console, folder, files["puzzle"], files["moves"])
            chosen = {which: os.path.join(folder, files[which])}
            if round_ == 0:
                chosen[other] = os.path.join(folder, files[other])
            got = browser.choose(chosen.get("puzzle"), chosen.get("moves"))
            verdicts.append(got)
            if got != wanted.decode():
                problems.append(f"{how}, {'edited and chosen again' if round_ else 'first'}:"
                                f" the page says {got!r}, the console {wanted!r}")
        if len(set(verdicts)) != 2:
            problems.append(f"{how}: the same verdict before and after the edit: {verdicts}")
    return problems


def example(browser, folder, console):
    """The example button checks the puzzle and moves that the page carries, as the console
    judges them."""
    browser.open(browser.page)
    texts = browser.engine.js("return ['example-puzzle', 'example-moves'].map("
                              "(id) => document.getElementById(id).textContent)")
    write(folder, "example.in", texts[0].encode())
    write(folder, "example.out", texts[1].encode())
    wanted, _ = console_verdict(console, folder, "example.in", "example.out")
    before = browser.check_count()
    browser.engine.click("#example")
    got = browser.wait(before)
    problems = []
    if got != wanted.decode():
        problems.append(f"the page says {got!r}, the console {wanted!r}")
    if not browser.engine.shown("#replay"):
        problems.append("no replay of the example")
    return problems


def progress(browser, folder, moves):
    """Every chunk read moves the bar on, up to the size of both files."""
    write(folder, "long.in", instance(strong(20)))
    write(folder, "long.out", moves)
    total = os.path.getsize(os.path.join(folder, "long.in")) + len(moves)
    browser.engine.js("""
        window.progressSeen = [];
        const bar = document.getElementById('progress');
        new MutationObserver(() => window.progressSeen.push(Number(bar.value)))
            .observe(bar, {attributes: true, attributeFilter: ['value']});""")
    verdict = browser.choose(os.path.join(folder, "long.in"), os.path.join(folder, "long.out"))
    seen = browser.engine.js("return window.progressSeen")
    problems = []
    if verdict != "You have moved the tarvolt in a valid way using 3000000 moves.":
        problems.append(f"verdict {verdict!r}")
    # Choosing the instance started a check with the moves chosen before; the bar starts again
    # from 0 for this one.
    steps = seen[len(seen) - seen[::-1].index(0):] if 0 in seen else seen
    if steps != sorted(steps) or len(steps) < len(moves) >> 20 or steps[-1] != total:
        problems.append(f"the bar went {steps}, the files hold {total} bytes")
    if browser.engine.shown("#progress"):
        problems.append("the bar is still shown after the check")
    return problems


DROP = """
const [box, name, text] = arguments;
const transfer = new DataTransfer();
transfer.items.add(new File([text], name));
document.getElementById(box).dispatchEvent(
    new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
"""


def dropped(browser, folder, console):
    """A file dropped on a box is chosen in its input and checked, as if picked there."""
    puzzle, moves = instance(strong(3)), lines(standard(3)[:5])
    write(folder, "dropped.in", puzzle)
    write(folder, "dropped.out", moves)
    wanted, _ = console_verdict(console, folder, "dropped.in", "dropped.out")
    problems = []
    for box, name, text in (("puzzle-drop", "dropped.in", puzzle),
                            ("moves-drop", "dropped.out", moves)):
        before = browser.check_count()
        browser.engine.js(DROP, box, name, text.decode())
        got = browser.wait(before)
        chosen = browser.engine.js(
            "return document.getElementById(arguments[0]).files[0].name",
            box.replace("-drop", "-file"))
        if chosen != name:
            problems.append(f"dropped {name} on {box}: the input holds {chosen!r}")
    if got != wanted.decode():
        problems.append(f"the page says {got!r}, the console {wanted!r}")
    return problems


def in_page(engine, source):
    """Runs `source` as a script element of the page, which its security policy allows."""
    engine.js("const script = document.createElement('script'); script.textContent = arguments[0];"
              " document.head.append(script); script.remove();", source)


def failing_worker(browser, folder):
    """A worker that dies (as on a trap in the core) ends the check with a clear message."""
    # On a fresh page: WebKit's optimised code, after a few hundred checks, keeps calling the
    # Worker it first found and never the stand-in.
    browser.open(browser.page)
    in_page(browser.engine, """
        window.RealWorker = window.Worker;
        window.Worker = class {
          constructor() { setTimeout(() => this.onerror(
              {message: 'RuntimeError: unreachable', preventDefault() {}}), 0); }
          postMessage() {}
          terminate() {}
        };""")
    write(folder, "w.in", instance(strong(2)))
    write(folder, "w.out", lines(standard(2)))
    verdict = browser.choose(os.path.join(folder, "w.in"), os.path.join(folder, "w.out"))
    in_page(browser.engine, "window.Worker = window.RealWorker")
    if not verdict.startswith("The check stopped before a verdict: RuntimeError: unreachable"):
        return [f"verdict {verdict!r}"]
    return []


# Five slices, each strong enough for the start. Slices 1 to 4 end up at location 3, and slice 5
# put on them would overload slice 4.
SHOWN_PUZZLE = instance([(1, 14), (2, 13), (3, 12), (4, 9), (5, 10)])
SHOWN_MOVES = lines([(1, 2), (1, 3), (2, 3), (1, 2), (3, 1), (3, 2), (1, 2), (1, 3), (2, 3),
                     (2, 1), (3, 1), (2, 3), (1, 2), (1, 3), (2, 3), (1, 3)])


def replay_fits_its_frame(browser, folder):
    """Twenty slices make the replay taller than any fixed frame: the frame grows to hold it,
    so that it never scrolls inside; a replay of three slices gets a short frame."""
    heights = []
    for slices in (20, 3):
        # Files of names not chosen before, so that the inputs see a change.
        puzzle, moves = f"fit-{slices}.in", f"fit-{slices}.out"
        write(folder, puzzle, f"{slices}\n".encode() + b"1 100\n" * slices)
        write(folder, moves, b"1 2\n")
        browser.choose(os.path.join(folder, puzzle), os.path.join(folder, moves))
        deadline = time.monotonic() + 10
        while True:
            inner, view = browser.in_replay(
                "return [document.documentElement.scrollHeight, window.innerHeight]")
            if abs(inner - view) <= 1 or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        if abs(inner - view) > 1:
            return [f"{slices} slices: the replay is {inner} px tall in a frame of {view} px"]
        heights.append(view)
    return [] if heights[0] > heights[1] else [f"frames of {heights} px"]


def refused_screenshot(browser, folder, console, screenshots):
    """The page as README shows it: a refused move, its reason, and the replay inside open at the
    fault, in a window of a size that reads well as a picture."""
    write(folder, "puzzle.txt", SHOWN_PUZZLE)
    write(folder, "moves.txt", SHOWN_MOVES)
    wanted, _ = console_verdict(console, folder, "puzzle.txt", "moves.txt")
    engine = browser.engine
    engine.resize(1100, 900)
    try:
        verdict = browser.choose(os.path.join(folder, "puzzle.txt"),
                                 os.path.join(folder, "moves.txt"))
        state = browser.in_replay(REPLAY_STATE)
        # A view as tall as the whole page, the replay's marked slices at its foot included.
        page_height = engine.js("return document.documentElement.scrollHeight")
        engine.resize(1100, page_height)
        fault = FAULTY_MOVE.match(verdict)
        problems = []
        if verdict != wanted.decode() or not fault:
            problems.append(f"the page says {verdict!r}, the console {wanted!r}")
        elif state["ready"] != "true" or state["position"] != int(fault.group(1)) - 1:
            problems.append(f"the replay page shows {state}")

        engine.screenshot(os.path.join(screenshots, f"check_refused_{engine.name}.png"))
    finally:
        engine.resize(1280, 1000)
    return problems

if __name__ == "__main__":
    sys.exit(main())

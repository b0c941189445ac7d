#!/usr/bin/env python3
"""Play mode of the checking page in each browser engine that tests/browsers.py drives
(Chromium, Firefox, WebKit), one table of cases for all.

Usage: web_play_test.py PAGE CONSOLE SCREENSHOTS
PAGE is the page with play mode; CONSOLE is tarvolt-checker, the console program, which must
accept the moves file that the page downloads after a game, with the same number of moves, and
whose words for a faulty instance the page must give too. Screenshots of a game part-way and
solved go to SCREENSHOTS.

An engine that cannot run here is skipped, saying why; exits 77 (skipped) when none can.
"""

import os
import sys
import tempfile
import time

import browsers
from checks import console_verdict, write

WAIT = 20  # seconds at most for the page to get to a state; a hung page fails, a slow one not


def instance(n):
    """N slices of weights 1 to N, each just strong enough for the start: the standard moves
    keep every location in order and pass, and a slice put on a lighter one is refused."""
    strengths = [k * (k - 1) // 2 for k in range(1, n + 1)]
    return (f"{n}\n" + "".join(f"{k} {s}\n" for k, s in zip(range(1, n + 1), strengths))).encode()


def standard_moves(n, source=1, spare=2, target=3):
    if n == 0:
        return []
    return (standard_moves(n - 1, source, target, spare) + [(source, target)] +
            standard_moves(n - 1, spare, source, target))


# Each location's slices, top first, as its data-slices says and as its blocks are drawn.
STACKS = """
return Array.from(document.querySelectorAll('#play-area .location[data-location]')).map((l) => ({
  listed: l.dataset.slices.split(' ').filter((s) => s !== '').map(Number),
  drawn: Array.from(l.querySelectorAll('.slice')).map((b) => Number(b.dataset.slice)),
}));
"""


class Playing:
    """Play mode of the page in one engine."""

    def __init__(self, engine):
        self.engine = engine

    def until(self, condition, what):
        deadline = time.monotonic() + WAIT
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"{what} (in {WAIT} s)")
            time.sleep(0.02)

    def open(self, page):
        self.engine.open(page)
        self.engine.wait_for("#play-status", "no #play-status", bound=WAIT)

    def play_file(self, path):
        self.engine.choose("#puzzle-file", path)
        self.engine.click("#play")
        self.until(lambda: self.stacks()[0] or self.message(), "play mode did not start")

    def status(self):
        return (int(self.engine.attribute("#play-status", "data-moves")),
                self.engine.attribute("#play-status", "data-solved"))

    def message(self):
        return self.engine.text("#play-message")

    def stacks(self):
        """The slices drawn at each location, top first, as the blocks and data-slices agree."""
        found = []
        for location in self.engine.js(STACKS):
            assert location["drawn"] == location["listed"], \
                f"blocks {location['drawn']} against data-slices {location['listed']}"
            found.append(location["listed"])
        assert len(found) == 3, f"{len(found)} locations drawn"
        return found

    def keys(self, *keys):
        for key in keys:
            self.engine.key(key)

    def chord(self, modifier, key):
        self.engine.key(key, modifier=modifier)

    def expect(self, how, moves, solved, stacks=None):
        assert self.status() == (moves, solved), f"{how}: status {self.status()}"
        if stacks is not None:
            assert self.stacks() == stacks, f"{how}: drawn {self.stacks()}, not {stacks}"

    def download(self):
        return self.engine.download("#download-moves")

    def screenshot(self, name):
        self.engine.screenshot(os.path.join(SCREENSHOTS, f"{name}_{self.engine.name}.png"))


def check_solved(browser, page, console, folder, n, screenshots=False):
    """The standard moves by keys: counted, solved, and a file the console accepts. With
    `screenshots`, the game is pictured half-way, with a first pick made, and solved."""
    write(folder, "puzzle.txt", instance(n))
    browser.open(page)
    browser.play_file(os.path.join(folder, "puzzle.txt"))
    start = [list(range(1, n + 1)), [], []]
    browser.expect("at the start", 0, "false", start)
    moves = standard_moves(n)
    for k, (source, target) in enumerate(moves, 1):
        browser.keys(str(source))
        if screenshots and k == len(moves) // 2:
            browser.screenshot("play_part_way")
        browser.keys(str(target))
        browser.expect(f"after move {k}", k, "true" if k == len(moves) else "false")
    browser.expect("at the end", len(moves), "true", [[], [], list(range(1, n + 1))])
    if screenshots:
        browser.screenshot("play_solved")

    name, content = browser.download()
    assert name == "puzzle-moves.txt", name
    expected = "".join(f"{a} {b}\n" for a, b in moves).encode()
    assert content == expected, f"downloaded {content!r}"
    write(folder, "moves.txt", content)
    verdict, _ = console_verdict(console, folder, "puzzle.txt", "moves.txt")
    wanted = f"You have moved the tarvolt in a valid way using {len(moves)} moves.".encode()
    assert verdict == wanted, f"console: {verdict!r}"


def check_refused_undo_redo(browser, page, console, folder):
    """A refused move is shown with the checker's reason and changes nothing; undo and redo by
    key, chord and button; a new move drops what redo would have made."""
    write(folder, "puzzle.txt", instance(4))
    browser.open(page)
    browser.play_file(os.path.join(folder, "puzzle.txt"))
    browser.keys("1", "2")
    one_moved = [[2, 3, 4], [1], []]
    browser.expect("slice 1 to location 2", 1, "false", one_moved)
    browser.keys("1", "2")
    browser.expect("slice 2 onto slice 1, refused", 1, "false", one_moved)
    reason = ("Slice 1 (1-indexed) at location 2 would bear 2 against its strength of 0 if "
              "slice 2 were put there.")
    assert reason in browser.message(), f"refusal shown as {browser.message()!r}"
    browser.keys("2", "2")
    browser.expect("onto its own location, refused", 1, "false", one_moved)
    assert "A slice cannot be moved onto its own location." in browser.message(), \
        browser.message()
    browser.keys("3", "1")
    browser.expect("from an empty location, refused", 1, "false", one_moved)
    assert "There is no slice at location 3 to move." in browser.message(), browser.message()

    start = [[1, 2, 3, 4], [], []]
    browser.keys("u")
    browser.expect("u", 0, "false", start)
    browser.keys("u")
    browser.expect("u with nothing to undo", 0, "false", start)
    browser.keys("r")
    browser.expect("r", 1, "false", one_moved)
    browser.keys("r")
    browser.expect("r with nothing to redo", 1, "false", one_moved)
    browser.chord("Control", "z")
    browser.expect("Ctrl+Z", 0, "false", start)
    browser.chord("Control", "y")
    browser.expect("Ctrl+Y", 1, "false", one_moved)
    browser.engine.click("#undo")
    browser.expect("the undo button", 0, "false", start)
    browser.engine.click("#redo")
    browser.expect("the redo button", 1, "false", one_moved)
    browser.keys("u", "1", "3")
    browser.expect("a new move after undo", 1, "false", [[2, 3, 4], [], [1]])
    browser.keys("r")
    browser.expect("r after a new move", 1, "false", [[2, 3, 4], [], [1]])
    assert browser.engine.attribute("#redo", "disabled") is not None, "redo enabled"

    # Undone moves are not in the file: one move, which the console finds incomplete.
    _, content = browser.download()
    assert content == b"1 3\n", f"downloaded {content!r}"


def check_clicks_and_tab(browser, page, console, folder):
    """Clicking two locations moves; so does Enter on a location reached with Tab; a pasted
    puzzle plays like a chosen file."""
    browser.open(page)
    browser.engine.click("#play")  # no file chosen: the paste box is there
    browser.engine.type("#play-text", instance(3).decode())
    browser.engine.click("#play-pasted")
    browser.until(lambda: browser.stacks()[0], "the pasted puzzle did not start")
    browser.expect("pasted", 0, "false", [[1, 2, 3], [], []])
    browser.keys("1")  # the box has no focus now, so the key picks location 1...
    browser.expect("a key after the paste", 0, "false")
    browser.keys("Escape")  # ...and Esc drops the pick

    def location(number):
        return f'#play-area .location[data-location="{number}"]'
    browser.engine.click(location(1))
    browser.engine.click(location(3))
    browser.expect("two clicks", 1, "false", [[2, 3], [], [1]])
    browser.engine.click(location(1))
    # WebKit, as Safari, does not focus a button that is clicked: the focus is put there.
    browser.engine.js("document.querySelector(arguments[0]).focus()", location(1))
    browser.keys("Tab", "Enter")  # from location 1 to the next control, location 2
    browser.expect("a click, then Tab and Enter", 2, "false", [[3], [2], [1]])
    focused = browser.engine.js("return document.activeElement.dataset.location || null")
    assert focused == "2", f"Tab went elsewhere: {focused!r}"

    # Typing in the box does not move.
    browser.engine.type("#play-text", "12")
    browser.expect("keys typed in the box", 2, "false", [[3], [2], [1]])


def check_faulty_instance(browser, page, console, folder):
    """A faulty instance is refused in the console's words and no move is made."""
    write(folder, "weak.txt", b"3\n1 10\n2 0\n3 5\n")
    verdict, _ = console_verdict(console, folder, "weak.txt", "none.txt")
    browser.open(page)
    browser.play_file(os.path.join(folder, "weak.txt"))
    assert browser.message() == verdict.decode(), \
        f"the page says {browser.message()!r}, the console {verdict!r}"
    browser.keys("1", "2")
    browser.expect("keys after a faulty instance", 0, "false", [[], [], []])


PHONE_LAYOUT = """
    const problems = [];
    const width = document.documentElement.clientWidth;
    if (document.documentElement.scrollWidth > width) {
      problems.push(`the page is ${document.documentElement.scrollWidth} px wide in ${width}`);
    }
    for (const location of document.querySelectorAll('#play-area .location')) {
      const box = location.getBoundingClientRect();
      for (const slice of location.querySelectorAll('.slice')) {
        const edge = slice.getBoundingClientRect();
        if (edge.left < box.left - 0.5 || edge.right > box.right + 0.5 ||
            edge.top < box.top - 0.5 || edge.bottom > box.bottom + 0.5) {
          problems.push(`slice ${slice.dataset.slice} sticks out of location ${location.dataset.location}`);
        }
        for (const part of slice.children) {
          const inner = part.getBoundingClientRect();
          if (part.scrollWidth > part.clientWidth + 1 || inner.right > edge.right + 0.5 ||
              inner.width === 0) {
            problems.push(`slice ${slice.dataset.slice}: "${part.textContent}" is cut`);
          }
        }
      }
    }
    return problems;
"""


def check_puzzle_after_play(browser, page, console, folder):
    """Play pressed before any puzzle asks for one; the puzzle chosen then starts the game,
    and another one chosen starts a game on it."""
    write(folder, "puzzle.txt", instance(3))
    write(folder, "other.txt", instance(4))
    browser.open(page)
    browser.engine.click("#play")
    browser.until(lambda: "Choose a puzzle file first" in browser.message(), "no request")
    for name, n in (("puzzle.txt", 3), ("other.txt", 4)):
        browser.engine.choose("#puzzle-file", os.path.join(folder, name))
        browser.until(lambda: browser.stacks()[0] == list(range(1, n + 1)),
                      f"{name} chosen while playing did not start its game")
        browser.expect(f"on {name}", 0, "false")


def check_phone(browser, page, console, folder):
    """On a phone's 360 pixels, nothing scrolls sideways, every slice stays inside its location
    and shows its number, weight, strength and load whole, with numbers at the format's limits."""
    write(folder, "puzzle.txt", b"20\n" + b"1 100000000\n" * 18 + b"99999982 100000000\n"
          b"100000000 100000000\n")
    browser.engine.resize(360, 740)
    try:
        browser.open(page)
        browser.play_file(os.path.join(folder, "puzzle.txt"))
        browser.keys("1", "2")
        problems = browser.engine.js(PHONE_LAYOUT)
        browser.screenshot("play_phone")
        assert not problems, problems
    finally:
        browser.engine.resize(*WINDOW)


def check_one_mode_at_a_time(browser, page, console, folder):
    """Play hides what check mode said; choosing a moves file checks again and hides the game."""
    write(folder, "puzzle.txt", instance(3))
    write(folder, "moves.txt", "".join(f"{a} {b}\n" for a, b in standard_moves(3)).encode())
    browser.open(page)
    engine = browser.engine
    engine.choose("#puzzle-file", os.path.join(folder, "puzzle.txt"))
    browser.until(lambda: engine.text("#note") == "Choose a moves file too.",
                  "no note asking for the moves file")
    engine.click("#play")
    browser.until(lambda: engine.shown("#play-area"), "play mode did not start")
    assert not engine.shown("#note"), "the check's note shows in play mode"

    engine.choose("#moves-file", os.path.join(folder, "moves.txt"))
    browser.until(lambda: engine.attribute("#verdict", "data-state") == "done",
                  "no verdict after choosing the moves file")
    assert engine.shown("#verdict"), "the verdict is hidden"
    verdict = engine.text("#verdict")
    assert verdict == "You have moved the tarvolt in a valid way using 7 moves.", verdict
    assert not engine.shown("#play-area"), "the game shows beside the check"


SCREENSHOTS = ""
WINDOW = (1100, 900)

CHECKS = [
    ("3 slices: the standard moves by keys, solved, downloaded, accepted", check_solved, (3,)),
    ("4 slices: the standard moves by keys, solved, downloaded, accepted", check_solved,
     (4, True)),
    ("refused moves, undo and redo", check_refused_undo_redo, ()),
    ("clicks, Tab and Enter, a pasted puzzle", check_clicks_and_tab, ()),
    ("a faulty instance in the console's words", check_faulty_instance, ()),
    ("one mode at a time: play hides the check, a check hides the game",
     check_one_mode_at_a_time, ()),
    ("a puzzle chosen while playing starts its game", check_puzzle_after_play, ()),
    ("on a phone: no sideways scroll, every label whole", check_phone, ()),
]


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    global SCREENSHOTS
    page, console, screenshots = (os.path.abspath(path) for path in sys.argv[1:])
    SCREENSHOTS = screenshots
    os.makedirs(screenshots, exist_ok=True)

    with tempfile.TemporaryDirectory() as scratch:
        def checks_in(engine_name, engine):
            results = []
            browser = Playing(engine)
            for name, check, arguments in CHECKS:
                with tempfile.TemporaryDirectory(dir=scratch) as folder:
                    started = time.monotonic()
                    try:
                        check(browser, page, console, folder, *arguments)
                        errors = engine.errors()
                        problems = [f"console: {errors}"] if errors else []
                    except (AssertionError, browsers.EngineError) as error:
                        problems = [str(error)]
                    results.append((f"{engine_name}: {name}"
                                    f" ({time.monotonic() - started:.1f} s)", problems))
            return results

        return browsers.report_each_engine(scratch, *WINDOW, checks_in)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The replay page in each browser engine that tests/browsers.py drives (Chromium, Firefox,
WebKit), one table of cases for all.

Usage: replay_browser_test.py REPLAY CHECKER SCREENSHOTS
REPLAY writes the pages; CHECKER is tarvolt-testlib-checker, whose explanation says where
every slice stood when its check ended, so the checker's arrangement after the first k moves of
a file is what it says about those k moves alone. The page must draw that same arrangement, and
the loads it implies, wherever the slider, the keys, the jump box or the fault button take it,
with no console error. Screenshots of the opening view and of the fault view go to SCREENSHOTS.

An engine that cannot run here is skipped, saying why; exits 77 (skipped) when none can.
"""

import os
import random
import re
import sys
import tempfile
import time

import browsers
from checks import run, write


WEIGHTS = [1, 2, 3, 4, 5]
STRENGTHS = [14, 13, 12, 9, 10]
FIVE = ("5\n" + "".join(f"{w} {s}\n" for w, s in zip(WEIGHTS, STRENGTHS))).encode()
# Everything to location 2 and back onto location 3: accepted in 10 moves.
SOLVED = b"1 2\n" * 5 + b"2 3\n" * 5
# Twenty slices that bear anything, so that any move is allowed.
BIG_WEIGHTS = list(range(1, 21))
BIG = ("20\n" + "".join(f"{w} 100000000\n" for w in BIG_WEIGHTS)).encode()
LOCATIONS = re.compile(r"location 1: ([^;]*); location 2: ([^;]*); location 3: ([^.]*)\.")


def allowed(stacks, source, destination):
    """The load rule, only to make a long walk of moves for the fixture."""
    if not stacks[source] or source == destination:
        return False
    load = WEIGHTS[stacks[source][-1]]
    for slice_ in reversed(stacks[destination]):
        if load > STRENGTHS[slice_]:
            return False
        load += WEIGHTS[slice_]
    return True


def walk(length, seed):
    """`length` allowed moves at random, then one that overloads a slice."""
    rng = random.Random(seed)
    stacks = [[4, 3, 2, 1, 0], [], []]  # bottom to top, slices from 0
    pairs = [(a, b) for a in range(3) for b in range(3) if a != b]
    moves = []
    while True:
        refused = [p for p in pairs if stacks[p[0]] and stacks[p[1]] and not allowed(stacks, *p)]
        if len(moves) >= length and refused:
            a, b = rng.choice(refused)
            moves.append(f"{a + 1} {b + 1}\n")
            return "".join(moves).encode()
        a, b = rng.choice([p for p in pairs if allowed(stacks, *p)])
        stacks[b].append(stacks[a].pop())
        moves.append(f"{a + 1} {b + 1}\n")


def longest_walk(seed):
    """For BIG, where any move is allowed: 3,000,001 moves at random, one past the limit."""
    rng = random.Random(seed)
    heights = [len(BIG_WEIGHTS), 0, 0]
    lines = []
    for _ in range(3_000_001):
        source = rng.choice([a for a in range(3) if heights[a]])
        destination = (source + rng.randrange(1, 3)) % 3
        heights[source] -= 1
        heights[destination] += 1
        lines.append(f"{source + 1} {destination + 1}\n")
    return "".join(lines).encode()


class Fixture:
    def __init__(self, replay, checker, folder, name, instance, moves):
        self.weights = [int(w) for w in instance.split()[1::2]]
        self.checker = checker
        self.folder = folder
        self.name = name
        self.pairs = moves.split(b"\n")
        self.instance = name + ".in"
        self.moves = name + ".out"
        self.page = os.path.join(folder, name + ".html")
        write(folder, self.instance, instance)
        write(folder, self.moves, moves)
        result = run([replay, self.instance, self.moves, "-o", self.page], folder)
        assert result.returncode == 0, \
            f"tarvolt-replay on {name}: exit status {result.returncode}, {result.stderr!r}"
        self.message = self.judge(self.moves)

    def judge(self, moves_path):
        result = run([self.checker, self.instance, moves_path, "none"], self.folder)
        return result.stderr.decode().rstrip("\n")

    def arrangement_after(self, k):
        """The checker's arrangement after the first k moves: each location top to bottom."""
        first_k = f"{self.name}.first{k}"
        write(self.folder, first_k, b"\n".join(self.pairs[:k]) + b"\n")
        message = self.judge(os.path.join(self.folder, first_k))
        if message.startswith("ok "):
            return [[], [], list(range(1, len(self.weights) + 1))]
        found = LOCATIONS.search(message)
        assert found, f"no arrangement in {message!r}"
        return [[] if text == "empty" else [int(s) for s in text.split()]
                for text in found.groups()]


def loads(arrangement, weights):
    result = {}
    for stack in arrangement:
        above = 0
        for slice_ in stack:
            result[slice_] = above
            above += weights[slice_ - 1]
    return result


# Where the page stands, and each location's slices as data-slices lists them, as its blocks
# are drawn, and with the load each block shows.
SHOWN = """
return {
  position: Number(document.getElementById('replay').dataset.position),
  locations: Array.from(document.querySelectorAll('#stage .location[data-location]')).map((l) => ({
    listed: (l.dataset.slices || '').split(' ').filter((s) => s !== '').map(Number),
    blocks: Array.from(l.querySelectorAll('.slice:not(.ghost)')).map(
        (b) => [Number(b.dataset.slice), Number(b.dataset.load)]),
  })),
};
"""


class Browser:
    """The replay page in one engine."""

    def __init__(self, engine):
        self.engine = engine

    def open(self, fixture):
        self.engine.open(fixture.page)
        assert self.engine.attribute("#replay", "data-ready") == "true", "the page did not start"

    def errors(self):
        return self.engine.errors() or []

    def shown(self):
        """Where the page stands and the arrangement and loads that it draws."""
        state = self.engine.js(SHOWN)
        arrangement = []
        drawn_loads = {}
        for location in state["locations"]:
            arrangement.append(location["listed"])
            drawn = [slice_ for slice_, _ in location["blocks"]]
            drawn_loads.update({slice_: load for slice_, load in location["blocks"]})
            assert drawn == location["listed"], \
                f"blocks {drawn} against data-slices {location['listed']}"
        return state["position"], arrangement, drawn_loads

    def keys(self, *keys):
        for key in keys:
            self.engine.key(key)

    def jump(self, target):
        """Types `target` into the emptied jump box and presses Enter there."""
        self.engine.js("document.getElementById('jump-to').value = ''")
        self.engine.type("#jump-to", str(target))
        self.engine.key("Enter")

    def click(self, element_id, at=None):
        self.engine.click("#" + element_id, at=at)

    def away(self):
        """Clicks the status line, away from any control; WebKit, which moves no focus on a
        click, has its focus taken away too."""
        self.click("status")
        self.engine.js("if (document.activeElement) document.activeElement.blur()")

    def count(self, selector):
        return self.engine.js("return document.querySelectorAll(arguments[0]).length", selector)


def same_as_checker(browser, fixture, how, expected_position=None):
    position, arrangement, drawn_loads = browser.shown()
    if expected_position is not None:
        assert position == expected_position, f"{how}: at move {position}, not {expected_position}"
    wanted = fixture.arrangement_after(position)
    assert arrangement == wanted, f"{how}: move {position} drawn as {arrangement}, checker {wanted}"
    assert drawn_loads == loads(wanted, fixture.weights), f"{how}: loads {drawn_loads} at move {position}"
    text = browser.engine.text("#position")
    assert text.startswith(f"Move {position:,} of "), f"{how}: position shown as {text!r}"
    return position


def text_of(browser, element_id):
    return browser.engine.text("#" + element_id)


def check_accepted(browser, fixture, screenshots):
    engine = browser.engine
    browser.open(fixture)
    same_as_checker(browser, fixture, "opening", 0)
    assert text_of(browser, "verdict") == \
        "You have moved the tarvolt in a valid way using 10 moves."
    assert not engine.shown("#to-fault"), "a fault button"
    assert not engine.shown("#fault"), "a fault shown"
    assert text_of(browser, "move-text") == "the starting arrangement"
    engine.screenshot(os.path.join(screenshots, f"replay_opening_{engine.name}.png"))

    browser.keys("ArrowRight", "ArrowRight", "ArrowRight")
    same_as_checker(browser, fixture, "three right arrows", 3)
    assert text_of(browser, "move-text") == "slice 3: location 1 to 2"
    browser.keys("ArrowLeft")
    same_as_checker(browser, fixture, "a left arrow", 2)
    browser.keys("End")
    same_as_checker(browser, fixture, "End", 10)
    assert text_of(browser, "move-text") == "slice 1: location 2 to 3"
    browser.keys("Home")
    same_as_checker(browser, fixture, "Home", 0)

    # Space plays at the speed chosen (the fastest) until the last move.
    for _ in range(8):
        browser.keys("ArrowUp")
    browser.keys("Space")
    engine.wait("return document.getElementById('replay').dataset.playing === 'false'",
                "still playing", bound=10)
    same_as_checker(browser, fixture, "playing to the end", 10)


# What the refused move's page draws at the fault: the ghost of the moving slice, the first
# slice of each location, and the slices marked as overloaded.
FAULT_DRAWN = """
const slice = (el) => el && {slice: el.dataset.slice, wouldBear: el.dataset.wouldBear || null,
                             classes: el.className, ghost: el.classList.contains('ghost')};
return {
  ghosts: Array.from(document.querySelectorAll('.slice.ghost')).map(slice),
  tops: Object.fromEntries(Array.from(document.querySelectorAll('.location[data-location]')).map(
      (l) => [l.dataset.location, slice(l.querySelector('.slice'))])),
  marked: Array.from(document.querySelectorAll('.slice[data-overloaded="true"]')).map(slice),
};
"""


def check_refused(browser, fixture, screenshots):
    engine = browser.engine
    total = len(fixture.pairs) - 2  # the refused move and the empty piece after the last line
    browser.open(fixture)
    # It opens at the moment before the faulty move, which is shown where it would have gone.
    same_as_checker(browser, fixture, "opening at the fault", total)
    verdict = text_of(browser, "verdict")
    assert verdict == f"Move #{total + 1} (1-indexed) is invalid.", verdict
    explanation = text_of(browser, "explanation")
    word = "wrong answer "
    assert fixture.message.startswith(word), fixture.message
    said = fixture.message[len(word):]
    assert said == verdict + " " + explanation.replace("\n", " "), \
        f"the page explains {explanation!r}; the judge front end says {said!r}"
    assert engine.attribute("#fault-move", "data-move") == str(total + 1)
    fault_text = text_of(browser, "fault-move")
    assert f"{total + 1:,}" in fault_text, fault_text
    bearer = re.search(r"Slice (\d+) \(1-indexed\) at location (\d) would bear (\d+) against its"
                       r" strength of \d+ if slice (\d+) were put there", explanation)
    assert bearer, explanation
    bearer_slice, destination, load, moving = (int(g) for g in bearer.groups())
    drawn = engine.js(FAULT_DRAWN)
    ghosts = drawn["ghosts"]
    assert len(ghosts) == 1 and ghosts[0]["slice"] == str(moving), f"the ghost: {ghosts}"
    top = drawn["tops"][str(destination)]
    assert top and top["ghost"] and top["slice"] == str(moving), f"ghost not on top: {top}"
    marked = drawn["marked"]
    assert len(marked) == 1, f"one slice marked: {marked}"
    assert marked[0]["slice"] == str(bearer_slice)
    assert marked[0]["wouldBear"] == str(load)
    assert "overloaded" in marked[0]["classes"].split()
    engine.screenshot(os.path.join(screenshots, f"replay_fault_{engine.name}.png"))

    # The slider, clicked at a few places along its track.
    seen = set()
    for share in (0.1, 0.37, 0.5, 0.83):
        browser.click("slider", at=(share, 0.5))
        seen.add(same_as_checker(browser, fixture, f"slider at {share:.0%}"))
    assert len(seen) == 4 and all(0 < p < total for p in seen), f"slider went to {sorted(seen)}"

    # The jump box, on and around a checkpoint, and a number out of range.
    for target in (4095, 4096, 4097, 8193, 1):
        browser.jump(target)
        same_as_checker(browser, fixture, f"jump box to {target}", target)
    browser.keys("ArrowLeft")  # the box keeps its own keys
    same_as_checker(browser, fixture, "left arrow in the jump box", 1)
    browser.jump(total + 5)
    same_as_checker(browser, fixture, "jump box out of range", 1)
    note = text_of(browser, "jump-note")
    assert note == f"Give a move number from 0 to {total + 1:,}.", note

    # The move that the verdict names, typed in the box, is shown as the page opened on it.
    browser.jump(total + 1)
    same_as_checker(browser, fixture, "jump box to the refused move", total)
    assert browser.count(".slice.ghost"), "no ghost at the refused move"
    assert text_of(browser, "next-move") == f"next: move {total + 1:,}, the fault"
    value = engine.js("return document.getElementById('jump-to').value")
    assert value == str(total + 1), value
    assert text_of(browser, "jump-note") == "", "a note after a jump that worked"
    browser.jump(1)
    assert text_of(browser, "next-move") == "", "the fault named away from it"

    # A note about a jump goes with whatever is done next.
    def button(name):
        return lambda: browser.click(name)
    for how, action in [
        ("the back button", button("back")),
        ("the play button", button("play")),
        ("the slider", button("slider")),
        ("a speed key", lambda: (browser.away(), browser.keys("ArrowUp"))),
        ("typing in the box", lambda: browser.keys("Backspace")),
        ("the fault button", button("to-fault")),
    ]:
        browser.click("start")  # which also stops the playing
        browser.jump(total + 2)
        assert text_of(browser, "jump-note"), f"no note on a move past the fault, before {how}"
        action()
        assert text_of(browser, "jump-note") == "", f"the note stays after {how}"
    browser.click("start")
    browser.jump(1)
    same_as_checker(browser, fixture, "jump box after the notes", 1)

    # WebKit, as Safari, does not focus a button that is clicked: the focus is put there.
    browser.click("forward")
    engine.js("document.getElementById('forward').focus()")
    same_as_checker(browser, fixture, "forward button", 2)
    browser.keys("ArrowRight")  # the focused button must not act on the key as well
    same_as_checker(browser, fixture, "right arrow on a focused button", 3)
    browser.click("to-fault")
    same_as_checker(browser, fixture, "fault button", total)
    assert browser.count(".slice.ghost"), "the fault's ghost"


def check_out_of_order(browser, fixture, screenshots):
    engine = browser.engine
    browser.open(fixture)
    same_as_checker(browser, fixture, "opening at the end", 2)
    wanted = engine.attribute('.location[data-wanted="true"]', "data-slices")
    assert wanted == "1 2 3 4 5", wanted
    explanation = text_of(browser, "explanation")
    said = fixture.message[len("wrong answer "):]
    assert said == text_of(browser, "verdict") + " " + explanation.replace("\n", " "), said
    browser.keys("Home")
    assert not browser.count('.location[data-wanted="true"]')


def check_bad_location(browser, fixture, screenshots):
    browser.open(fixture)
    same_as_checker(browser, fixture, "opening at the fault", 1)
    assert text_of(browser, "verdict") == "Invalid stack index at move 2 (1-indexed)."
    # Its text as written: WebKit's innerText gives a space for the line end that pre-line shows.
    explanation = browser.engine.js("return document.getElementById('explanation').textContent")
    assert explanation.startswith("The move reads 1 4; locations are numbered 1 to 3.\n"), \
        f"explained as {explanation!r}"
    assert not browser.count(".slice.ghost")
    # Move 2 of the verdict, typed in the box, is the fault, where the page opened.
    for target, position, next_move in ((0, 0, ""), (2, 1, "next: move 2, the fault"),
                                        (1, 1, "next: move 2, the fault")):
        browser.jump(target)
        same_as_checker(browser, fixture, f"jump box to {target}", position)
        shown = text_of(browser, "next-move")
        assert shown == next_move, f"at {target}: {shown!r}"
        assert text_of(browser, "jump-note") == "", f"a note at {target}"
    browser.jump(3)
    assert text_of(browser, "jump-note") == "Give a move number from 0 to 2."


def check_move_limit(browser, fixture, screenshots):
    """The longest file: its page opens at the 3,000,000th move and shows any other."""
    browser.open(fixture)
    same_as_checker(browser, fixture, "opening at the fault", 3_000_000)
    assert text_of(browser, "verdict") == "Number of moves must not exceed 3,000,000."
    for target in (2_999_999, 1_234_567, 4096 * 500):
        browser.jump(target)
        same_as_checker(browser, fixture, f"jump box to {target}", target)
    browser.away()  # from the box, which keeps its keys
    browser.keys("ArrowRight")
    same_as_checker(browser, fixture, "a right arrow onto the checkpoint's next move",
                    4096 * 500 + 1)


# Viewports as CSS pixels: a phone held upright, a tablet, a laptop's 1366 x 768 screen less the
# browser's bars, and a desktop window. Screenshots of the first, second and last.
VIEWPORTS = [("phone", 360, 740, True), ("tablet", 768, 1024, True), ("laptop", 1366, 650, False),
             ("desktop", 1280, 800, True)]

# What a viewport does to the page: parts wider than it, text cut off, controls on top of each
# other or too small to tap, slices whose labels leave their slabs. A list of sentences.
LAYOUT_FAULTS = """
const view = document.documentElement.clientWidth;
const faults = [];
const name = (el) => el.id ? '#' + el.id : el.tagName.toLowerCase() +
  (el.classList.length ? '.' + el.classList[0] : '') +
  (el.closest('.slice') ? ' of slice ' + el.closest('.slice').dataset.slice : '');
if (document.documentElement.scrollWidth > view) {
  faults.push('the page is ' + document.documentElement.scrollWidth + ' px wide in ' + view);
}
for (const el of document.querySelectorAll('#replay *')) {
  const box = el.getBoundingClientRect();
  if (box.width === 0 && box.height === 0) continue;
  if (box.left < -0.5 || box.right > view + 0.5) {
    faults.push(name(el) + ' spans ' + box.left + ' to ' + box.right + ' px of ' + view);
  }
  if (el.clientWidth > 0 && el.scrollWidth > el.clientWidth) {
    faults.push(name(el) + ' cuts its text: ' + el.scrollWidth + ' px in ' + el.clientWidth);
  }
}
const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
  Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
const groups = ['#controls > *', '#status > *', '#stage > .location'].map(
  (selector) => Array.from(document.querySelectorAll(selector)));
for (const pile of document.querySelectorAll('.pile')) {
  groups.push(Array.from(pile.children));
  for (const slice of pile.children) {
    groups.push(Array.from(slice.querySelectorAll(':scope > :not(.slab)')));
  }
}
for (const group of groups) {
  const shown = group.filter((el) => el.getClientRects().length > 0);
  for (let i = 0; i < shown.length; i++) {
    for (let j = i + 1; j < shown.length; j++) {
      if (overlap(shown[i].getBoundingClientRect(), shown[j].getBoundingClientRect())) {
        faults.push(name(shown[i]) + ' and ' + name(shown[j]) + ' overlap');
      }
    }
  }
}
for (const el of document.querySelectorAll('#controls button, #controls select, #controls input')) {
  const box = el.getBoundingClientRect();
  const least = el.type === 'range' ? 32 : 40;
  if (el.getClientRects().length && (box.width < least || box.height < least)) {
    faults.push(name(el) + ' is ' + box.width + ' x ' + box.height + ' px, too small to tap');
  }
}
// The floor of a slab's width holds its label; only a load that a refused move would put on a
// slice may spill over.
for (const slice of document.querySelectorAll('.slice:not([data-would-bear])')) {
  const slab = slice.querySelector('.slab').getBoundingClientRect();
  for (const part of slice.querySelectorAll(':scope > :not(.slab)')) {
    const box = part.getBoundingClientRect();
    if (box.width && (box.left < slab.left - 0.5 || box.right > slab.right + 0.5)) {
      faults.push(name(part) + ' leaves its slab');
    }
  }
}
return faults;
"""

# Each location's slices: weight, slab width and row width, top to bottom; and where every
# slice stands in the viewport once the stage is scrolled into it.
SLABS = """
const stage = document.getElementById('stage');
stage.scrollIntoView();
const locations = Array.from(stage.querySelectorAll('.location[data-location]')).map((column) =>
  Array.from(column.querySelectorAll('.slice:not(.ghost)')).map((slice) => ({
    weight: Number(slice.dataset.weight),
    slab: slice.querySelector('.slab').getBoundingClientRect().width,
    row: slice.getBoundingClientRect().width,
    box: slice.getBoundingClientRect().toJSON(),
  })));
return {locations: locations, width: document.documentElement.clientWidth,
        height: document.documentElement.clientHeight};
"""


def check_layouts(browser, fixture, screenshots, twenty):
    """At each viewport: nothing wider than it, nothing cut off or on top of another, controls
    big enough to tap; slabs ordered by weight within their location, the heaviest as wide as
    it. With twenty slices, from 768 px wide all of them in view once the stage is."""
    engine = browser.engine
    try:
        for device, width, height, shot in VIEWPORTS:
            how = f"{fixture.name} at {width} x {height}"
            engine.resize(width, height)
            browser.open(fixture)
            faults = engine.js(LAYOUT_FAULTS)
            assert not faults, f"{how}: " + "; ".join(faults[:8])
            slabs = engine.js(SLABS)
            heaviest = max(fixture.weights)
            for location in slabs["locations"]:
                by_weight = sorted(location, key=lambda s: s["weight"])
                for lighter, heavier in zip(by_weight, by_weight[1:]):
                    assert lighter["slab"] <= heavier["slab"] + 0.01, \
                        f"{how}: weight {lighter['weight']} drawn wider than {heavier['weight']}"
                    if device == "desktop" and lighter["weight"] < heavier["weight"]:
                        assert lighter["slab"] < heavier["slab"], \
                            f"{how}: weights {lighter['weight']} and {heavier['weight']} as wide"
                for s in location:
                    assert s["slab"] <= s["row"] + 0.5, f"{how}: a slab wider than its location"
                    if s["weight"] == heaviest:
                        assert abs(s["slab"] - s["row"]) < 1, \
                            f"{how}: the heaviest slab {s['slab']} px in {s['row']}"
            if twenty and width >= 768:
                boxes = [s["box"] for location in slabs["locations"] for s in location]
                assert len(boxes) == 20, f"{how}: {len(boxes)} slices drawn"
                out = [b for b in boxes if b["top"] < 0 or b["bottom"] > slabs["height"] or
                       b["left"] < 0 or b["right"] > slabs["width"]]
                assert not out, f"{how}: {len(out)} slices out of view, as {out[0]}"
            if shot:
                # The whole page in the picture.
                full = engine.js("return Math.ceil(document.body.getBoundingClientRect().height)")
                engine.resize(width, full)
                engine.screenshot(os.path.join(
                    screenshots, f"replay_{fixture.name}_{width}_{engine.name}.png"))
    finally:
        engine.resize(*WINDOW)


def check_names(browser, folder, replay, screenshots):
    """Names in UTF-8 shown as they are written, and only ever as text."""
    engine = browser.engine
    instance = "Größe-вход-測試.txt"
    moves = "<b>ходы</b> & 'x'.txt"
    write(folder, instance, FIVE)
    write(folder, moves, SOLVED)
    page = os.path.join(folder, "names.html")
    result = run([replay, instance, moves, "-o", page], folder)
    assert result.returncode == 0, result.stderr
    engine.open(page)
    shown, elements, title = engine.js(
        "const files = document.getElementById('files');"
        " return [files.textContent, files.querySelectorAll('*').length, document.title]")
    assert shown == f"{instance} \u00b7 {moves}", f"the names shown as {shown!r}"
    assert not elements, "a name became markup"
    assert title == f"tarvolt replay: {moves}", f"the title {title!r}"


WINDOW = (1280, 860)
CHECKS = [
    ("accepted: opens at move 0, keys and playing", check_accepted, "accepted"),
    ("refused: opens at the fault, slider, jump box, buttons", check_refused, "refused"),
    ("out of order: the wanted arrangement beside the final one", check_out_of_order,
     "out-of-order"),
    ("bad location: the fault without a slice to move", check_bad_location, "bad-location"),
    ("3,000,001 moves: the page opens at the limit and jumps anywhere", check_move_limit,
     "move-limit"),
    ("twenty slices from 360 px wide up: all in view, slabs by weight, nothing cut",
     lambda b, f, s: check_layouts(b, f, s, twenty=True), "twenty"),
    ("a refused move from 360 px wide up: nothing cut off or overlapping",
     lambda b, f, s: check_layouts(b, f, s, twenty=False), "refused"),
    ("the wanted arrangement from 360 px wide up: nothing cut off or overlapping",
     lambda b, f, s: check_layouts(b, f, s, twenty=False), "out-of-order"),
    ("names in UTF-8 shown as written, and as text", None, "accepted"),
]


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    replay, checker, screenshots = (os.path.abspath(path) for path in sys.argv[1:])
    os.makedirs(screenshots, exist_ok=True)

    with tempfile.TemporaryDirectory() as folder:
        fixtures = {
            "accepted": (FIVE, SOLVED),
            "refused": (FIVE, walk(9000, seed=10)),
            "out-of-order": (FIVE, b"1 3\n1 3\n"),
            "bad-location": (FIVE, b"1 2\n1 4\n"),
            "move-limit": (BIG, longest_walk(seed=11)),
            # All twenty slices at location 1, where the first move stops.
            "twenty": (BIG, b"1 4\n"),
        }
        made = {name: Fixture(replay, checker, folder, name, *files)
                for name, files in fixtures.items()}

        def checks_in(engine_name, engine):
            results = []
            browser = Browser(engine)
            for name, check, fixture in CHECKS:
                started = time.monotonic()
                try:
                    if check is None:
                        check_names(browser, folder, replay, screenshots)
                    else:
                        check(browser, made[fixture], screenshots)
                    errors = browser.errors()
                    problems = [f"console: {errors}"] if errors else []
                except (AssertionError, browsers.EngineError,
                        browsers.WebDriverException) as error:
                    problems = [str(error).strip()]
                    engine.resize(*WINDOW)
                results.append((f"{engine_name}: {name} ({time.monotonic() - started:.1f} s)",
                                problems))
            return results

        return browsers.report_each_engine(folder, *WINDOW, checks_in)


if __name__ == "__main__":
    sys.exit(main())

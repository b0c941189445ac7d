#!/usr/bin/env python3
"""The replay page in a real browser: headless Chromium driven through chromedriver.

Usage: replay_browser_test.py REPLAY CHECKER SCREENSHOTS
REPLAY writes the pages; CHECKER is tarvolt-testlib-checker, whose explanation says where
every slice stood when its check ended, so the checker's arrangement after the first k moves of
a file is what it says about those k moves alone. The page must draw that same arrangement, and
the loads it implies, wherever the slider, the keys, the jump box or the fault button take it,
with no console error. Screenshots of the opening view and of the fault view go to SCREENSHOTS.

Exits 77 (skipped) when Python's selenium, chromium or chromedriver is missing.
"""

import os
import random
import re
import sys
import tempfile

import browsers
from checks import run, run_checks, write


try:
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    pass  # browsers.Chromium.missing() says so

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


class Browser:
    def __init__(self, profile):
        self.driver = browsers.start_chromium(profile, logs=("browser",))

    def open(self, fixture):
        self.driver.get("file://" + fixture.page)
        root = self.driver.find_element(By.ID, "replay")
        assert root.get_attribute("data-ready") == "true", "the page did not start"
        return root

    def errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] in ("SEVERE", "WARNING")]

    def shown(self):
        """Where the page stands and the arrangement and loads that it draws."""
        driver = self.driver
        position = int(driver.find_element(By.ID, "replay").get_attribute("data-position"))
        arrangement = []
        drawn_loads = {}
        for location in driver.find_elements(By.CSS_SELECTOR, "#stage .location[data-location]"):
            text = location.get_attribute("data-slices")
            arrangement.append([int(s) for s in text.split()])
            for block in location.find_elements(By.CSS_SELECTOR, ".slice:not(.ghost)"):
                drawn_loads[int(block.get_attribute("data-slice"))] = int(
                    block.get_attribute("data-load"))
            drawn = [int(b.get_attribute("data-slice"))
                     for b in location.find_elements(By.CSS_SELECTOR, ".slice:not(.ghost)")]
            assert drawn == arrangement[-1], f"blocks {drawn} against data-slices {text!r}"
        return position, arrangement, drawn_loads

    def keys(self, *keys):
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()

    def close(self):
        self.driver.quit()


def same_as_checker(browser, fixture, how, expected_position=None):
    position, arrangement, drawn_loads = browser.shown()
    if expected_position is not None:
        assert position == expected_position, f"{how}: at move {position}, not {expected_position}"
    wanted = fixture.arrangement_after(position)
    assert arrangement == wanted, f"{how}: move {position} drawn as {arrangement}, checker {wanted}"
    assert drawn_loads == loads(wanted, fixture.weights), f"{how}: loads {drawn_loads} at move {position}"
    text = browser.driver.find_element(By.ID, "position").text
    assert text.startswith(f"Move {position:,} of "), f"{how}: position shown as {text!r}"
    return position


def text_of(driver, element_id):
    return driver.find_element(By.ID, element_id).text


def check_accepted(browser, fixture, screenshots):
    driver = browser.driver
    browser.open(fixture)
    same_as_checker(browser, fixture, "opening", 0)
    assert text_of(driver, "verdict") == "You have moved the tarvolt in a valid way using 10 moves."
    assert not driver.find_element(By.ID, "to-fault").is_displayed(), "a fault button"
    assert not driver.find_element(By.ID, "fault").is_displayed(), "a fault shown"
    assert text_of(driver, "move-text") == "the starting arrangement"
    driver.save_screenshot(os.path.join(screenshots, "replay_opening.png"))

    browser.keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
    same_as_checker(browser, fixture, "three right arrows", 3)
    assert text_of(driver, "move-text") == "slice 3: location 1 to 2"
    browser.keys(Keys.ARROW_LEFT)
    same_as_checker(browser, fixture, "a left arrow", 2)
    browser.keys(Keys.END)
    same_as_checker(browser, fixture, "End", 10)
    assert text_of(driver, "move-text") == "slice 1: location 2 to 3"
    browser.keys(Keys.HOME)
    same_as_checker(browser, fixture, "Home", 0)

    # Space plays at the speed chosen (the fastest) until the last move.
    for _ in range(8):
        browser.keys(Keys.ARROW_UP)
    browser.keys(Keys.SPACE)
    root = driver.find_element(By.ID, "replay")
    for _ in range(100):
        if root.get_attribute("data-playing") == "false":
            break
        driver.implicitly_wait(0)
        driver.execute_script("return new Promise(r => setTimeout(r, 50))")
    same_as_checker(browser, fixture, "playing to the end", 10)


def check_refused(browser, fixture, screenshots):
    driver = browser.driver
    total = len(fixture.pairs) - 2  # the refused move and the empty piece after the last line
    browser.open(fixture)
    # It opens at the moment before the faulty move, which is shown where it would have gone.
    same_as_checker(browser, fixture, "opening at the fault", total)
    verdict = text_of(driver, "verdict")
    assert verdict == f"Move #{total + 1} (1-indexed) is invalid.", verdict
    explanation = text_of(driver, "explanation")
    word = "wrong answer "
    assert fixture.message.startswith(word), fixture.message
    said = fixture.message[len(word):]
    assert said == verdict + " " + explanation.replace("\n", " "), \
        f"the page explains {explanation!r}; the judge front end says {said!r}"
    fault_move = driver.find_element(By.ID, "fault-move")
    assert fault_move.get_attribute("data-move") == str(total + 1)
    assert f"{total + 1:,}" in fault_move.text, fault_move.text
    bearer = re.search(r"Slice (\d+) \(1-indexed\) at location (\d) would bear (\d+) against its"
                       r" strength of \d+ if slice (\d+) were put there", explanation)
    assert bearer, explanation
    bearer_slice, destination, load, moving = (int(g) for g in bearer.groups())
    ghost = driver.find_elements(By.CSS_SELECTOR, ".slice.ghost")
    assert len(ghost) == 1 and ghost[0].get_attribute("data-slice") == str(moving), "the ghost"
    column = driver.find_element(By.CSS_SELECTOR, f'.location[data-location="{destination}"]')
    assert column.find_elements(By.CSS_SELECTOR, ".slice")[0] == ghost[0], "ghost not on top"
    marked = driver.find_elements(By.CSS_SELECTOR, '.slice[data-overloaded="true"]')
    assert len(marked) == 1, "one slice marked"
    assert marked[0].get_attribute("data-slice") == str(bearer_slice)
    assert marked[0].get_attribute("data-would-bear") == str(load)
    assert "overloaded" in marked[0].get_attribute("class")
    driver.save_screenshot(os.path.join(screenshots, "replay_fault.png"))

    # The slider, clicked at a few places along its track.
    slider = driver.find_element(By.ID, "slider")
    width = slider.size["width"]
    seen = set()
    for share in (0.1, 0.37, 0.5, 0.83):
        ActionChains(driver).move_to_element_with_offset(
            slider, int(width * share) - width // 2, 0).click().perform()
        seen.add(same_as_checker(browser, fixture, f"slider at {share:.0%}"))
    assert len(seen) == 4 and all(0 < p < total for p in seen), f"slider went to {sorted(seen)}"

    # The jump box, on and around a checkpoint, and a number out of range.
    box = driver.find_element(By.ID, "jump-to")
    for target in (4095, 4096, 4097, 8193, 1):
        box.clear()
        box.send_keys(str(target), Keys.ENTER)
        same_as_checker(browser, fixture, f"jump box to {target}", target)
    browser.keys(Keys.ARROW_LEFT)  # the box keeps its own keys
    same_as_checker(browser, fixture, "left arrow in the jump box", 1)
    box.clear()
    box.send_keys(str(total + 5), Keys.ENTER)
    same_as_checker(browser, fixture, "jump box out of range", 1)
    note = text_of(driver, "jump-note")
    assert note == f"Give a move number from 0 to {total + 1:,}.", note

    # The move that the verdict names, typed in the box, is shown as the page opened on it.
    box.clear()
    box.send_keys(str(total + 1), Keys.ENTER)
    same_as_checker(browser, fixture, "jump box to the refused move", total)
    assert driver.find_elements(By.CSS_SELECTOR, ".slice.ghost"), "no ghost at the refused move"
    assert text_of(driver, "next-move") == f"next: move {total + 1:,}, the fault"
    assert box.get_attribute("value") == str(total + 1), box.get_attribute("value")
    assert text_of(driver, "jump-note") == "", "a note after a jump that worked"
    box.clear()
    box.send_keys("1", Keys.ENTER)
    assert text_of(driver, "next-move") == "", "the fault named away from it"

    # A note about a jump goes with whatever is done next.
    button = lambda name: lambda: driver.find_element(By.ID, name).click()
    for how, action in [
        ("the back button", button("back")),
        ("the play button", button("play")),
        ("the slider", lambda: ActionChains(driver).move_to_element(
            driver.find_element(By.ID, "slider")).click().perform()),
        ("a speed key", lambda: (button("status")(), browser.keys(Keys.ARROW_UP))),
        ("typing in the box", lambda: box.send_keys(Keys.BACK_SPACE)),
        ("the fault button", button("to-fault")),
    ]:
        driver.find_element(By.ID, "start").click()  # which also stops the playing
        box.clear()
        box.send_keys(str(total + 2), Keys.ENTER)
        assert text_of(driver, "jump-note"), f"no note on a move past the fault, before {how}"
        action()
        assert text_of(driver, "jump-note") == "", f"the note stays after {how}"
    driver.find_element(By.ID, "start").click()
    box.clear()
    box.send_keys("1", Keys.ENTER)
    same_as_checker(browser, fixture, "jump box after the notes", 1)

    driver.find_element(By.ID, "forward").click()
    same_as_checker(browser, fixture, "forward button", 2)
    browser.keys(Keys.ARROW_RIGHT)  # the focused button must not act on the key as well
    same_as_checker(browser, fixture, "right arrow on a focused button", 3)
    driver.find_element(By.ID, "to-fault").click()
    same_as_checker(browser, fixture, "fault button", total)
    assert driver.find_elements(By.CSS_SELECTOR, ".slice.ghost"), "the fault's ghost"


def check_out_of_order(browser, fixture, screenshots):
    driver = browser.driver
    browser.open(fixture)
    same_as_checker(browser, fixture, "opening at the end", 2)
    wanted = driver.find_element(By.CSS_SELECTOR, '.location[data-wanted="true"]')
    assert wanted.get_attribute("data-slices") == "1 2 3 4 5"
    explanation = text_of(driver, "explanation")
    said = fixture.message[len("wrong answer "):]
    assert said == text_of(driver, "verdict") + " " + explanation.replace("\n", " "), said
    browser.keys(Keys.HOME)
    assert not driver.find_elements(By.CSS_SELECTOR, '.location[data-wanted="true"]')


def check_bad_location(browser, fixture, screenshots):
    driver = browser.driver
    browser.open(fixture)
    same_as_checker(browser, fixture, "opening at the fault", 1)
    assert text_of(driver, "verdict") == "Invalid stack index at move 2 (1-indexed)."
    assert text_of(driver, "explanation").startswith(
        "The move reads 1 4; locations are numbered 1 to 3.\n")
    assert not driver.find_elements(By.CSS_SELECTOR, ".slice.ghost")
    # Move 2 of the verdict, typed in the box, is the fault, where the page opened.
    box = driver.find_element(By.ID, "jump-to")
    for target, position, next_move in ((0, 0, ""), (2, 1, "next: move 2, the fault"),
                                        (1, 1, "next: move 2, the fault")):
        box.clear()
        box.send_keys(str(target), Keys.ENTER)
        same_as_checker(browser, fixture, f"jump box to {target}", position)
        shown = text_of(driver, "next-move")
        assert shown == next_move, f"at {target}: {shown!r}"
        assert text_of(driver, "jump-note") == "", f"a note at {target}"
    box.clear()
    box.send_keys("3", Keys.ENTER)
    assert text_of(driver, "jump-note") == "Give a move number from 0 to 2."


def check_move_limit(browser, fixture, screenshots):
    """The longest file: its page opens at the 3,000,000th move and shows any other."""
    driver = browser.driver
    browser.open(fixture)
    same_as_checker(browser, fixture, "opening at the fault", 3_000_000)
    assert text_of(driver, "verdict") == "Number of moves must not exceed 3,000,000."
    box = driver.find_element(By.ID, "jump-to")
    for target in (2_999_999, 1_234_567, 4096 * 500):
        box.clear()
        box.send_keys(str(target), Keys.ENTER)
        same_as_checker(browser, fixture, f"jump box to {target}", target)
    driver.find_element(By.ID, "status").click()  # away from the box, which keeps its keys
    browser.keys(Keys.ARROW_RIGHT)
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
    driver = browser.driver
    try:
        for device, width, height, shot in VIEWPORTS:
            how = f"{fixture.name} at {width} x {height}"
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            browser.open(fixture)
            faults = driver.execute_script(LAYOUT_FAULTS)
            assert not faults, f"{how}: " + "; ".join(faults[:8])
            slabs = driver.execute_script(SLABS)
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
                full = driver.execute_script(
                    "return Math.ceil(document.body.getBoundingClientRect().height)")
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": full, "deviceScaleFactor": 1,
                    "mobile": False})
                driver.save_screenshot(
                    os.path.join(screenshots, f"replay_{fixture.name}_{width}.png"))
    finally:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_names(browser, folder, replay, screenshots):
    """Names in UTF-8 shown as they are written, and only ever as text."""
    driver = browser.driver
    instance = "Größe-вход-測試.txt"
    moves = "<b>ходы</b> & 'x'.txt"
    write(folder, instance, FIVE)
    write(folder, moves, SOLVED)
    page = os.path.join(folder, "names.html")
    result = run([replay, instance, moves, "-o", page], folder)
    assert result.returncode == 0, result.stderr
    driver.get("file://" + page)
    files = driver.find_element(By.ID, "files")
    shown = driver.execute_script("return arguments[0].textContent", files)
    assert shown == f"{instance} \u00b7 {moves}", f"the names shown as {shown!r}"
    assert not files.find_elements(By.CSS_SELECTOR, "*"), "a name became markup"
    assert driver.title == f"tarvolt replay: {moves}", f"the title {driver.title!r}"


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    replay, checker, screenshots = (os.path.abspath(path) for path in sys.argv[1:])
    why = browsers.Chromium.missing()
    if why:
        print(f"skipped: {why}")
        return browsers.SKIPPED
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
        browser = Browser(os.path.join(folder, "profile"))
        try:
            def on_page(check, name):
                def run(_):
                    check(browser, made[name], screenshots)
                    errors = browser.errors()
                    assert not errors, f"console: {errors}"
                return run
            return run_checks([
                ("accepted: opens at move 0, keys and playing", on_page(check_accepted, "accepted")),
                ("refused: opens at the fault, slider, jump box, buttons",
                 on_page(check_refused, "refused")),
                ("out of order: the wanted arrangement beside the final one",
                 on_page(check_out_of_order, "out-of-order")),
                ("bad location: the fault without a slice to move",
                 on_page(check_bad_location, "bad-location")),
                ("3,000,001 moves: the page opens at the limit and jumps anywhere",
                 on_page(check_move_limit, "move-limit")),
                ("twenty slices from 360 px wide up: all in view, slabs by weight, nothing cut",
                 on_page(lambda b, f, s: check_layouts(b, f, s, twenty=True), "twenty")),
                ("a refused move from 360 px wide up: nothing cut off or overlapping",
                 on_page(lambda b, f, s: check_layouts(b, f, s, twenty=False), "refused")),
                ("the wanted arrangement from 360 px wide up: nothing cut off or overlapping",
                 on_page(lambda b, f, s: check_layouts(b, f, s, twenty=False), "out-of-order")),
                ("names in UTF-8 shown as written, and as text",
                 on_page(lambda b, _, s: check_names(b, folder, replay, s), "accepted")),
            ])
        finally:
            browser.close()


if __name__ == "__main__":
    sys.exit(main())

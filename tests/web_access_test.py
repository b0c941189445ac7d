#!/usr/bin/env python3
"""What a screen reader and a phone get from the checking page, in each browser engine that
tests/browsers.py drives (Chromium, Firefox, WebKit), one table of cases for all.

Usage: web_access_test.py PAGE SCREENSHOTS
PAGE is tarvolt.html. Each mode of the page is put on show (check mode at a refused move, with
the replay inside open at the fault; play mode part-way through a game; the replay itself) and,
at each window size of the table:

- axe-core (tests/browsers/node_modules/axe-core, injected into the page and into the replay's
  frame) finds nothing of impact "serious" or "critical"; what it finds of less is printed;
- at a phone's 390 x 844: nothing wider than the view, the three play locations side by side,
  every button, choice and field at least 44 x 44 CSS pixels (a slider at least 24 tall);
- a screenshot of the mode goes to SCREENSHOTS, as MODE_WIDTHxHEIGHT_ENGINE.png, from which
  the README's pictures are refreshed by hand.

An engine that cannot run here is skipped, saying why; exits 77 (skipped) when none can; so
does the test when axe-core is not installed (`npm ci` in tests/browsers), unless
TARVOLT_ALL_BROWSERS=1.
"""

import os
import sys
import tempfile

import browsers
from checks import write

# Five slices; the last move puts slice 5 onto slice 4 at location 3, which cannot bear it.
PUZZLE = b"5\n1 14\n2 13\n3 12\n4 9\n5 10\n"
MOVES = b"".join(f"{a} {b}\n".encode() for a, b in [
    (1, 2), (1, 3), (2, 3), (1, 2), (3, 1), (3, 2), (1, 2), (1, 3), (2, 3), (2, 1), (3, 1),
    (2, 3), (1, 2), (1, 3), (2, 3), (1, 3)])
# A few moves of a game, by keys: each pair is from and to.
GAME = ["1", "2", "1", "3", "2", "3", "1", "2"]

SIZES = [(390, 844), (1366, 768)]
PHONE = (390, 844)
LEAST_TARGET = 44
LEAST_SLIDER_HEIGHT = 24
# Only a bound on a page that hangs: the five slices are checked and drawn long before it.
BOUND = 60
SERIOUS = ("serious", "critical")

# axe-core's findings in this document, frames left to their own run: [id, impact, how many
# elements, the first element's selector].
AXE_RUN = """
return axe.run(document, {iframes: false, resultTypes: ['violations']}).then((found) =>
  found.violations.map((v) => [v.id, v.impact, v.nodes.length,
                               v.nodes.length ? v.nodes[0].target.join(' ') : '']));
"""

# On a phone: what is wider than the view, and every control smaller than a thumb. A control
# whose own box is hidden away (a file input under its label) counts by its label's box.
PHONE_FAULTS = """
const [least, sliderHeight] = arguments;
const faults = [];
const root = document.documentElement;
if (root.scrollWidth > root.clientWidth) {
  faults.push('the page scrolls sideways: ' + root.scrollWidth + ' px in ' + root.clientWidth);
}
const name = (el) => el.id ? '#' + el.id : el.tagName.toLowerCase() +
  (el.getAttribute('aria-label') ? '[aria-label="' + el.getAttribute('aria-label') + '"]' :
   el.dataset.location ? '[data-location="' + el.dataset.location + '"]' :
   el.classList.length ? '.' + el.classList[0] : '');
const shown = (el) => el.getClientRects().length > 0 &&
  getComputedStyle(el).visibility !== 'hidden';
const controls = document.querySelectorAll('button, select, textarea, input:not([type=hidden]),' +
  ' summary, a[href], [role=button], [tabindex]:not([tabindex="-1"])');
for (const el of controls) {
  if (!shown(el)) continue;
  let box = el.getBoundingClientRect();
  const label = el.labels && el.labels.length ? el.labels[0] : null;
  if (label && shown(label) && (box.width < least || box.height < least)) {
    const outer = label.getBoundingClientRect();
    if (outer.width >= box.width && outer.height >= box.height) box = outer;
  }
  const range = el.type === 'range';
  const tall = range ? sliderHeight : least;
  if (box.width + 0.01 < least || box.height + 0.01 < tall) {
    faults.push(name(el) + ' is ' + Math.round(box.width * 10) / 10 + ' x ' +
                Math.round(box.height * 10) / 10 + ' px');
  }
}
return faults;
"""

# The play locations: side by side, in order, none on top of another, all in the view.
SIDE_BY_SIDE = """
const boxes = Array.from(document.querySelectorAll('#play-area [data-location]'))
  .filter((el) => el.getClientRects().length > 0).map((el) => el.getBoundingClientRect());
const faults = [];
if (boxes.length !== 3) return [boxes.length + ' play locations shown'];
for (let i = 1; i < 3; i++) {
  const [a, b] = [boxes[i - 1], boxes[i]];
  if (b.left < a.right - 0.5) faults.push('location ' + (i + 1) + ' is not right of ' + i);
  if (Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) < Math.min(a.height, b.height) / 2) {
    faults.push('locations ' + i + ' and ' + (i + 1) + ' are not side by side');
  }
}
if (boxes[2].right > document.documentElement.clientWidth + 0.5) {
  faults.push('location 3 ends at ' + boxes[2].right + ' px');
}
return faults;
"""


class Modes:
    """The page put in each of its modes, in one engine."""

    def __init__(self, engine, page, folder):
        self.engine = engine
        self.page = page
        self.puzzle = os.path.join(folder, "puzzle.txt")
        self.moves = os.path.join(folder, "moves.txt")
        write(folder, "puzzle.txt", PUZZLE)
        write(folder, "moves.txt", MOVES)

    def check(self):
        """Check mode at the refused move, the replay inside open at the fault."""
        engine = self.engine
        engine.open(self.page)
        engine.choose("#puzzle-file", self.puzzle)
        engine.choose("#moves-file", self.moves)
        engine.wait_for('#verdict[data-state="done"]', "no verdict", bound=BOUND)
        engine.wait("return document.getElementById('replay').getClientRects().length > 0",
                    "the replay is not shown", bound=BOUND)
        engine.wait("return document.getElementById('replay').dataset.ready === 'true'",
                    "the replay did not start", frame="#replay", bound=BOUND)

    def play(self):
        """Play mode, part-way through a game, a first pick made."""
        engine = self.engine
        engine.open(self.page)
        engine.choose("#puzzle-file", self.puzzle)
        engine.click("#play")
        engine.wait("const first = document.querySelector('#play-area [data-location=\"1\"]');"
                    " return !!first && (first.dataset.slices || '').trim() !== ''",
                    "play mode did not start", bound=BOUND)
        for key in GAME:
            engine.key(key)
        engine.wait("return document.getElementById('play-status').dataset.moves === arguments[0]",
                    "the game's moves were not made", str(len(GAME) // 2), bound=BOUND)
        engine.key("1")


def axe_findings(engine, frame=None):
    engine.inject(browsers.AXE, frame=frame)
    return engine.js(AXE_RUN, frame=frame)


def serious(findings, where):
    return [f"{where}: {id_} ({impact}) on {count} element(s), as {first}"
            for id_, impact, count, first in findings if impact in SERIOUS]


def print_findings(engine, mode, size, findings):
    shown = ", ".join(f"{id_} ({impact}, {count})" for id_, impact, count, _ in findings)
    print(f"{engine.name}: axe-core, {mode} at {size[0]} x {size[1]}: "
          f"{len(findings)} rule(s) broken{': ' + shown if shown else ''}", flush=True)


def check_mode_case(modes, size, screenshots):
    engine = modes.engine
    modes.check()
    findings = axe_findings(engine)
    print_findings(engine, "check mode", size, findings)
    replay = axe_findings(engine, frame="#replay")
    print_findings(engine, "the replay", size, replay)
    problems = serious(findings, "check mode") + serious(replay, "the replay")
    if size == PHONE:
        problems += [f"check mode: {f}" for f in engine.js(PHONE_FAULTS, LEAST_TARGET,
                                                          LEAST_SLIDER_HEIGHT)]
        problems += [f"the replay: {f}" for f in engine.js(
            PHONE_FAULTS, LEAST_TARGET, LEAST_SLIDER_HEIGHT, frame="#replay")]
    engine.js("document.getElementById('verdict').scrollIntoView({block: 'start'})")
    engine.screenshot(os.path.join(screenshots, f"check_{size[0]}x{size[1]}_{engine.name}.png"))
    return problems


def play_mode_case(modes, size, screenshots):
    engine = modes.engine
    modes.play()
    findings = axe_findings(engine)
    print_findings(engine, "play mode", size, findings)
    problems = serious(findings, "play mode")
    if size == PHONE:
        problems += [f"play mode: {f}" for f in engine.js(PHONE_FAULTS, LEAST_TARGET,
                                                         LEAST_SLIDER_HEIGHT)]
        problems += [f"play mode: {f}" for f in engine.js(SIDE_BY_SIDE)]
    engine.js("document.getElementById('play-area').scrollIntoView({block: 'start'})")
    engine.screenshot(os.path.join(screenshots, f"play_{size[0]}x{size[1]}_{engine.name}.png"))
    return problems


CASES = [
    ("check mode and the replay: axe-core, and on a phone no sideways scroll and thumb-sized"
     " controls", check_mode_case),
    ("play mode: axe-core, and on a phone no sideways scroll, thumb-sized controls and the"
     " locations side by side", play_mode_case),
]


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    page, screenshots = (os.path.abspath(path) for path in sys.argv[1:])
    os.makedirs(screenshots, exist_ok=True)
    if not os.path.exists(browsers.AXE):
        why = f"{browsers.AXE} is missing: run `npm ci` in {browsers.NPM_FOLDER}"
        if browsers.all_required():
            print(f"FAIL: {why}")
            return 1
        print(f"skipped: {why}")
        return browsers.SKIPPED

    with tempfile.TemporaryDirectory() as scratch:
        def checks_in(engine_name, engine):
            results = []
            modes = Modes(engine, page, tempfile.mkdtemp(dir=scratch))
            for width, height in SIZES:
                for name, case in CASES:
                    try:
                        engine.resize(width, height)
                        problems = case(modes, (width, height), screenshots)
                    except (AssertionError, browsers.EngineError,
                            browsers.WebDriverException) as error:
                        problems = [str(error).strip()]
                    results.append((f"{engine_name} at {width} x {height}: {name}", problems))
            return results

        return browsers.report_each_engine(scratch, *SIZES[-1], checks_in)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Play mode of the browser page in headless Chromium, driven through chromedriver.

Usage: web_play_test.py PAGE CONSOLE SCREENSHOTS
PAGE is the page with play mode; CONSOLE is tarvolt-checker, the console program, which must
accept the moves file that the page downloads after a game, with the same number of moves, and
whose words for a faulty instance the page must give too. Screenshots of a game part-way and
solved go to SCREENSHOTS.

Exits 77 (skipped) when Python's selenium, chromium or chromedriver is missing.
"""

import os
import sys
import tempfile

import chromium
from checks import console_verdict, run_checks, write

WAIT = 20  # seconds at most for the page to get to a state; a hung page fails, a slow one not

try:
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
    from selenium.common.exceptions import TimeoutException
except ImportError:
    pass  # chromium.missing() says so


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


class Browser:
    def __init__(self, profile, downloads):
        self.driver = chromium.start(profile, "1100,900", logs=("browser",), prefs={
            "download.default_directory": downloads,
            "download.prompt_for_download": False,
        })
        self.downloads = downloads

    def until(self, condition, what):
        try:
            return WebDriverWait(self.driver, WAIT).until(lambda _: condition())
        except TimeoutException:
            raise AssertionError(what) from None

    def open(self, page):
        self.driver.get("file://" + page)
        self.until(lambda: self.driver.find_elements(By.ID, "play-status"), "no #play-status")

    def play_file(self, path):
        self.driver.find_element(By.ID, "puzzle-file").send_keys(path)
        self.driver.find_element(By.ID, "play").click()
        self.until(lambda: self.stacks()[0] or self.message(), "play mode did not start")

    def status(self):
        status = self.driver.find_element(By.ID, "play-status")
        return int(status.get_attribute("data-moves")), status.get_attribute("data-solved")

    def message(self):
        return self.driver.find_element(By.ID, "play-message").text

    def stacks(self):
        """The slices drawn at each location, top first, as the blocks and data-slices agree."""
        found = []
        for location in self.driver.find_elements(By.CSS_SELECTOR,
                                                  "#play-area .location[data-location]"):
            text = location.get_attribute("data-slices")
            listed = [int(s) for s in text.split()]
            drawn = [int(b.get_attribute("data-slice"))
                     for b in location.find_elements(By.CSS_SELECTOR, ".slice")]
            assert drawn == listed, f"blocks {drawn} against data-slices {text!r}"
            found.append(listed)
        assert len(found) == 3, f"{len(found)} locations drawn"
        return found

    def keys(self, *keys):
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def expect(self, how, moves, solved, stacks=None):
        assert self.status() == (moves, solved), f"{how}: status {self.status()}"
        if stacks is not None:
            assert self.stacks() == stacks, f"{how}: drawn {self.stacks()}, not {stacks}"

    def download(self):
        self.driver.find_element(By.ID, "download-moves").click()

        # Chromium writes a hidden or .crdownload file first and renames it when it is whole.
        def finished():
            names = os.listdir(self.downloads)
            whole = [n for n in names if not n.startswith(".") and not n.endswith(".crdownload")]
            return whole if whole and len(whole) == len(names) else None
        names = self.until(finished, "no moves file downloaded")
        assert len(names) == 1, f"downloaded {names}"
        path = os.path.join(self.downloads, names[0])
        with open(path, "rb") as f:
            content = f.read()
        os.remove(path)
        return names[0], content

    def errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] in ("SEVERE", "WARNING")]

    def close(self):
        self.driver.quit()


def check_solved(browser, page, console, folder, n, screenshots=None):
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
            browser.driver.save_screenshot(os.path.join(screenshots, "play_part_way.png"))
        browser.keys(str(target))
        browser.expect(f"after move {k}", k, "true" if k == len(moves) else "false")
    browser.expect("at the end", len(moves), "true", [[], [], list(range(1, n + 1))])
    if screenshots:
        browser.driver.save_screenshot(os.path.join(screenshots, "play_solved.png"))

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
    browser.chord(Keys.CONTROL, "z")
    browser.expect("Ctrl+Z", 0, "false", start)
    browser.chord(Keys.CONTROL, "y")
    browser.expect("Ctrl+Y", 1, "false", one_moved)
    browser.driver.find_element(By.ID, "undo").click()
    browser.expect("the undo button", 0, "false", start)
    browser.driver.find_element(By.ID, "redo").click()
    browser.expect("the redo button", 1, "false", one_moved)
    browser.keys("u", "1", "3")
    browser.expect("a new move after undo", 1, "false", [[2, 3, 4], [], [1]])
    browser.keys("r")
    browser.expect("r after a new move", 1, "false", [[2, 3, 4], [], [1]])
    assert browser.driver.find_element(By.ID, "redo").get_attribute("disabled"), "redo enabled"

    # Undone moves are not in the file: one move, which the console finds incomplete.
    _, content = browser.download()
    assert content == b"1 3\n", f"downloaded {content!r}"


def check_clicks_and_tab(browser, page, console, folder):
    """Clicking two locations moves; so does Enter on a location reached with Tab; a pasted
    puzzle plays like a chosen file."""
    browser.open(page)
    browser.driver.find_element(By.ID, "play").click()  # no file chosen: the paste box is there
    box = browser.driver.find_element(By.ID, "play-text")
    box.send_keys(instance(3).decode())
    browser.driver.find_element(By.ID, "play-pasted").click()
    browser.until(lambda: browser.stacks()[0], "the pasted puzzle did not start")
    browser.expect("pasted", 0, "false", [[1, 2, 3], [], []])
    browser.keys("1")  # the box has no focus now, so the key picks location 1...
    browser.expect("a key after the paste", 0, "false")
    browser.keys(Keys.ESCAPE)  # ...and Esc drops the pick

    locations = browser.driver.find_elements(By.CSS_SELECTOR, "#play-area .location")
    locations[0].click()
    locations[2].click()
    browser.expect("two clicks", 1, "false", [[2, 3], [], [1]])
    locations[0].click()
    browser.keys(Keys.TAB, Keys.ENTER)  # from location 1 to the next control, location 2
    browser.expect("a click, then Tab and Enter", 2, "false", [[3], [2], [1]])
    assert browser.driver.switch_to.active_element == locations[1], "Tab went elsewhere"

    # Typing in the box does not move.
    box.send_keys("12")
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
    browser.driver.find_element(By.ID, "play").click()
    browser.until(lambda: "Choose a puzzle file first" in browser.message(), "no request")
    for name, n in (("puzzle.txt", 3), ("other.txt", 4)):
        browser.driver.find_element(By.ID, "puzzle-file").send_keys(os.path.join(folder, name))
        browser.until(lambda: browser.stacks()[0] == list(range(1, n + 1)),
                      f"{name} chosen while playing did not start its game")
        browser.expect(f"on {name}", 0, "false")


def check_phone(browser, page, console, folder):
    """On a phone's 360 pixels, the locations stand one above the other and every slice shows
    its number, weight, strength and load whole, with numbers at the format's limits."""
    write(folder, "puzzle.txt", b"20\n" + b"1 100000000\n" * 18 + b"99999982 100000000\n"
          b"100000000 100000000\n")
    driver = browser.driver
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
    try:
        browser.open(page)
        browser.play_file(os.path.join(folder, "puzzle.txt"))
        browser.keys("1", "2")
        problems = driver.execute_script(PHONE_LAYOUT)
        driver.save_screenshot(os.path.join(SCREENSHOTS, "play_phone.png"))
        assert not problems, problems
    finally:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_one_mode_at_a_time(browser, page, console, folder):
    """Play hides what check mode said; choosing a moves file checks again and hides the game."""
    write(folder, "puzzle.txt", instance(3))
    write(folder, "moves.txt", "".join(f"{a} {b}\n" for a, b in standard_moves(3)).encode())
    browser.open(page)
    shown = browser.driver.find_element
    browser.driver.find_element(By.ID, "puzzle-file").send_keys(os.path.join(folder, "puzzle.txt"))
    browser.until(lambda: shown(By.ID, "note").text == "Choose a moves file too.",
                  "no note asking for the moves file")
    browser.driver.find_element(By.ID, "play").click()
    browser.until(lambda: shown(By.ID, "play-area").is_displayed(), "play mode did not start")
    assert not shown(By.ID, "note").is_displayed(), "the check's note shows in play mode"

    browser.driver.find_element(By.ID, "moves-file").send_keys(os.path.join(folder, "moves.txt"))
    browser.until(lambda: shown(By.ID, "verdict").get_attribute("data-state") == "done",
                  "no verdict after choosing the moves file")
    assert shown(By.ID, "verdict").is_displayed(), "the verdict is hidden"
    assert shown(By.ID, "verdict").text == \
        "You have moved the tarvolt in a valid way using 7 moves.", shown(By.ID, "verdict").text
    assert not shown(By.ID, "play-area").is_displayed(), "the game shows beside the check"


SCREENSHOTS = ""


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    global SCREENSHOTS
    page, console, screenshots = (os.path.abspath(path) for path in sys.argv[1:])
    SCREENSHOTS = screenshots
    why = chromium.missing()
    if why:
        print(f"skipped: {why}")
        return chromium.SKIPPED
    os.makedirs(screenshots, exist_ok=True)

    with tempfile.TemporaryDirectory() as scratch:
        downloads = os.path.join(scratch, "downloads")
        os.makedirs(downloads)
        browser = Browser(os.path.join(scratch, "profile"), downloads)
        try:
            def on_page(check, *arguments):
                def run(folder):
                    check(browser, page, console, folder, *arguments)
                    errors = browser.errors()
                    assert not errors, f"console: {errors}"
                return run
            return run_checks([
                ("3 slices: the standard moves by keys, solved, downloaded, accepted",
                 on_page(check_solved, 3)),
                ("4 slices: the standard moves by keys, solved, downloaded, accepted",
                 on_page(check_solved, 4, screenshots)),
                ("refused moves, undo and redo", on_page(check_refused_undo_redo)),
                ("clicks, Tab and Enter, a pasted puzzle", on_page(check_clicks_and_tab)),
                ("a faulty instance in the console's words", on_page(check_faulty_instance)),
                ("one mode at a time: play hides the check, a check hides the game",
                 on_page(check_one_mode_at_a_time)),
                ("a puzzle chosen while playing starts its game",
                 on_page(check_puzzle_after_play)),
                ("on a phone: the locations one above the other, every label whole",
                 on_page(check_phone)),
            ])
        finally:
            browser.close()


if __name__ == "__main__":
    sys.exit(main())

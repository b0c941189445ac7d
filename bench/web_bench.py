#!/usr/bin/env python3
"""How fast the checking page checks a 3,000,000-move file in Chromium, against the same check
natively in one process.

Usage: web_bench.py PAGE CORE_CHECK [RUNS]
PAGE is build/web/tarvolt.html and CORE_CHECK build/bench/bench/core_check. The two files are
those of bench/check_speed.sh: two slices that may stack either way, and twenty slices of which
the top one goes back and forth. The page is opened from disk in headless Chromium through
chromedriver (Debian's chromium, chromium-driver and python3-selenium), and its load timed from
navigation to the load event, then to the core compiled and instantiated. For each file:

- the core in the page: its WebAssembly instantiated once through the page's own shim, the files
  served from memory, tv_check called RUNS times (default 10); the best time of the call, and of
  its judging alone, which ends where the core reads the end of the moves file (after that it
  words the verdict and renders the replay page);
- the whole check that a user sees: both files chosen in the page's inputs, from the moves
  file's change event until the verdict shows, and until the replay page has loaded, a fresh
  page each time, the best of 3;
- CORE_CHECK's best times of the same work natively: the moves judged as checker_bench judges
  them, the judging with the recording the page keeps, and all that tv_check does.

The target is for the page's judging, the recording included, to take at most 3 times as long
as the native check of the moves alone, as checker_bench and the console do it, on both files;
the last line says whether it does. The exit status does not.
"""

import os
import subprocess
import sys
import tempfile
import time

# The browser is started as the tests start it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import chromium  # noqa: E402
from selenium.webdriver.common.by import By

TARGET = 3.0
MOVES = 3_000_000
LOADS = 5
PAGE_RUNS = 3
# Only a bound on a page that hangs: every check ends long before it.
CHECK_BOUND = 300


def write_files(folder):
    """The files of bench/check_speed.sh, byte for byte."""
    files = {
        "two.in": b"2\n1 1\n1 1\n",
        "two.out": b"1 2\n2 3\n3 1\n" + b"1 2\n2 1\n" * ((MOVES - 6) // 2) + b"1 2\n1 3\n2 3\n",
        "twenty.in": b"20\n" + b"5000000 100000000\n" * 20,
        "twenty.out": b"1 2\n" + b"2 1\n1 2\n" * ((MOVES - 1) // 2) + b"2 1\n",
    }
    for name, text in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text)
    return [(os.path.join(folder, a), os.path.join(folder, b))
            for a, b in (("two.in", "two.out"), ("twenty.in", "twenty.out"))]


def browser(profile):
    driver = chromium.start(profile, "1280,1000")
    driver.set_script_timeout(CHECK_BOUND)
    return driver


def open_page(driver, page):
    """Opens the page afresh; returns the milliseconds from navigation to its load event."""
    driver.get("about:blank")
    driver.get("file://" + page)
    return driver.execute_script(
        "return performance.getEntriesByType('navigation')[0].loadEventEnd")


# The first instantiation decodes and compiles the core, as the worker of each check does.
INSTANTIATE = """
    const done = arguments[0];
    const started = performance.now();
    TarvoltWasm.instantiate({}).then(() => done(performance.now() - started));
"""

# Marks when the moves file is chosen, before the page's own handler starts the check, and when
# the verdict shows and the replay page has loaded.
WATCH = """
    const verdict = document.getElementById('verdict');
    window.benchTimes = {};
    document.addEventListener('change', (event) => {
      if (event.target.id === 'moves-file') benchTimes.chosen = performance.now();
    }, true);
    new MutationObserver(() => {
      if (verdict.dataset.state === 'done' && !benchTimes.verdict) {
        benchTimes.verdict = performance.now();
      }
    }).observe(verdict, { attributes: true });
    document.getElementById('replay').addEventListener('load', () => {
      benchTimes.replay = performance.now();
    });
"""

# tv_check on the chosen files, served from memory, in one instance of the core; the judging
# ends at the first read that finds the end of the moves file.
IN_PAGE = """
    const [runs, done] = arguments;
    const INSTANCE_FD = 3;
    const MOVES_FD = 4;
    const instanceFile = document.getElementById('puzzle-file').files[0];
    const movesFile = document.getElementById('moves-file').files[0];
    Promise.all([instanceFile.arrayBuffer(), movesFile.arrayBuffer()]).then(([a, b]) => {
      const instanceBytes = new Uint8Array(a);
      const movesBytes = new Uint8Array(b);
      const readers = {};
      let movesEnd = 0;
      function serve(bytes, atEnd) {
        let at = 0;
        return (length) => {
          const part = bytes.subarray(at, at + length);
          at += part.length;
          if (part.length === 0 && atEnd) atEnd();
          return part;
        };
      }
      return TarvoltWasm.instantiate(readers).then((core) => {
        const [instanceName, instanceLength] = TarvoltWasm.writeString(core, instanceFile.name);
        const [movesName, movesLength] = TarvoltWasm.writeString(core, movesFile.name);
        const times = [];
        for (let i = 0; i < runs; i++) {
          readers[INSTANCE_FD] = serve(instanceBytes, null);
          movesEnd = 0;
          readers[MOVES_FD] = serve(movesBytes, () => { if (!movesEnd) movesEnd = performance.now(); });
          const started = performance.now();
          core.tv_check(INSTANCE_FD, MOVES_FD, instanceName, instanceLength, movesName,
                        movesLength);
          const ended = performance.now();
          times.push([ended - started, movesEnd ? movesEnd - started : null]);
        }
        done({ times: times, verdict: TarvoltWasm.readString(core, core.tv_verdict()),
               replay: TarvoltWasm.readString(core, core.tv_replay_page()).length });
      });
    }).catch((error) => done({ error: String(error) }));
"""


def native_times(core_check, instance, moves, runs):
    out = subprocess.run([core_check, instance, moves, str(runs)], check=True,
                         capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        key, _, value = line.partition(" ")
        found[key] = value if key == "verdict" else float(value)
    return found


def check_in_page(driver, page, instance, moves):
    """Chooses both files in a fresh page; returns the milliseconds until the verdict shows and
    until the replay page has loaded, and the verdict."""
    open_page(driver, page)
    driver.execute_script(WATCH)
    verdict = driver.find_element(By.ID, "verdict")
    driver.find_element(By.ID, "puzzle-file").send_keys(instance)
    driver.find_element(By.ID, "moves-file").send_keys(moves)
    deadline = time.monotonic() + CHECK_BOUND
    while True:
        times = driver.execute_script("return window.benchTimes")
        if "verdict" in times and "replay" in times:
            break
        if time.monotonic() > deadline:
            raise RuntimeError(f"no verdict after {CHECK_BOUND} s")
        time.sleep(0.01)
    return times["verdict"] - times["chosen"], times["replay"] - times["chosen"], verdict.text


def ms(value):
    return f"{value:8.1f} ms"


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    page = os.path.abspath(sys.argv[1])
    core_check = os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 10
    worst = None
    with tempfile.TemporaryDirectory() as folder:
        pairs = write_files(folder)
        driver = browser(os.path.join(folder, "profile"))
        try:
            size = os.path.getsize(page)
            print(f"page: {size:,} bytes ({size / 1e3:.0f} KB)")
            loads = []
            for _ in range(LOADS):
                loaded = open_page(driver, page)
                loads.append((loaded, driver.execute_async_script(INSTANTIATE)))
            loads.sort()
            print(f"load, best of {LOADS}: {loads[0][0]:.1f} ms from navigation to the load event"
                  f" (median {loads[LOADS // 2][0]:.1f} ms); the core decoded, compiled and"
                  f" instantiated {min(i for _, i in loads):.1f} ms later")

            for instance, moves in pairs:
                name = os.path.basename(instance)
                native = native_times(core_check, instance, moves, runs)
                shown = [check_in_page(driver, page, instance, moves) for _ in range(PAGE_RUNS)]
                for _, _, text in shown:
                    if text != native["verdict"]:
                        raise RuntimeError(f"verdicts differ: '{text}' and '{native['verdict']}'")
                result = driver.execute_async_script(IN_PAGE, runs)
                if "error" in result:
                    raise RuntimeError(result["error"])
                if result["verdict"] != native["verdict"]:
                    raise RuntimeError(f"verdicts differ: '{result['verdict']}'"
                                       f" and '{native['verdict']}'")
                call = min(t for t, _ in result["times"])
                judge = min(j for _, j in result["times"])
                ratio = judge / native["check"]
                print(f"{name}, {MOVES:,} moves ({native['verdict']}):")
                print(f"  in the page, best of {runs} in one instance of the core:")
                print(f"    judging                  {ms(judge)}   {ratio:.2f}x the native check,"
                      f" {judge / native['judge']:.2f}x the native judging with the recording")
                print(f"    the whole call           {ms(call)}   {call / native['page']:.2f}x"
                      f" native (words and a {result['replay'] / 1e6:.1f} MB replay page:"
                      f" {call - judge:.1f} ms)")
                print(f"  the page's check, best of {PAGE_RUNS}, from choosing the moves file:")
                verdict_shown = min(v for v, _, _ in shown)
                print(f"    until the verdict shows  {ms(verdict_shown)}"
                      f"   {verdict_shown / native['page']:.2f}x the native whole call")
                print(f"    until the replay loads   {ms(min(r for _, r, _ in shown))}")
                print(f"  natively, in one process, best of {runs}:")
                print(f"    the check                {ms(native['check'])}   (the moves alone)")
                print(f"    judging                  {ms(native['judge'])}   (with the recording)")
                print(f"    the whole call           {ms(native['page'])}")
                if worst is None or ratio > worst[0]:
                    worst = (ratio, name)
        finally:
            driver.quit()
    if worst[0] <= TARGET:
        print(f"Target met: the page's judging takes at most {TARGET:g}x the native check on both"
              f" files ({worst[0]:.2f}x at most, on {worst[1]}).")
    else:
        print(f"Target missed: the page's judging takes {worst[0]:.2f}x the native check on"
              f" {worst[1]}, over the {TARGET:g}x allowed.")
    return 0


if __name__ == "__main__":
    sys.exit(main())

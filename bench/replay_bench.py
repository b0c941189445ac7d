#!/usr/bin/env python3
"""How large the replay page of the longest moves file is, and how fast Chromium opens it and
shows any move.

Usage: replay_bench.py REPLAY [MOVES]
Makes a puzzle of 20 slices that bear anything and MOVES (default 3,000,000) random moves for
it, writes the page with REPLAY and opens it in headless Chromium through chromedriver (Debian's
chromium, chromium-driver and python3-selenium). Prints the page's size, the time from the
start of loading until the page is ready to use, and the time to show a move picked at random,
the farthest from a checkpoint included, both until its script is done and until the next frame.
"""

import os
import random
import sys
import tempfile
import time

# The browser is started as the tests start it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import browsers  # noqa: E402
from checks import expect_run, run  # noqa: E402

SLICES = 20
INTERVAL = 4096  # the program's checkpoint interval
JUMPS = 30


def moves_for(count, seed=1):
    rng = random.Random(seed)
    heights = [SLICES, 0, 0]
    lines = []
    for _ in range(count):
        source = rng.choice([a for a in range(3) if heights[a]])
        destination = rng.choice([b for b in range(3) if b != source])
        heights[source] -= 1
        heights[destination] += 1
        lines.append(f"{source + 1} {destination + 1}\n")
    return "".join(lines).encode()


def browser(profile):
    return browsers.start_chromium(profile)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    replay = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 3_000_000
    with tempfile.TemporaryDirectory() as folder:
        instance = os.path.join(folder, "puzzle.txt")
        moves = os.path.join(folder, "moves.txt")
        page = os.path.join(folder, "replay.html")
        with open(instance, "w") as f:
            f.write(f"{SLICES}\n" + "1 100000000\n" * SLICES)
        with open(moves, "wb") as f:
            f.write(moves_for(count))
        started = time.monotonic()
        expect_run(run([replay, instance, moves, "-o", page], timeout=600, stdout=None,
                       stderr=None), 0, what="tarvolt-replay")
        writing = time.monotonic() - started
        size = os.path.getsize(page)
        print(f"moves: {count:,} ({os.path.getsize(moves) / 1e6:.1f} MB of text)")
        print(f"page: {size:,} bytes ({size / 1e6:.2f} MB), written in {writing:.2f} s")

        driver = browser(os.path.join(folder, "profile"))
        try:
            opened = []
            for _ in range(3):
                started = time.monotonic()
                driver.get("file://" + page)
                returned = time.monotonic() - started
                ready = driver.execute_script(
                    "return performance.getEntriesByName('tarvolt-replay-ready')[0].startTime")
                opened.append((ready, returned * 1000))
            for ready, returned in opened:
                print(f"open: ready {ready:.0f} ms after navigation began"
                      f" (load event seen by the driver after {returned:.0f} ms)")

            rng = random.Random(2)
            total = driver.execute_script("return window.tarvoltReplay.total")
            targets = [rng.randrange(total + 1) for _ in range(JUMPS)]
            targets += [total, 0, (total // INTERVAL - 1) * INTERVAL + 1]  # the longest replay
            script_times = []
            frame_times = []
            for target in targets:
                script_ms, frame_ms = driver.execute_async_script("""
                    const [target, done] = arguments;
                    const started = performance.now();
                    window.tarvoltReplay.go(target);
                    document.body.getBoundingClientRect();
                    const script = performance.now() - started;
                    requestAnimationFrame(() => requestAnimationFrame(
                        () => done([script, performance.now() - started])));
                """, target)
                shown = int(driver.find_element("id", "replay").get_attribute("data-position"))
                assert shown == target, (shown, target)
                script_times.append(script_ms)
                frame_times.append(frame_ms)
            print(f"jump to any move ({len(targets)} jumps): script and layout"
                  f" median {sorted(script_times)[len(targets) // 2]:.1f} ms,"
                  f" max {max(script_times):.1f} ms; until the next frame"
                  f" median {sorted(frame_times)[len(targets) // 2]:.1f} ms,"
                  f" max {max(frame_times):.1f} ms")
        finally:
            driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())

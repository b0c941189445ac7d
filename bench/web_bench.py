#!/usr/bin/env python3
"""How fast the checking page checks a 3,000,000-move file in each browser engine (Chromium,
Firefox, WebKit, as tests/browsers.py drives them for the tests), against the same check
natively in one process.

Usage: web_bench.py PAGE CORE_CHECK [RUNS]
PAGE is build/web/tarvolt.html and CORE_CHECK build/bench/bench/core_check. The two files are
those of bench/check_speed.sh: two slices that may stack either way, and twenty slices of which
the top one goes back and forth. In each engine that can run here (TARVOLT_BROWSERS names
fewer), the page is opened from disk and its load timed from navigation to the load event, then
to the core compiled and instantiated. For each file:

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
as the native check of the moves alone, as checker_bench and the console do it, on both files,
in every engine; the last lines give a table of the engines and say whether it does. The exit
status does not.
"""

import json
import os
import sys
import tempfile

# The browsers are started as the tests start them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import browsers  # noqa: E402
from checks import run  # noqa: E402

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


def open_page(engine, page):
    """Opens the page afresh; returns the milliseconds from navigation to its load event."""
    engine.open(page)
    return engine.wait("const n = performance.getEntriesByType('navigation')[0];"
                       " return n && n.loadEventEnd > 0 ? n.loadEventEnd : null",
                       "the page did not load")


def in_page(engine, source, *args):
    """Runs `source`, the body of an async function of `args`, as a script of the page's own,
    where the page's TarvoltWasm is (WebKitWebDriver runs its scripts in a world of their own),
    and returns what it resolves to, through the document."""
    engine.js("""
        delete document.documentElement.dataset.benchResult;
        const script = document.createElement('script');
        script.textContent = '(async function () {' + arguments[0] + '\\n}).apply(null, ' +
          JSON.stringify(arguments[1]) + ').then((value) => { ' +
          'document.documentElement.dataset.benchResult = JSON.stringify({value: value}); }, ' +
          '(error) => { document.documentElement.dataset.benchResult = ' +
          'JSON.stringify({error: String(error)}); });';
        document.head.append(script);
        script.remove();""", source, list(args))
    answer = engine.wait("return document.documentElement.dataset.benchResult || null",
                         "the script in the page did not end", bound=CHECK_BOUND)
    answer = json.loads(answer)
    if "error" in answer:
        raise RuntimeError(f"{engine.name}: {answer['error']}")
    return answer.get("value")


# The first instantiation decodes and compiles the core, as the worker of each check does.
INSTANTIATE = """
    const started = performance.now();
    await TarvoltWasm.instantiate({});
    return performance.now() - started;
"""

# Marks, in the document, when the moves file is chosen, before the page's own handler starts the
# check, and when that check's verdict shows and the replay page has loaded.
WATCH = """
    const verdict = document.getElementById('verdict');
    const times = {};
    const keep = () => { document.documentElement.dataset.bench = JSON.stringify(times); };
    let counted = null;
    document.addEventListener('change', (event) => {
      if (event.target.id === 'moves-file') {
        times.chosen = performance.now();
        counted = Number(verdict.dataset.check);
        keep();
      }
    }, true);
    new MutationObserver(() => {
      if (counted !== null && Number(verdict.dataset.check) > counted &&
          verdict.dataset.state === 'done' && !times.verdict) {
        times.verdict = performance.now();
        keep();
      }
    }).observe(verdict, { attributes: true });
    document.getElementById('replay').addEventListener('load', () => {
      if (times.verdict && !times.replay) {
        times.replay = performance.now();
        keep();
      }
    });
    keep();
"""

# tv_check on the files, served from memory, in one instance of the core; the judging ends at
# the first read that finds the end of the moves file. The bytes come in as the page would read
# them, from the inputs.
IN_PAGE = """
    const runs = arguments[0];
    const INSTANCE_FD = 3;
    const MOVES_FD = 4;
    const [instanceBytes, movesBytes] = (await Promise.all(
        [window.benchFiles[0].arrayBuffer(), window.benchFiles[1].arrayBuffer()]))
        .map((buffer) => new Uint8Array(buffer));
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
    const core = await TarvoltWasm.instantiate(readers);
    const [instanceName, instanceLength] = TarvoltWasm.writeString(core, window.benchFiles[0].name);
    const [movesName, movesLength] = TarvoltWasm.writeString(core, window.benchFiles[1].name);
    const times = [];
    for (let i = 0; i < runs; i++) {
      readers[INSTANCE_FD] = serve(instanceBytes, null);
      movesEnd = 0;
      readers[MOVES_FD] = serve(movesBytes, () => { if (!movesEnd) movesEnd = performance.now(); });
      const started = performance.now();
      core.tv_check(INSTANCE_FD, MOVES_FD, instanceName, instanceLength, movesName, movesLength);
      const ended = performance.now();
      times.push([ended - started, movesEnd ? movesEnd - started : null]);
    }
    return { times: times, verdict: TarvoltWasm.readString(core, core.tv_verdict()),
             replay: TarvoltWasm.readString(core, core.tv_replay_page()).length };
"""

# The files, kept by the page's own script as the inputs get them: the page may empty an input
# once it has read it.
KEEP_FILES = """
    window.benchFiles = [null, null];
    ['puzzle-file', 'moves-file'].forEach((id, at) => {
      document.getElementById(id).addEventListener('change', (event) => {
        if (event.target.files[0]) window.benchFiles[at] = event.target.files[0];
      }, true);
    });
"""


def native_times(core_check, instance, moves, runs):
    result = run([core_check, instance, moves, str(runs)], timeout=CHECK_BOUND)
    if result.returncode != 0:
        raise RuntimeError(f"{core_check}: exit status {result.returncode}")
    found = {}
    for line in result.stdout.decode().splitlines():
        key, _, value = line.partition(" ")
        found[key] = value if key == "verdict" else float(value)
    return found


def check_in_page(engine, page, instance, moves, keep_files=False):
    """Chooses both files in a fresh page; returns the milliseconds until the verdict shows and
    until the replay page has loaded, and the verdict."""
    open_page(engine, page)
    engine.js(WATCH)
    if keep_files:
        in_page(engine, KEEP_FILES)
    engine.choose("#puzzle-file", instance)
    engine.choose("#moves-file", moves)
    times = json.loads(engine.wait(
        "const t = document.documentElement.dataset.bench;"
        " return t && JSON.parse(t).replay ? t : null", "no verdict and replay",
        bound=CHECK_BOUND))
    return (times["verdict"] - times["chosen"], times["replay"] - times["chosen"],
            engine.text("#verdict"))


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
    summary = []
    with tempfile.TemporaryDirectory() as folder:
        pairs = write_files(folder)
        size = os.path.getsize(page)
        print(f"page: {size:,} bytes ({size / 1e3:.0f} KB)")
        native = {instance: native_times(core_check, instance, moves, runs)
                  for instance, moves in pairs}
        for engine_name, engine in browsers.each_engine(folder, 1280, 1000):
            if engine is None:
                continue
            loads = []
            for _ in range(LOADS):
                loaded = open_page(engine, page)
                loads.append((loaded, in_page(engine, INSTANTIATE)))
            loads.sort()
            print(f"{engine_name}: load, best of {LOADS}: {loads[0][0]:.1f} ms from navigation to"
                  f" the load event (median {loads[LOADS // 2][0]:.1f} ms); the core decoded,"
                  f" compiled and instantiated {min(i for _, i in loads):.1f} ms later")

            for instance, moves in pairs:
                name = os.path.basename(instance)
                mine = native[instance]
                shown = [check_in_page(engine, page, instance, moves) for _ in range(PAGE_RUNS)]
                for _, _, text in shown:
                    if text != mine["verdict"]:
                        raise RuntimeError(f"{engine_name}: verdicts differ: '{text}' and"
                                           f" '{mine['verdict']}'")
                check_in_page(engine, page, instance, moves, keep_files=True)
                result = in_page(engine, IN_PAGE, runs)
                if result["verdict"] != mine["verdict"]:
                    raise RuntimeError(f"{engine_name}: verdicts differ: '{result['verdict']}'"
                                       f" and '{mine['verdict']}'")
                call = min(t for t, _ in result["times"])
                judge = min(j for _, j in result["times"])
                ratio = judge / mine["check"]
                verdict_shown = min(v for v, _, _ in shown)
                replay_loaded = min(r for _, r, _ in shown)
                print(f"{engine_name}: {name}, {MOVES:,} moves ({mine['verdict']}):")
                print(f"  in the page, best of {runs} in one instance of the core:")
                print(f"    judging                  {ms(judge)}   {ratio:.2f}x the native check,"
                      f" {judge / mine['judge']:.2f}x the native judging with the recording")
                print(f"    the whole call           {ms(call)}   {call / mine['page']:.2f}x"
                      f" native (words and a {result['replay'] / 1e6:.1f} MB replay page:"
                      f" {call - judge:.1f} ms)")
                print(f"  the page's check, best of {PAGE_RUNS}, from choosing the moves file:")
                print(f"    until the verdict shows  {ms(verdict_shown)}"
                      f"   {verdict_shown / mine['page']:.2f}x the native whole call")
                print(f"    until the replay loads   {ms(replay_loaded)}")
                print(f"  natively, in one process, best of {runs}:")
                print(f"    the check                {ms(mine['check'])}   (the moves alone)")
                print(f"    judging                  {ms(mine['judge'])}   (with the recording)")
                print(f"    the whole call           {ms(mine['page'])}", flush=True)
                summary.append((engine_name, name, verdict_shown, replay_loaded, judge, ratio))
                if worst is None or ratio > worst[0]:
                    worst = (ratio, f"{name} in {engine_name}")
    if worst is None:
        print("No browser engine could run here.")
        return 0
    print(f"{'engine':<10} {'file':<11} {'to verdict':>12} {'to replay':>12} {'judging':>12}"
          f" {'x native':>9}")
    for engine_name, name, verdict_shown, replay_loaded, judge, ratio in summary:
        print(f"{engine_name:<10} {name:<11} {ms(verdict_shown):>12} {ms(replay_loaded):>12}"
              f" {ms(judge):>12} {ratio:>8.2f}x")
    if worst[0] <= TARGET:
        print(f"Target met: the page's judging takes at most {TARGET:g}x the native check on both"
              f" files ({worst[0]:.2f}x at most, on {worst[1]}).")
    else:
        print(f"Target missed: the page's judging takes {worst[0]:.2f}x the native check on"
              f" {worst[1]}, over the {TARGET:g}x allowed.")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The three engines that the page's tests and benchmark drive, behind one small interface, so
that one table of cases runs in each: Chromium through chromedriver and Debian's selenium,
Firefox ESR through puppeteer-core over WebDriver BiDi (tests/browsers/firefox_bridge.mjs, from
`npm ci` in tests/browsers), and WebKitGTK's MiniBrowser through WebKitWebDriver under an Xvfb
of its own. None is ever downloaded: each is Debian's.

Scripts run in the page are the body of a function: its arguments are `arguments`, what it
returns (or the promise it returns resolves to) comes back as JSON.

TARVOLT_BROWSERS="chromium firefox" runs only those; with TARVOLT_ALL_BROWSERS=1 (as CI sets
it) an engine that cannot start fails the test instead of being skipped.
"""

import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from checks import SKIPPED, report

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service as ChromeService
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.common.exceptions import WebDriverException
except ImportError:
    webdriver = None

    class WebDriverException(Exception):
        """What selenium would raise, where there is no selenium."""

ENGINES = ("chromium", "firefox", "webkit")
HERE = os.path.dirname(os.path.abspath(__file__))
NPM_FOLDER = os.path.join(HERE, "browsers")
AXE = os.path.join(NPM_FOLDER, "node_modules", "axe-core", "axe.min.js")
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
FIREFOX = "/usr/bin/firefox-esr"
NODE = shutil.which("node") or "/usr/bin/node"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
XVFB = shutil.which("Xvfb") or "/usr/bin/Xvfb"
# Only bounds on a browser that hangs: every step ends long before them.
STEP_BOUND = 300
SESSION_BOUND = 3600
POLL = 0.02
PHONE = 600  # CSS pixels: a viewport narrower is a phone's

# Key names as the page sees them in KeyboardEvent.key (and puppeteer names them), and
# selenium's codes for them.
SELENIUM_KEYS = {} if webdriver is None else {
    "Escape": Keys.ESCAPE, "Enter": Keys.ENTER, "Tab": Keys.TAB, "Space": Keys.SPACE,
    "Backspace": Keys.BACK_SPACE, "ArrowLeft": Keys.ARROW_LEFT, "ArrowRight": Keys.ARROW_RIGHT,
    "ArrowUp": Keys.ARROW_UP, "ArrowDown": Keys.ARROW_DOWN, "Home": Keys.HOME, "End": Keys.END,
    "Control": Keys.CONTROL, "Shift": Keys.SHIFT,
}

# WebKitGTK's MiniBrowser keeps its window at least as wide as its toolbar, 447 px; this style
# sheet, in the HOME it runs with, shrinks the toolbar so that a phone's 390 px fit.
GTK_CSS = """\
headerbar, toolbar, .toolbar, toolbar * { min-width: 0; min-height: 0; padding: 0; margin: 0; }
entry { min-width: 0; }
button { min-width: 0; padding: 0; }
"""

# What a script run through selenium is wrapped in: its promise awaited, its error returned.
ASYNC_WRAPPER = """
const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, -1);
Promise.resolve().then(() => (function () { %s
}).apply(null, args)).then(
    (value) => done({value: value === undefined ? null : value}),
    (error) => done({error: String(error && error.stack || error)}));
"""


class EngineError(Exception):
    """An engine that did not start, or a step it could not take."""


class Engine:
    """One browser, one tab. Subclasses give the primitives; the waits are built on them."""

    name = ""

    def url(self, path):
        return "file://" + os.path.abspath(path)

    def wait(self, script, what, *args, frame=None, bound=STEP_BOUND):
        """Runs `script` until it returns something true, and returns that; fails the check
        with `what` after `bound` seconds."""
        deadline = time.monotonic() + bound
        while True:
            value = self.js(script, *args, frame=frame)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name}: {what} (after {bound} s, still {value!r})")
            time.sleep(POLL)

    def wait_for(self, selector, what=None, frame=None, bound=STEP_BOUND):
        """Waits for an element that matches the CSS `selector` (attributes included)."""
        self.wait("return document.querySelector(arguments[0]) !== null",
                  what or f"nothing matches {selector}", selector, frame=frame, bound=bound)

    def text(self, selector, frame=None):
        """What the element shows, as innerText gives it, trimmed; "" when it is hidden."""
        return self.js("const e = document.querySelector(arguments[0]);"
                       "return !e ? null : e.getClientRects().length ? e.innerText.trim() : ''",
                       selector, frame=frame)

    def attribute(self, selector, name, frame=None):
        return self.js("const e = document.querySelector(arguments[0]);"
                       "return e ? e.getAttribute(arguments[1]) : null", selector, name,
                       frame=frame)

    def shown(self, selector, frame=None):
        """Whether the element takes up room on the page."""
        return self.js("const e = document.querySelector(arguments[0]);"
                       "return !!e && e.getClientRects().length > 0", selector, frame=frame)

    def inject(self, path, frame=None):
        """Runs the script file at `path` in the page (or in `frame`) as a classic script."""
        with open(path, encoding="utf-8") as f:
            source = f.read()
        # As a function body a UMD bundle sees no module system and sets itself on window.
        self.js(source + "\n;return null;", frame=frame)

    def resize(self, width, height):
        """Makes the page's viewport `width` x `height` CSS pixels."""
        raise NotImplementedError

    def viewport(self):
        return self.js("return [document.documentElement.clientWidth, window.innerWidth,"
                       " window.innerHeight]")


class SeleniumEngine(Engine):
    driver = None

    def open(self, path):
        self.driver.get("about:blank")
        self.flush()
        self.driver.get(self.url(path))

    def flush(self):
        pass

    def element(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def choose(self, selector, path):
        self.element(selector).send_keys(os.path.abspath(path))

    def click(self, selector, at=None):
        target = self.element(selector)
        if at is None:
            target.click()
            return
        size = target.size
        # Selenium's offsets are from the element's centre.
        ActionChains(self.driver).move_to_element_with_offset(
            target, int(size["width"] * (at[0] - 0.5)),
            int(size["height"] * (at[1] - 0.5))).click().perform()

    def type(self, selector, text):
        # WebKitWebDriver drops a line end sent as a character; as the key it is typed.
        self.element(selector).send_keys(text.replace("\n", Keys.ENTER))

    def key(self, key, modifier=None):
        code = SELENIUM_KEYS.get(key, key)
        chain = ActionChains(self.driver)
        if modifier:
            chain.key_down(SELENIUM_KEYS[modifier]).send_keys(code).key_up(SELENIUM_KEYS[modifier])
        else:
            chain.send_keys(code)
        chain.perform()

    def js(self, script, *args, frame=None):
        if frame:
            self.driver.switch_to.frame(self.element(frame))
        try:
            answer = self.driver.execute_async_script(ASYNC_WRAPPER % script, *args)
        finally:
            if frame:
                self.driver.switch_to.default_content()
        if "error" in answer:
            raise EngineError(f"{self.name}: the script failed: {answer['error']}")
        return answer["value"]

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    def close(self):
        self.driver.quit()


class Chromium(SeleniumEngine):
    """Headless Chromium, with no network of its own and without its sandbox only as root."""

    name = "chromium"

    @staticmethod
    def missing():
        if webdriver is None:
            return f"{sys.executable} cannot import selenium (Debian: python3-selenium)"
        for tool, package in ((CHROMIUM, "chromium"), (CHROMEDRIVER, "chromium-driver")):
            if not os.access(tool, os.X_OK):
                return f"{tool} is missing (Debian: {package})"
        return None

    def __init__(self, scratch, width=1280, height=1000):
        self.downloads = os.path.join(scratch, "downloads")
        os.makedirs(self.downloads, exist_ok=True)
        self.driver = start_chromium(os.path.join(scratch, "profile"), f"{width},{height}",
                                     logs=("browser", "performance"), prefs={
                                         "download.default_directory": self.downloads,
                                         "download.prompt_for_download": False})
        self.driver.set_script_timeout(STEP_BOUND)
        self.version = self.driver.capabilities.get("browserVersion", "")
        self.resize(width, height)

    def resize(self, width, height):
        # A phone's width as a phone has it, with scrollbars that take no room, as the other
        # engines' have.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < PHONE})

    def flush(self):
        self.driver.get_log("performance")  # what the browser asked for on its own

    def errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] in ("SEVERE", "WARNING")]

    def requests(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def download(self, selector):
        return downloaded(self, selector, self.downloads,
                          lambda name: name.endswith(".crdownload"))


class WebKit(SeleniumEngine):
    """WebKitGTK's MiniBrowser, with its default settings, in an Xvfb started for it."""

    name = "webkit"

    @staticmethod
    def missing():
        if webdriver is None:
            return f"{sys.executable} cannot import selenium (Debian: python3-selenium)"
        for tool, package in ((WEBKIT_DRIVER, "webkit2gtk-driver"),
                              (MINIBROWSER, "webkit2gtk-driver"), (XVFB, "xvfb")):
            if not os.access(tool, os.X_OK):
                return f"{tool} is missing (Debian: {package})"
        return None

    def __init__(self, scratch, width=1280, height=1000):
        self.display = Xvfb()
        home = os.path.join(scratch, "home")
        os.makedirs(os.path.join(home, ".config", "gtk-3.0"), exist_ok=True)
        with open(os.path.join(home, ".config", "gtk-3.0", "gtk.css"), "w") as f:
            f.write(GTK_CSS)
        # It saves a download in HOME itself, without asking.
        self.downloads = home
        options = webdriver.WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        # The driver, and the browser it starts, take their environment from this process.
        saved = {name: os.environ.get(name) for name in ("HOME", "DISPLAY")}
        os.environ.update(HOME=home, DISPLAY=self.display.name)
        try:
            self.driver = webdriver.WebKitGTK(executable_path=WEBKIT_DRIVER, options=options)
        except Exception:
            self.display.close()
            raise
        finally:
            for name, value in saved.items():
                if value is None:
                    os.environ.pop(name, None)
                else:
                    os.environ[name] = value
        self.driver.set_script_timeout(STEP_BOUND)
        self.version = self.driver.capabilities.get("browserVersion", "")
        self.resize(width, height)

    def resize(self, width, height):
        # The window is the viewport and the browser's own bars: size it, see what the bars
        # take, and size it again.
        self.driver.set_window_size(width, height)
        for _ in range(3):
            _, inner_width, inner_height = self.viewport()
            if (inner_width, inner_height) == (width, height):
                return
            size = self.driver.get_window_size()
            self.driver.set_window_size(size["width"] + width - inner_width,
                                        size["height"] + height - inner_height)
        _, inner_width, inner_height = self.viewport()
        if (inner_width, inner_height) != (width, height):
            raise EngineError(f"webkit: a viewport of {inner_width} x {inner_height} px, not"
                              f" {width} x {height}")

    def errors(self):
        return None  # WebKitWebDriver keeps no log of the page's console

    def requests(self):
        return None

    def download(self, selector):
        return downloaded(self, selector, self.downloads, lambda name: name.endswith(".wkdownload"))

    def close(self):
        try:
            super().close()
        finally:
            self.display.close()


class Firefox(Engine):
    """Firefox ESR, headless, through the Node bridge's puppeteer-core."""

    name = "firefox"
    BRIDGE = os.path.join(NPM_FOLDER, "firefox_bridge.mjs")

    @staticmethod
    def missing():
        if not os.access(FIREFOX, os.X_OK):
            return f"{FIREFOX} is missing (Debian: firefox-esr)"
        if not os.access(NODE, os.X_OK):
            return "node is missing (Debian: nodejs, npm)"
        if not os.path.isdir(os.path.join(NPM_FOLDER, "node_modules", "puppeteer-core")):
            return (f"puppeteer-core is not installed: run `PUPPETEER_SKIP_DOWNLOAD=1 npm ci` in"
                    f" {NPM_FOLDER}")
        return None

    def __init__(self, scratch, width=1280, height=1000):
        self.downloads = os.path.join(scratch, "downloads")
        os.makedirs(self.downloads, exist_ok=True)
        self.process = Process([NODE, self.BRIDGE], cwd=NPM_FOLDER)
        self.next_id = 0
        try:
            self.version = self.call("launch", executable=FIREFOX,
                                     profile=os.path.join(scratch, "profile"),
                                     downloads=self.downloads, width=width, height=height)
        except Exception:
            self.process.close()
            raise

    def call(self, op, **fields):
        self.next_id += 1
        self.process.send(json.dumps({"id": self.next_id, "op": op, **fields}))
        answer = json.loads(self.process.receive(STEP_BOUND + 30))
        if "error" in answer:
            raise EngineError(f"firefox: {op}: {answer['error']}")
        return answer["value"]

    def open(self, path):
        self.call("open", url="about:blank")
        self.call("requests")
        self.call("open", url=self.url(path))

    def choose(self, selector, path):
        self.call("choose", selector=selector, path=os.path.abspath(path))

    def click(self, selector, at=None):
        self.call("click", selector=selector, at=at)

    def type(self, selector, text):
        self.call("type", selector=selector, text=text)

    def key(self, key, modifier=None):
        self.call("key", key=key, modifier=modifier)

    def js(self, script, *args, frame=None):
        return self.call("js", body=script, args=list(args), frame=frame)

    def resize(self, width, height):
        self.call("viewport", width=width, height=height)

    def screenshot(self, path):
        self.call("screenshot", path=os.path.abspath(path))

    def errors(self):
        return self.call("errors")

    def requests(self):
        return self.call("requests")

    def download(self, selector):
        return downloaded(self, selector, self.downloads, lambda name: name.endswith(".part"))

    def close(self):
        try:
            self.call("close")
        finally:
            self.process.close()


KINDS = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}


def downloaded(engine, selector, folder, partial):
    """Clicks `selector` and waits for the one file it downloads into `folder`; returns its name
    and bytes, and removes it. `partial` tells a file still being written."""
    engine.click(selector)
    deadline = time.monotonic() + 30
    while True:
        names = [n for n in os.listdir(folder) if not n.startswith(".")]
        whole = [n for n in names if not partial(n)]
        if whole and len(whole) == len(names):
            break
        if time.monotonic() > deadline:
            raise AssertionError(f"{engine.name}: no file downloaded into {folder}: {names}")
        time.sleep(0.05)
    assert len(whole) == 1, f"{engine.name}: downloaded {whole}"
    path = os.path.join(folder, whole[0])
    with open(path, "rb") as f:
        content = f.read()
    os.remove(path)
    return whole[0], content


class Process:
    """A helper process that answers a line for each line sent: the Firefox bridge. It ends by
    itself after SESSION_BOUND seconds, as coreutils' timeout ends it."""

    def __init__(self, command, cwd=None, env=None, pass_fds=()):
        environment = dict(os.environ if env is None else env, PUPPETEER_SKIP_DOWNLOAD="1")
        self.child = subprocess.Popen(
            ["timeout", "--kill-after=10", str(SESSION_BOUND)] + command, cwd=cwd,
            env=environment, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, pass_fds=pass_fds)
        self.pending = b""

    def send(self, line):
        self.child.stdin.write(line.encode() + b"\n")
        self.child.stdin.flush()

    def receive(self, bound):
        deadline = time.monotonic() + bound
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.child.stdout], [], [], max(0, left))
            if not ready:
                raise EngineError(f"no answer from {self.child.args[3]} in {bound} s")
            part = os.read(self.child.stdout.fileno(), 1 << 16)
            if not part:
                raise EngineError(f"{self.child.args[3]} ended: {self.stderr()}")
            self.pending += part
        line, _, self.pending = self.pending.partition(b"\n")
        return line.decode()

    def stderr(self):
        try:
            self.child.wait(10)
            return self.child.stderr.read().decode(errors="replace")[-2000:]
        except subprocess.TimeoutExpired:
            return "(still running)"

    def close(self):
        try:
            self.child.stdin.close()
        except OSError:
            pass
        try:
            self.child.wait(30)
        except subprocess.TimeoutExpired:
            self.child.kill()
            self.child.wait(10)


class Xvfb:
    """An X server of its own for a browser that has no headless mode, on a free display."""

    def __init__(self):
        reading, writing = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["timeout", "--kill-after=10", str(SESSION_BOUND), XVFB, "-displayfd",
                 str(writing), "-screen", "0", "2400x2400x24", "-nolisten", "tcp"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                pass_fds=(writing,))
        finally:
            os.close(writing)
        number = b""
        deadline = time.monotonic() + 30
        with os.fdopen(reading, "rb") as pipe:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([pipe], [], [], max(0, deadline - time.monotonic()))
                part = os.read(pipe.fileno(), 64) if ready else b""
                if not part:
                    self.close()
                    raise EngineError("Xvfb did not start")
                number += part
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(10)


def start_chromium(profile, window="1280,860", logs=(), prefs=None):
    """A selenium driver of a new headless Chromium with its profile in `profile`, a window of
    `window` pixels, the logs named in `logs` ("browser", "performance") kept, and Chromium's
    `prefs`. Chromium's sandbox will not run as root, so there it goes without."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", f"--user-data-dir={profile}", f"--window-size={window}"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    if prefs:
        options.add_experimental_option("prefs", prefs)
    if logs:
        options.set_capability("goog:loggingPrefs", {log: "ALL" for log in logs})
    return webdriver.Chrome(service=ChromeService(CHROMEDRIVER), options=options)


def wanted():
    """The engines to run, from TARVOLT_BROWSERS, all three by default."""
    names = os.environ.get("TARVOLT_BROWSERS", " ".join(ENGINES)).split()
    unknown = [name for name in names if name not in KINDS]
    if unknown:
        raise SystemExit(f"TARVOLT_BROWSERS names {unknown}; the engines are {ENGINES}")
    return names


def all_required():
    return os.environ.get("TARVOLT_ALL_BROWSERS") == "1"


def each_engine(scratch, width=1280, height=1000, names=None):
    """Starts each engine in turn and yields (name, engine), or (name, None) with the reason
    printed when it cannot start here; it is closed when the loop moves on. With
    TARVOLT_ALL_BROWSERS=1 an engine that cannot start raises EngineError instead."""
    for name in names or wanted():
        kind = KINDS[name]
        why = kind.missing()
        engine = None
        if not why:
            folder = tempfile.mkdtemp(prefix=name + "-", dir=scratch)
            try:
                engine = kind(folder, width, height)
            except Exception as error:  # whatever a browser that does not start raises
                said = str(error).strip().splitlines()
                why = f"it did not start: {said[0] if said else type(error).__name__}"
        if why:
            message = f"{name}: skipped: {why}"
            if all_required():
                raise EngineError(message + " (TARVOLT_ALL_BROWSERS=1 needs every engine)")
            print(message, flush=True)
            yield name, None
            continue
        print(f"{name}: {engine.version}", flush=True)
        try:
            yield name, engine
        finally:
            engine.close()


def report_each_engine(scratch, width, height, checks_in, results=()):
    """Runs `checks_in(name, engine)`, which gives (name, problems) checks, in each engine that
    starts here, and reports them after `results`, as report() does; SKIPPED when no engine
    could start."""
    results = list(results)
    ran = skipped = 0
    for name, engine in each_engine(scratch, width, height):
        if engine is None:
            skipped += 1
            continue
        ran += 1
        results += checks_in(name, engine)
    if not ran:
        print("skipped: no browser engine can run here")
        return SKIPPED
    return report(results, skipped)

"""The built page in a real headless Chromium, for the browser tests.

Each test serves the page folder on 127.0.0.1 from a port of its own, starts
Chromium through Debian's chromedriver with a fresh profile, and reads the
canvas back as pixels.
"""
import atexit
import base64
import http.server
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import numpy
from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

PAGE_DIR = os.environ.get("VINDLE_PAGE", "")
RENDER = os.environ.get("VINDLE_RENDER", "")
DESIGN = (800, 600)
# The list box on the high-score panel.
LIST = (448 + 64, 176 + 64, 187, 163)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


SOURCE = os.environ.get("VINDLE_SOURCE") or os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tools", "web"))
import serve  # noqa: E402  web.sh's own server: its types, gzip and caching
# The desktop's end-to-end helpers read the game's pictures and steer its
# worm; the canvas is read the same way.
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
import screen  # noqa: E402
import steer  # noqa: E402


class Server:
    """The page folder on 127.0.0.1, on a free port, served as web.sh serves it."""

    def __init__(self, folder):
        handler = serve.handler_for(folder, quiet=True)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def find_chromium():
    for name in (os.environ.get("CHROMIUM", ""), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    fail("no chromium on PATH (set CHROMIUM)")


def find_driver():
    for name in (os.environ.get("CHROMEDRIVER", ""), "chromedriver"):
        if name and shutil.which(name):
            return shutil.which(name)
    for path in ("/usr/bin/chromedriver", "/usr/lib/chromium/chromedriver"):
        if os.path.exists(path):
            return path
    fail("no chromedriver found (set CHROMEDRIVER)")


class Browser:
    """One Chromium with a profile of its own, kept across reloads. With
    network_log, every request the page makes is in requests()."""

    def __init__(self, width=1024, height=768, network_log=False):
        if not PAGE_DIR or not os.path.exists(os.path.join(PAGE_DIR, "index.html")):
            fail("VINDLE_PAGE must name the built page folder (build-web/page)")
        self.profile = tempfile.mkdtemp(prefix="vindle-web-")
        self.server = Server(PAGE_DIR)
        options = webdriver.ChromeOptions()
        options.binary_location = find_chromium()
        for flag in (
            "--headless=new",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-dev-shm-usage",
            # As in an ordinary browser: sound waits for a gesture.
            "--autoplay-policy=document-user-activation-required",
            "--user-data-dir=" + self.profile,
            "--window-size=%d,%d" % (width, height),
        ):
            options.add_argument(flag)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            # Chromium will not start its sandbox as root.
            options.add_argument("--no-sandbox")
        if network_log:
            # The DevTools protocol's network events, read back as the
            # performance log.
            options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        self.network_log = network_log
        self.seen_requests = []
        self.driver = webdriver.Chrome(service=Service(find_driver()), options=options)
        self.driver.set_script_timeout(30)

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.server.close()
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def requests(self):
        """Every request the page has sent so far, as (method, url), in order."""
        if not self.network_log:
            fail("the browser was started without its network log")
        for entry in self.driver.get_log("performance"):
            event = json.loads(entry["message"])["message"]
            if event.get("method") == "Network.requestWillBeSent":
                request = event["params"]["request"]
                self.seen_requests.append((request["method"], request["url"]))
        return list(self.seen_requests)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, timeout=20, size=(1024, 768), query=""):
        """Loads the page (with a query such as "?scale=none"), makes the
        viewport size, and waits for the title screen's first frame."""
        self.driver.get(self.server.url + query)
        self.wait_for("return document.readyState === 'complete'", timeout, "the page never loaded")
        if size:
            self.inner_size(*size)
        self.wait_title(timeout)

    def wait_title(self, timeout=20):
        """Waits for the title screen's first frame."""
        self.wait_for(
            "return !!(window.Module && Module.vindlePage) && "
            "document.getElementById('screen').width % 800 === 0",
            timeout,
            "the page never showed its screen",
        )
        self.wait_until(lambda: self.pixel(200, 360) == (192, 192, 192), timeout,
                        "the title screen never appeared")

    def inner_size(self, w, h):
        """Makes the inside of the window w x h: the window's own frame takes a little."""
        self.driver.set_window_size(w, h)
        vw, vh = self.js("return [innerWidth, innerHeight];")
        if (vw, vh) != (w, h):
            self.driver.set_window_size(2 * w - vw, 2 * h - vh)

    def viewport(self, w, h):
        """Makes the inside of the window w x h and waits for the screen's new place."""
        self.inner_size(w, h)
        self.wait_for("return innerWidth === %d && innerHeight === %d" % (w, h), 5,
                      "the window never took the size %dx%d" % (w, h))
        self.wait_for("const r = document.getElementById('screen').getBoundingClientRect();"
                      "return Math.abs(r.left * 2 + r.width - innerWidth) <= 2 &&"
                      " Math.abs(r.top * 2 + r.height - innerHeight) <= 2", 5,
                      "the screen was not placed again after the resize")

    def wait_for(self, script, timeout, message):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.js(script):
                return
            time.sleep(0.05)
        fail(message)

    def wait_until(self, condition, timeout, message):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.05)
        fail(message)

    def repeat(self):
        """How many times the canvas repeats each screen pixel each way: more
        than 1 where the page fills a large window sharp."""
        return self.js("return document.getElementById('screen').width") // DESIGN[0]

    @staticmethod
    def _design(image):
        # A repeated frame holds each screen pixel in an n x n block.
        n = image.width // DESIGN[0]
        return image if n <= 1 else image.resize(DESIGN, Image.NEAREST, box=(0, 0) + image.size)

    def frame(self):
        """The canvas's 800 x 600 screen pixels, as an RGB image."""
        url = self.js("return document.getElementById('screen').toDataURL('image/png');")
        data = base64.b64decode(url.split(",", 1)[1])
        return self._design(Image.open(io.BytesIO(data)).convert("RGB"))

    def timed_frame(self):
        """The page's clock (ms) and the canvas, read in one step."""
        now, url = self.js(
            "const c = document.getElementById('screen');"
            "return [performance.now(), c.toDataURL('image/png')];")
        data = base64.b64decode(url.split(",", 1)[1])
        return now, self._design(Image.open(io.BytesIO(data)).convert("RGB"))

    def pixel(self, x, y):
        return tuple(
            self.js(
                "const e = document.getElementById('screen'), n = Math.floor(e.width / 800);"
                "return Array.from(e.getContext('2d').getImageData(arguments[0] * n,"
                " arguments[1] * n, 1, 1).data);",
                x,
                y,
            )[:3]
        )

    def keys(self, *keys):
        actions = ActionChains(self.driver)
        for k in keys:
            actions.send_keys(k)
        actions.perform()

    def type(self, text):
        ActionChains(self.driver).send_keys(text).perform()

    def at(self, x, y):
        """Where a point of the 800 x 600 screen lies in the page."""
        r = self.js(
            "const r = document.getElementById('screen').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];"
        )
        return (int(r[0] + (x + 0.5) * r[2] / DESIGN[0]), int(r[1] + (y + 0.5) * r[3] / DESIGN[1]))

    def move_to(self, x, y):
        builder = ActionBuilder(self.driver)
        builder.pointer_action.move_to_location(*self.at(x, y))
        builder.perform()

    def click_page(self, x, y):
        """A click at a point of the page itself (CSS pixels)."""
        builder = ActionBuilder(self.driver)
        builder.pointer_action.move_to_location(x, y)
        builder.pointer_action.click()
        builder.perform()

    def click(self, x, y):
        """A click at a point of the 800 x 600 screen, wherever the page put it."""
        builder = ActionBuilder(self.driver)
        builder.pointer_action.move_to_location(*self.at(x, y))
        builder.pointer_action.click()
        builder.perform()


# ---- the high-score table in the browser's storage and on the screen ----

READ_TABLE = """
const done = arguments[arguments.length - 1];
const open = indexedDB.open('/vindle4');
open.onerror = () => done(null);
open.onsuccess = () => {
  const db = open.result;
  if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(null); return; }
  const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA')
                .get('/vindle4/Vindle4.qwe');
  get.onsuccess = () => { db.close(); done(get.result ? Array.from(get.result.contents) : null); };
  get.onerror = () => { db.close(); done(null); };
};
"""


WRITE_TABLE = """
const bytes = arguments[0], done = arguments[arguments.length - 1];
const open = indexedDB.open('/vindle4');
open.onerror = () => done(false);
open.onsuccess = () => {
  const db = open.result;
  const tx = db.transaction('FILE_DATA', 'readwrite');
  tx.objectStore('FILE_DATA').put(
      {timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes)},
      '/vindle4/Vindle4.qwe');
  tx.oncomplete = () => { db.close(); done(true); };
  tx.onerror = () => { db.close(); done(false); };
};
"""


# Every file of the browser's storage, by its path, with its bytes.
READ_FILES = """
const done = arguments[arguments.length - 1];
const open = indexedDB.open('/vindle4');
open.onerror = () => done(null);
open.onsuccess = () => {
  const db = open.result;
  const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
  const files = {};
  const walk = store.openCursor();
  walk.onsuccess = () => {
    const c = walk.result;
    if (!c) { db.close(); done(files); return; }
    files[c.key] = c.value.contents ? Array.from(c.value.contents) : null;
    c.continue();
  };
  walk.onerror = () => { db.close(); done(null); };
};
"""


def list_line(score, name):
    """A list line the way the game makes it."""
    fill = ("p" if score >= 10000 else " p" if score >= 1000 else "  p" if score >= 100
            else "   p" if score >= 10 else "    p")
    return "%d%s   %s" % (score, fill, name)


def table_bytes(entries):
    lines = [str(s) for s, _ in entries] + [list_line(s, n) for s, n in entries]
    return "".join(l + "\r\n" for l in lines).encode("cp1252")


def field(browser):
    """The name field's colour, or None where it does not show."""
    a, b = browser.pixel(496 + 100, 496 + 10), browser.pixel(496 + 180, 496 + 15)
    face = browser.pixel(448 + 10, 176 + 300)
    return a if a == b and face == (192, 192, 192) else None


def open_on_low_table(browser, size=(1024, 768)):
    """The page opened on a table every score beats, so a game of a few
    crashes always ends at its name entry (the default table's tenth score
    is above what a game lost before its first food makes)."""
    browser.open(size=size)
    low = [(-1, name) for name in ("Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy", "Jo")]
    if not browser.driver.execute_async_script(WRITE_TABLE, list(table_bytes(low))):
        fail("the table could not be put into the browser's storage")
    browser.driver.refresh()
    browser.open(size=size)


class PagePlayer:
    """The canvas looked at and keys pressed, for steer.py."""

    KEYS = {"pause": "p", "left": Keys.ARROW_LEFT, "up": Keys.ARROW_UP,
            "right": Keys.ARROW_RIGHT, "down": Keys.ARROW_DOWN}

    def __init__(self, browser):
        self.browser = browser
        if not os.environ.get("PICTURES"):
            # The game's pictures as plain pixmaps, as the desktop's
            # scripts make them, for screen.py.
            folder = tempfile.mkdtemp(prefix="vindle-pictures-")
            atexit.register(shutil.rmtree, folder, True)
            for name in ["back"] + screen.FOOD_PICTURES:
                Image.open(os.path.join(SOURCE, "assets", "pictures", name + ".png")) \
                    .convert("RGB").save(os.path.join(folder, name + ".ppm"))
            os.environ["PICTURES"] = folder

    def look(self):
        return screen.Shot.of_pixels(*DESIGN, self.browser.frame().tobytes())

    def press(self, name):
        self.browser.keys(self.KEYS[name])


def play_to_the_end(browser, food_first=False):
    """F1, and crashes until the name field opens. With food_first the worm
    is steered to a food first: 10 points beat a table a new program keeps,
    where a game of crashes alone makes 0."""
    browser.keys(Keys.F1)
    browser.wait_until(lambda: field(browser) is None, 5, "F1 started no game")
    if food_first:
        try:
            steer.Steering(PagePlayer(browser)).eat()
        except steer.NotEaten as why:
            fail("no food eaten: %s" % why)
    else:
        # The worm is three long 3 s after a fresh board; a turn back onto its
        # body then costs a life. Left and then Right reverse it whichever way
        # it heads. A board comes back at most 1.6 s after a crash.
        time.sleep(3.2)
    deadline = time.monotonic() + 120
    rounds = 0
    while time.monotonic() < deadline:
        rounds += 1
        browser.keys(Keys.LEFT)
        time.sleep(0.4)
        browser.keys(Keys.RIGHT)
        watch_until = time.monotonic() + 5
        while time.monotonic() < watch_until:
            if field(browser) == (255, 255, 255):
                print("game over after %d rounds" % rounds)
                return
            time.sleep(0.2)
    fail("no name entry after %d rounds of crashes" % rounds)


def check_list(browser, data, what):
    """The page's high-score list is the headless renderer's for that table."""
    differ = list_difference(browser, data)
    if differ:
        fail("the list is not %s: %d pixels differ" % (what, differ))
    print("the list shows %s" % what)


def list_difference(browser, data):
    """How many pixels of the page's list differ from the headless renderer's for that table."""
    with tempfile.TemporaryDirectory() as tmp:
        table = os.path.join(tmp, "Vindle4.qwe")
        with open(table, "wb") as f:
            f.write(data)
        shot = os.path.join(tmp, "list.png")
        subprocess.run([RENDER, shot, "1000", "0", table], check=True)
        expected = numpy.asarray(Image.open(shot).convert("RGB"))
    x, y, w, h = LIST
    page = numpy.asarray(browser.frame())
    return int((page[y:y + h, x:x + w] != expected[y:y + h, x:x + w]).any(axis=2).sum())


__all__ = ["Browser", "Keys", "fail", "READ_TABLE", "WRITE_TABLE", "READ_FILES", "RENDER", "list_line",
           "table_bytes", "field", "play_to_the_end", "check_list", "list_difference"]

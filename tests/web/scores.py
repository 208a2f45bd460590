"""A whole game in the page to its end: a table whose tenth score is below
zero put in the browser's storage, four crashes, a name typed into the
field and Enter. The storage then holds the table with the new entry at
its rank, as the same twenty CR LF lines the desktop writes, and after a
reload the high-score list shows it, pixel for pixel as the headless
renderer draws that table.
"""
import os
import subprocess
import tempfile
import time

import numpy
from PIL import Image

from page import Browser, Keys, fail

RENDER = os.environ.get("VINDLE_RENDER", "")
NAME = "Vera 42"
# The list box on the high-score panel.
LIST = (448 + 64, 176 + 64, 187, 163)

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
OLD = list(zip((900, 800, 700, 600, 500, 400, 300, 200, 100, -1),
               ("Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy", "Jo")))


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


def play_to_the_end(browser):
    browser.keys(Keys.F1)
    browser.wait_until(lambda: field(browser) is None, 5, "F1 started no game")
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


def stored_table(browser, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        data = browser.driver.execute_async_script(READ_TABLE)
        if data and ("   " + NAME).encode() in bytes(data):
            return bytes(data)
        time.sleep(0.2)
    fail("the browser's storage holds no table with %r" % NAME)


def check_file(data):
    lines = data.split(b"\r\n")
    if len(lines) != 21 or lines[-1] != b"" or any(b"\n" in l or b"\r" in l for l in lines):
        fail("the stored table is not twenty CR LF lines: %r" % data)
    names = [l.decode("cp1252") for l in lines[10:20]]
    rank = next((i for i, l in enumerate(names) if l.endswith("   " + NAME)), None)
    if rank is None:
        fail("no list line for %r: %r" % (NAME, names))
    score = int(lines[rank])
    # The new entry's score decides where it stands; even 0 beats -1, and
    # the old tenth falls out.
    expected = OLD[:9]
    at = next((i for i, (s, _) in enumerate(expected) if score > s), len(expected))
    expected = expected[:at] + [(score, NAME)] + expected[at:]
    if data != table_bytes(expected):
        fail("the stored table is not the old one with %r at rank %d: %r"
             % (list_line(score, NAME), at + 1, data))
    print("stored at rank %d: %r" % (rank + 1, names[rank]))


def main():
    if not RENDER:
        fail("VINDLE_RENDER must name the render_screen program")
    with Browser() as browser:
        # The page makes its storage; a table put there is read at the next load.
        browser.open()
        if not browser.driver.execute_async_script(WRITE_TABLE, list(table_bytes(OLD))):
            fail("the table could not be put into the browser's storage")
        browser.driver.refresh()
        browser.open()
        check_list(browser, table_bytes(OLD), "the table put into the storage")
        if field(browser) != (192, 192, 192):
            fail("no closed name field on the title screen")
        play_to_the_end(browser)
        browser.type(NAME)
        browser.keys(Keys.ENTER)
        browser.wait_until(lambda: field(browser) == (192, 192, 192), 10,
                           "the field did not close after Enter")
        data = stored_table(browser)
        check_file(data)
        if browser.driver.execute_async_script(READ_TABLE.replace("Vindle4.qwe", "vindle4.$$$")):
            fail("the temporary file was kept in the browser's storage")

        browser.driver.refresh()
        browser.open()
        check_list(browser, data, "the stored table after the reload")


def check_list(browser, data, what):
    """The page's high-score list is the headless renderer's for that table."""
    with tempfile.TemporaryDirectory() as tmp:
        table = os.path.join(tmp, "Vindle4.qwe")
        with open(table, "wb") as f:
            f.write(data)
        shot = os.path.join(tmp, "list.png")
        subprocess.run([RENDER, shot, "1000", "0", table], check=True)
        expected = numpy.asarray(Image.open(shot).convert("RGB"))
    x, y, w, h = LIST
    page = numpy.asarray(browser.frame())
    differ = (page[y:y + h, x:x + w] != expected[y:y + h, x:x + w]).any(axis=2)
    if differ.any():
        fail("the list is not %s: %d pixels differ" % (what, differ.sum()))
    print("the list shows %s" % what)


main()

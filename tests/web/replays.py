"""Replays in the page: a corpus replay chosen with the page's button plays
in front of the page's own game as the desktop's watch plays it, a corrupt
one dropped on the page is said in one line and the page's game goes on
(a game in play waits, paused, while a replay plays; it is then played to
its end), and that game downloads as a file that the desktop's --verify
accepts.

The replay's screen is held against the headless renderer's (render_replay:
the same watch on the headless game, played to the same recorded event):
paused within the first board, every pixel; after each speed key, the line
under the status bar. The storage is read before and after: watching writes
nothing to it.
"""
import os
import subprocess
import tempfile
import time

import numpy
from PIL import Image
from selenium.webdriver.common.by import By

import headless_screen
from page import READ_FILES, Browser, Keys, fail, open_on_low_table, play_to_the_end

SOURCE = os.environ.get("VINDLE_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
RENDER_REPLAY = os.environ.get("VINDLE_RENDER_REPLAY", "")
PROGRAM = os.environ.get("VINDLE_PROGRAM", "")
CORPUS = os.path.join(SOURCE, "tests", "replays")
# 589 events, 22.9 s of game time: its first board, then the rest at 8x.
WATCHED = os.path.join(CORPUS, "fruit-cleared-board-left-for-a-new-game.vrp")
PLAYING, PAUSED, WATCHING = 1, 4, 8


def played(browser):
    return browser.js("return Module._vindle_replay_played(Module.vindleGame)")


def line(browser):
    return browser.js("return UTF8ToString(Module._vindle_replay_line(Module.vindleGame))")


def state(browser):
    return browser.js("return Module._vindle_game_state(Module.vindleGame)")


def rendered(events, keys):
    """The headless watch's screen and its line's place, after so many events and keys."""
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "replay.png")
        out = subprocess.run([RENDER_REPLAY, shot, WATCHED, str(events), keys], check=True,
                             capture_output=True, text=True).stdout.split(" ", 4)
        x, y, w, h = (int(v) for v in out[:4])
        return numpy.asarray(Image.open(shot).convert("RGB")), (x, y, w, h), out[4].strip()


def differing(a, b):
    differ = (a != b).any(axis=2)
    if not differ.any():
        return None
    ys, xs = numpy.nonzero(differ)
    return "%d pixels, first at (%d, %d): shown %s, headless %s" % (
        differ.sum(), xs[0], ys[0], a[ys[0], xs[0]], b[ys[0], xs[0]])


def wait_line(browser, text, why):
    browser.wait_until(lambda: line(browser) == text, 5, "%s: the line is %r, not %r"
                       % (why, line(browser), text))


def said(browser, seconds, words):
    """The console lines of the next seconds, once one holds every word."""
    lines = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        lines += [e["message"] for e in browser.driver.get_log("browser")]
        if any(all(w in m for w in words) for m in lines):
            return lines
        time.sleep(0.1)
    fail("the page never said %r: %r" % (words, lines))


def watch_a_corpus_replay(browser):
    before = browser.driver.execute_async_script(READ_FILES)
    # A key first: the page may sound from a gesture on.
    browser.keys(Keys.SHIFT)
    browser.driver.find_element(By.ID, "replayfile").send_keys(os.path.abspath(WATCHED))
    browser.wait_until(lambda: played(browser) >= 12, 10, "the replay never started playing")
    if not state(browser) & WATCHING:
        fail("the page does not say a replay is watched")
    wait_line(browser, "Replay: 1x", "playing")
    if browser.js("return document.getElementById('watch').title") != "End the replay":
        fail("the replay button does not offer to end the replay")
    # Within the first board: held there and compared whole.
    browser.keys("p")
    wait_line(browser, "Replay: paused", "after P")
    events = played(browser)
    time.sleep(0.3)
    if played(browser) != events:
        fail("the replay went on while paused")
    page = numpy.asarray(browser.frame())
    expected, _, text = rendered(events, "P")
    if text != "Replay: paused":
        fail("the headless watch's line is %r" % text)
    why = differing(page, expected)
    if why:
        fail("the first board after %d events differs from the headless watch's: %s" % (events, why))
    print("the first board after %d events is the headless watch's, pixel for pixel" % events)

    # The speed keys, each line as the headless watch draws it.
    for keys, presses, text in (("P>>", [Keys.RIGHT, Keys.RIGHT], "Replay: paused"),
                                ("P>>P", ["p"], "Replay: 4x"),
                                ("P>>P<", [Keys.LEFT], "Replay: 2x"),
                                ("P>>P<>>>", [Keys.RIGHT, Keys.RIGHT, Keys.RIGHT], "Replay: 8x")):
        browser.keys(*presses)
        wait_line(browser, text, "after %s" % keys)
        shown = numpy.asarray(browser.frame())
        expected, (x, y, w, h), headless = rendered(events, keys)
        if headless != text:
            fail("after %s the headless watch says %r, the page %r" % (keys, headless, text))
        why = differing(shown[y:y + h, x:x + w], expected[y:y + h, x:x + w])
        if why:
            fail("the line %r differs from the headless watch's: %s" % (text, why))
        print("%s: the line shows %r" % (keys, text))
    # At 8x the rest of its 23 s plays in about three; its sounds are heard.
    browser.wait_until(lambda: line(browser) == "Replay: ended", 15, "the replay never ended")
    if browser.js("return Module.vindleSound.frames") <= 0 or browser.js("return Module.vindleSound.peak") <= 0:
        fail("the replay's sound was silent: %r" % browser.js("return Module.vindleSound"))
    print("the replay played to its end with its sounds (loudest %d)" % browser.js("return Module.vindleSound.peak"))

    browser.keys(Keys.ESCAPE)
    browser.wait_until(lambda: played(browser) == -1, 5, "Escape did not end the replay")
    browser.wait_title()
    headless_screen.compare(numpy.asarray(browser.frame()), headless_screen.headless_frames())
    if state(browser) & (WATCHING | PLAYING):
        fail("back from the replay the page's game is not on its title: state %d" % state(browser))
    after = browser.driver.execute_async_script(READ_FILES)
    if after != before:
        fail("watching wrote to the browser's storage: %r before, %r after"
             % (sorted(before or {}), sorted(after or {})))
    print("Escape went back to the title; the storage is as it was")


DROP = """
const file = new File([new Uint8Array(arguments[0])], arguments[1]);
const data = new DataTransfer();
data.items.add(file);
document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: data, bubbles: true, cancelable: true}));
"""


def drop_a_corrupt_replay(browser):
    with open(WATCHED, "rb") as f:
        bytes_ = bytearray(f.read())
    # One byte of the packed body changed: the sum at the end no longer holds.
    bytes_[len(bytes_) // 2] ^= 0x40
    browser.driver.get_log("browser")
    browser.js(DROP, list(bytes_), "broken.vrp")
    lines = said(browser, 5, ["broken.vrp: "])
    message = [m for m in lines if "broken.vrp: " in m][0]
    if played(browser) != -1:
        fail("a corrupt replay is being watched")
    print("the page said: %s" % message)
    browser.keys(Keys.ENTER)
    browser.wait_title()


def watch_during_a_game(browser):
    """A replay chosen in the middle of a game: that game waits, paused,
    and is there again after Escape."""
    browser.keys(Keys.F1)
    browser.wait_until(lambda: state(browser) & PLAYING, 5, "F1 started no game")
    time.sleep(0.5)
    browser.driver.find_element(By.ID, "replayfile").send_keys(os.path.abspath(WATCHED))
    browser.wait_until(lambda: played(browser) > 0, 10, "the replay never started playing")
    browser.keys(Keys.ESCAPE)
    browser.wait_until(lambda: played(browser) == -1, 5, "Escape did not end the replay")
    if state(browser) & (PLAYING | PAUSED | WATCHING) != PLAYING | PAUSED:
        fail("the game played before the replay is not there paused: state %d" % state(browser))
    print("the game in play waited, paused, while the replay played")


def download_the_last_game(browser):
    open_on_low_table(browser)
    downloads = tempfile.mkdtemp(prefix="vindle-downloads-")
    browser.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": downloads})
    button = browser.driver.find_element(By.ID, "download")
    if button.is_enabled():
        fail("Download last game is offered before any game has ended")
    # The page's own game, after the message, played to its name entry.
    play_to_the_end(browser)
    browser.type("Replayer")
    browser.keys(Keys.ENTER)
    browser.wait_until(button.is_enabled, 10, "Download last game never became possible")
    button.click()
    saved = os.path.join(downloads, "vindle4-last.vrp")
    browser.wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 10,
                       "no vindle4-last.vrp was downloaded: %r" % os.listdir(downloads))
    verified = subprocess.run([PROGRAM, "--verify", saved], capture_output=True, text=True)
    if verified.returncode != 0:
        fail("--verify said %d: %s%s" % (verified.returncode, verified.stdout, verified.stderr))
    if "name entered" not in verified.stdout:
        fail("the downloaded game did not end with its name entered: %s" % verified.stdout)
    print("the downloaded game verifies: %s" % verified.stdout.strip().splitlines()[-1])


def main():
    for need, what in ((RENDER_REPLAY, "VINDLE_RENDER_REPLAY"), (PROGRAM, "VINDLE_PROGRAM")):
        if not need or not os.path.exists(need):
            fail("%s must name the built program" % what)
    with Browser() as browser:
        browser.open()
        watch_a_corpus_replay(browser)
        drop_a_corrupt_replay(browser)
        watch_during_a_game(browser)
        download_the_last_game(browser)


main()

"""The page on a phone, by touch: Chromium emulates a phone of 390 x 844 at
pixel ratio 3, held upright and then sideways, and the test's fingers are the
DevTools protocol's touch events.

Upright, the screen fills the width with the pads below it; sideways, it fills
the height and swipes steer. In both a tap on the start strip starts a game,
a swipe turns the red head as soon as the finger has gone far enough and again
while it is held, and the game pauses (Pause, or a tap on the status bar) and
when the page is hidden. Upright, the pad steers, a crash shakes the phone,
and at the game over the page's own input takes the name, under the field's
code page, and Enter puts it in the table.
"""
import os
import sys
import time

import numpy

from page import Browser, READ_TABLE, fail, field
SOURCE = os.environ.get("VINDLE_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
PLAYFIELD_TOP, CELL, COLUMNS, ROWS = 52, 20, 40, 26

from PIL import Image

SHOTS = os.environ.get("VINDLE_PHONE_SHOTS", "")
PLAYING, TWO_PLAYERS, PAUSED = 1, 2, 4


def find_head(frame, pictures):
    """The cells (left, top on the playfield) whose pixels show a head picture."""
    cells = frame[PLAYFIELD_TOP:PLAYFIELD_TOP + ROWS * CELL, :COLUMNS * CELL]
    cells = cells.reshape(ROWS, CELL, COLUMNS, CELL, 3).transpose(0, 2, 1, 3, 4)
    hits = []
    for picture, mask in pictures:
        h, w = mask.shape
        same = (cells[:, :, :h, :w] == picture).all(axis=4) | ~mask
        rows, cols = numpy.nonzero(same.all(axis=(2, 3)))
        hits += [(int(c) * CELL, int(r) * CELL) for r, c in zip(rows, cols)]
    return hits


def head_pictures(direction):
    found = []
    for name in ("Huvud" + direction, "Huvud" + direction + "2"):
        picture = numpy.asarray(Image.open(os.path.join(SOURCE, "assets", "pictures",
                                                        name + ".png")).convert("RGB"))
        found.append((picture, (picture != picture[-1, 0]).any(axis=2)))
    return found


HEADS = {d: head_pictures(d) for d in "UNVH"}  # up, down, left, right


class Phone:
    def __init__(self, browser):
        self.b = browser
        self.cdp = browser.driver.execute_cdp_cmd

    def hold(self, width, height):
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True,
                  "screenOrientation": {"type": "portraitPrimary" if height > width
                                        else "landscapePrimary",
                                        "angle": 0 if height > width else 90}})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def touch(self, kind, x, y, finger=0):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": finger}]
        self.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.touch("touchEnd", x, y)

    def tap_screen(self, x, y):
        self.tap(*self.b.at(x, y))

    def tap_element(self, selector):
        r = self.b.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                      "return [r.left + r.width / 2, r.top + r.height / 2];", selector)
        self.tap(*r)

    def state(self):
        return self.b.js("return Module._vindle_game_state(Module.vindleGame);")

    def look(self):
        """The direction the red head's picture shows (None where none shows
        once), and where each direction's picture was found."""
        frame = numpy.asarray(self.b.frame())
        found = {d: find_head(frame, pictures) for d, pictures in HEADS.items()}
        seen = [d for d, at in found.items() if len(at) == 1]
        return (seen[0] if len(seen) == 1 else None), found

    def head(self):
        return self.look()[0]

    def wait_head(self, direction, seconds, what):
        # The look after the deadline counts too: on a loaded machine one
        # look can take longer than the whole wait.
        deadline = time.monotonic() + seconds
        while True:
            shown, found = self.look()
            if shown == direction:
                return
            if time.monotonic() >= deadline:
                fail("%s: the head shows %s, not %s (%s)" % (what, shown, direction, found))
            time.sleep(0.02)

    def wait_state(self, check, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if check(self.state()):
                return
            time.sleep(0.03)
        fail("%s (the game's state is %d)" % (what, self.state()))


def shoot(b, name):
    if SHOTS:
        b.driver.save_screenshot(os.path.join(SHOTS, name))


def start_and_swipe(phone, upright):
    b = phone.b
    where = "upright" if upright else "sideways"
    r = b.js("const r = document.getElementById('screen').getBoundingClientRect();"
             "return [r.left, r.top, r.width, r.height, innerWidth, innerHeight];")
    if upright:
        if abs(r[2] - r[4]) > 1 or r[1] > 1:
            fail("upright, the screen does not fill the width at the top: %s" % r)
        if b.js("return document.getElementById('touch').hidden"):
            fail("upright, no touch controls below the screen")
    else:
        if abs(r[3] - r[5]) > 1:
            fail("sideways, the screen does not fill the height: %s" % r)
        if not b.js("return document.getElementById('touch').hidden"):
            fail("sideways, touch controls stand where there is no room")
    print("%s the screen is %.0f x %.0f at (%.0f, %.0f)" % (where, r[2], r[3], r[0], r[1]))
    shoot(b, "phone-%s-title.png" % ("portrait" if upright else "landscape"))

    # The start strip's "F1 Red Vindle".
    phone.tap_screen(70, 9)
    phone.wait_state(lambda s: s & PLAYING, 5, where + ": a tap on the start strip started no game")
    phone.wait_head("H", 3, where + ": a fresh board")

    # A swipe up turns the head as soon as the finger has gone far enough,
    # before it is lifted; the finger held turns again.
    x, y = b.at(400, 300)
    phone.touch("touchStart", x, y)
    phone.touch("touchMove", x, y - 8)
    phone.touch("touchMove", x, y - 24)
    # The turn sets the head's picture at once; the page shows it with its
    # next frame, well within a tick, the finger still down.
    phone.wait_head("U", 0.3, where + ": after a swipe up")
    time.sleep(0.15)
    phone.touch("touchMove", x + 30, y - 24)
    phone.wait_head("H", 0.3, where + ": after the held finger went right")
    print(where + " a swipe up turned the head before the finger lifted, and right again")
    phone.touch("touchEnd", x + 30, y - 24)
    if phone.state() & PAUSED:
        fail(where + ": a swipe paused the game")


def pause_and_hide(phone, upright):
    b = phone.b
    where = "upright" if upright else "sideways"
    if upright:
        phone.tap_element("#pause")
    else:
        phone.tap_screen(400, 30)  # the status bar
    phone.wait_state(lambda s: s & PAUSED, 2, where + ": the game did not pause")
    # The head stands still: the tick is stopped.
    before = find_head(numpy.asarray(b.frame()), HEADS["H"])
    time.sleep(0.4)
    after = find_head(numpy.asarray(b.frame()), HEADS["H"])
    if len(before) != 1 or before != after:
        fail(where + ": the head went from %s to %s during the pause" % (before, after))
    if upright:
        phone.tap_element("#pause")
    else:
        phone.tap_screen(400, 30)
    phone.wait_state(lambda s: not s & PAUSED, 2, where + ": the game did not go on")
    print(where + " pauses and goes on")

    # The page hidden: the game pauses and the sound holds; shown again it
    # stays paused until the player goes on.
    phone.cdp("Emulation.setFocusEmulationEnabled", {"enabled": False})
    b.js("Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
         "document.dispatchEvent(new Event('visibilitychange'));")
    phone.wait_state(lambda s: s & PAUSED, 2, where + ": the hidden page did not pause")
    b.wait_for("return Module.vindleSound.state !== 'running'", 3,
               where + ": the sound runs on in the hidden page")
    b.js("Object.defineProperty(document, 'visibilityState', {value: 'visible', configurable: true});"
         "document.dispatchEvent(new Event('visibilitychange'));")
    time.sleep(0.3)
    if not phone.state() & PAUSED:
        fail(where + ": the page shown again went on by itself")
    phone.tap_screen(400, 30)
    phone.wait_state(lambda s: not s & PAUSED, 2, where + ": a tap on the bar did not go on")
    print(where + " a hidden page pauses; a tap on the bar goes on")


def steer_by_pad(phone):
    """Steers a path with the pad; False where the worm was lost on the way
    (a drifting obstacle takes a life now and then), which says nothing of
    the pad."""
    # A path that never comes back onto itself: up, left, up, right for
    # longer than the left, down.
    for button, direction, ticks in ((".up", "U", 1), (".left", "V", 1), (".up", "U", 1),
                                     (".right", "H", 4), (".down", "N", 1)):
        phone.tap_element("#pad1 " + button)
        # What the last look saw: a second look could catch the head as
        # something is drawn over it, which says nothing of the pad.
        deadline = time.monotonic() + 1.0
        shown = phone.head()
        while time.monotonic() < deadline and shown != direction:
            time.sleep(0.02)
            shown = phone.head()
        if shown is None:
            return False
        if shown != direction:
            fail("the pad's %s: the head shows %s, not %s" % (button[1:], shown, direction))
        time.sleep(0.12 * ticks)
    return True


def pad_steers(phone):
    for _ in range(3):
        # A fresh board, where few obstacles show yet.
        phone.tap_screen(70, 9)
        phone.wait_state(lambda s: s & PLAYING, 5, "the pad: a tap on the start strip started no game")
        phone.wait_head("H", 3, "the pad: a fresh board")
        if steer_by_pad(phone):
            print("the pad steers")
            return
    fail("the pad: the worm was lost on the way in every one of three games")


def crash_to_the_name(phone):
    """Swipes left and then right turn the worm back onto itself until the game ends."""
    b = phone.b
    b.js("window.shaken = []; navigator.vibrate = function (ms) { shaken.push(ms); return true; };")
    time.sleep(3.2)
    deadline = time.monotonic() + 120
    x, y = b.at(400, 300)
    while time.monotonic() < deadline:
        phone.tap_element("#pad1 .left")
        time.sleep(0.4)
        phone.touch("touchStart", x, y)
        phone.touch("touchMove", x + 30, y)
        phone.touch("touchEnd", x + 30, y)
        watch_until = time.monotonic() + 5
        while time.monotonic() < watch_until:
            if field(b) == (255, 255, 255):
                shaken = b.js("return shaken;")
                if not shaken:
                    fail("no crash shook the phone")
                print("the game is over; the crashes shook the phone %d times" % len(shaken))
                return
            if not phone.state() & PLAYING:
                # Over with a score too low for the table: another game.
                time.sleep(0.5)
                if field(b) != (255, 255, 255):
                    phone.tap_screen(70, 9)
                    time.sleep(3.2)
                    break
            time.sleep(0.2)
    fail("no name entry after two minutes of crashes")


def enter_name(phone):
    b = phone.b
    b.wait_for("return !document.getElementById('nameform').hidden", 3,
               "no input over the name field")
    r = b.js("const r = document.getElementById('nameform').getBoundingClientRect();"
             "return [r.left, r.top, r.width, r.height];")
    want = b.at(496, 496)
    if abs(r[0] - want[0]) > 3 or abs(r[1] - want[1]) > 3:
        fail("the input is at %s, not over the field at %s" % (r, want))
    shoot(b, "phone-portrait-name.png")
    phone.tap_element("#name")
    b.wait_for("return document.activeElement === document.getElementById('name')", 2,
               "a tap on the input did not give it the focus")
    # As a phone's keyboard types: text with no key events. The field's code
    # page has no Cyrillic letter: the input shows what the field took.
    phone.cdp("Input.insertText", {"text": "Åsa Ж"})
    b.wait_for("return document.getElementById('name').value === 'Åsa '", 2,
               "the input shows %r, not the field's text" % b.js(
                   "return document.getElementById('name').value"))
    phone.cdp("Input.insertText", {"text": "Lind"})
    for kind in ("rawKeyDown", "char", "keyUp"):
        phone.cdp("Input.dispatchKeyEvent", {"type": kind, "key": "Enter", "code": "Enter",
                                             "windowsVirtualKeyCode": 13, "text": "\r"})
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        data = b.driver.execute_async_script(READ_TABLE)
        if data and "Åsa Lind".encode("cp1252") in bytes(v & 0xFF for v in data):
            break
        time.sleep(0.1)
    else:
        fail("the name typed into the input is not in the stored table")
    b.wait_for("return document.getElementById('nameform').hidden", 2,
               "the input stays after the name went in")
    print("the name went into the table through the input")


def mute(phone):
    """The mute button beside the screen holds the sound, and a key does not
    start it again until the button is pressed once more."""
    b = phone.b
    r = b.js("const r = document.getElementById('mute').getBoundingClientRect(),"
             " s = document.getElementById('screen').getBoundingClientRect();"
             "return [r.left, r.right, s.left, s.right];")
    if r[2] < r[1] and r[0] < r[3]:
        fail("the mute button stands on the screen: %s" % r)
    b.wait_for("return Module.vindleSound.state === 'running'", 3, "the sound never ran")
    phone.tap_element("#mute")
    b.wait_for("return Module.vindleSound.state === 'suspended'", 3, "mute did not hold the sound")
    phone.tap_screen(400, 300)
    time.sleep(0.3)
    if b.js("return Module.vindleSound.state") != "suspended":
        fail("a tap on the screen started the muted sound")
    phone.tap_element("#mute")
    b.wait_for("return Module.vindleSound.state === 'running'", 3, "the sound did not come back")
    print("sideways the mute button holds the sound and lets it go")


def main():
    with Browser(390, 844) as b:
        phone = Phone(b)
        for width, height in ((390, 844), (844, 390)):
            upright = height > width
            phone.hold(width, height)
            b.open(size=None)
            start_and_swipe(phone, upright)
            pause_and_hide(phone, upright)
            if upright:
                pad_steers(phone)
                crash_to_the_name(phone)
                shoot(b, "phone-portrait.png")
                enter_name(phone)
            else:
                shoot(b, "phone-landscape.png")
                mute(phone)
    print("the phone plays by touch upright and sideways")


if __name__ == "__main__":
    main()

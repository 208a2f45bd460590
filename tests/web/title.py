"""The title screen in the page: the same pixels as the headless renderer,
centred and scaled as the viewport fits it, with the pointer's shapes.

The playfield of the title screen draws at random, the banner fruit move,
and the high-score panel's white rank steps on every 200 ms, so the
comparison covers what the headless renderer itself shows the same in runs
from different seeds at every step of the rank: the top bar and the two
panels.
"""
import numpy

from headless_screen import RENDER, compare, headless_frames
from page import Browser, Keys, fail


def placement(browser):
    return browser.js(
        "const c = document.getElementById('screen'), r = c.getBoundingClientRect();"
        "return [innerWidth, innerHeight, r.left, r.top, r.width, r.height,"
        " c.style.imageRendering, devicePixelRatio];")


def check_placement(browser, expect_scale):
    vw, vh, left, top, w, h, rendering, ratio = placement(browser)
    if ratio != 1:
        fail("the test expects a device pixel ratio of 1, not %s" % ratio)
    if expect_scale >= 1:
        n = expect_scale
        if (w, h) != (800 * n, 600 * n):
            fail("at %dx%d the screen is %sx%s, not %dx%d" % (vw, vh, w, h, 800 * n, 600 * n))
        if rendering != "pixelated":
            fail("a whole-number scale is drawn %r, not with crisp pixels" % rendering)
    else:
        fit = min(vw / 800, vh / 600)
        if abs(w - round(800 * fit)) > 1 or abs(h - round(600 * fit)) > 1 or w > vw or h > vh:
            fail("at %dx%d the screen is %sx%s: not scaled down to fit" % (vw, vh, w, h))
    if abs(left - (vw - w) / 2) > 1 or abs(top - (vh - h) / 2) > 1:
        fail("at %dx%d the screen stands at (%s, %s): not centred" % (vw, vh, left, top))
    print("at %dx%d: screen %sx%s at (%s, %s), %s" % (vw, vh, w, h, left, top, rendering))


def check_fill(browser, expect):
    """The screen at (x, y, width, height) of the window, drawn sharp: its
    pixels repeated on the canvas, which the page then smooths."""
    vw, vh, left, top, w, h, rendering, ratio = placement(browser)
    if (left, top, w, h) != expect:
        fail("at %dx%d the screen is %sx%s at (%s, %s), not %dx%d at (%d, %d)"
             % (vw, vh, w, h, left, top, expect[2], expect[3], expect[0], expect[1]))
    if rendering != "auto":
        fail("a sharp fill is drawn %r, not smoothed over its repeated pixels" % rendering)
    n = browser.repeat()
    if n != 2:
        fail("at %dx%d the canvas repeats each pixel %d times, not twice" % (vw, vh, n))
    print("at %dx%d: screen %sx%s at (%s, %s), pixels repeated %d times, smoothed"
          % (vw, vh, w, h, left, top, n))


def opens_help_on_click(browser, what):
    if help_shown(browser):
        fail("%s: the help panel shows before F5 Help was clicked" % what)
    browser.click(670, 8)
    browser.wait_until(lambda: help_shown(browser), 5, "%s: a click on F5 Help did not open the help" % what)
    browser.keys(Keys.ENTER)
    browser.wait_until(lambda: not help_shown(browser), 5, "%s: Enter did not close the help" % what)
    print("%s: a click on F5 Help opened the help" % what)


def check_cursor(browser, x, y, expected, what):
    browser.move_to(x, y)
    browser.wait_for("return document.getElementById('screen').style.cursor === '%s'" % expected,
                     3, "the pointer over %s is not %r but %r" % (
                         what, expected, browser.js(
                             "return document.getElementById('screen').style.cursor")))


def main():
    if not RENDER:
        fail("VINDLE_RENDER must name the render_screen program")
    frames = headless_frames()
    with Browser(1024, 768) as browser:
        browser.open()
        browser.viewport(1024, 768)
        compare(numpy.asarray(browser.frame()), frames)
        check_placement(browser, 1)
        check_cursor(browser, 400, 300, "crosshair", "the playfield")
        check_cursor(browser, 60, 8, "pointer", "the start strip's F1")
        for (w, h, scale) in ((1700, 1300, 2), (1000, 700, 1), (640, 480, 0)):
            browser.viewport(w, h)
            check_placement(browser, scale)
        # Scaled down, a click still finds its control: the help panel opens.
        if help_shown(browser):
            fail("the help panel shows before F5 Help was clicked")
        browser.click(670, 8)
        browser.wait_until(lambda: help_shown(browser), 5, "a click on F5 Help did not open the help")
        print("a click on the down-scaled start strip opened the help")
        browser.keys(Keys.ENTER)
        browser.wait_until(lambda: not help_shown(browser), 5, "Enter did not close the help")
        # The common display: a whole scale of 1 would leave most of it
        # black, so the screen fills its height, sharp.
        browser.viewport(1920, 1080)
        check_fill(browser, (240, 0, 1440, 1080))
        compare(numpy.asarray(browser.frame()), frames)
        opens_help_on_click(browser, "sharp at 1920x1080")
    # The address asks for whole scales, or for none.
    for query, (w, h), (x, y, scale) in (("?scale=integer", (1920, 1080), (560, 240, 1)),
                                         ("?scale=none", (1700, 1300), (450, 350, 1))):
        with Browser(1024, 768) as browser:
            browser.open(size=(w, h), query=query)
            browser.viewport(w, h)
            vw, vh, left, top, sw, sh, rendering, _ = placement(browser)
            if (left, top, sw, sh) != (x, y, 800 * scale, 600 * scale) or rendering != "pixelated":
                fail("%s at %dx%d: the screen is %sx%s at (%s, %s), %s" % (query, w, h, sw, sh, left,
                                                                          top, rendering))
            print("%s at %dx%d: screen %sx%s at (%s, %s), %s" % (query, w, h, sw, sh, left, top,
                                                                rendering))
            opens_help_on_click(browser, query)


def help_shown(browser):
    # The help panel's face covers the middle of the playfield.
    return browser.pixel(300, 70) == (192, 192, 192)


main()

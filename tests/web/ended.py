"""Keys and quitting in the page. F1 to F6 reach the game and never the
browser (reload, find, help), and keys the game has no use for (F11, F12,
Tab) stay the browser's; Escape and F6 end the game, and the page then shows
a still screen whose ways on are to play again: its button, or F1 to F4,
which start that game on the page afresh.
"""
import time

from page import Browser, Keys, fail

RECORD = """
window.seenKeys = [];
// Added after the game's own listener, so it sees what the game made of the key.
addEventListener('keydown', e => seenKeys.push([e.key, e.defaultPrevented]));
"""


def ended(browser):
    return browser.js("return !document.getElementById('ended').hidden")


def quit_with(browser, key, load=True):
    if load:
        browser.open()
    if ended(browser):
        fail("the ended screen shows before the game ended")
    browser.js(RECORD)
    browser.keys(key)
    browser.wait_until(lambda: ended(browser), 5, "%s did not end the game" % key_name(key))
    if not browser.js("return document.getElementById('again') === document.activeElement"):
        fail("after %s the way to play again does not have the focus" % key_name(key))
    # Still: no timer runs and no key reaches the game any more, and the
    # game's keys stay kept from the browser.
    still = browser.frame()
    browser.js("seenKeys = [];")
    browser.keys(Keys.F5, Keys.LEFT, Keys.ESCAPE)
    time.sleep(0.5)
    if browser.frame().tobytes() != still.tobytes():
        fail("the screen still changes after %s" % key_name(key))
    seen = browser.js("return seenKeys")
    if len(seen) != 3 or not all(kept for _, kept in seen):
        fail("after the end, the browser acted on the game's keys: %s" % seen)
    if browser.js("return Module.vindleSound.state") not in ("closed",):
        fail("the sound is still %s after %s" % (browser.js("return Module.vindleSound.state"),
                                                  key_name(key)))
    print("%s ended the game; the screen stands still" % key_name(key))


def key_name(key):
    return {Keys.ESCAPE: "Escape", Keys.F6: "F6"}.get(key, repr(key))


def main():
    with Browser() as browser:
        browser.open()
        browser.js(RECORD)
        for key in (Keys.F5, Keys.F1, Keys.F2, Keys.F3, Keys.F4, Keys.LEFT, Keys.SPACE, "p", "p"):
            browser.keys(key)
        browser.wait_for("return seenKeys.length === 9", 5, "not every key reached the page")
        seen = browser.js("return seenKeys")
        if not all(kept for _, kept in seen):
            fail("keys the browser still acted on: %s" % [k for k, kept in seen if not kept])
        print("kept from the browser: %s" % ", ".join(k for k, _ in seen))
        # Sent into the page itself: a real F11 would make the window full
        # screen, which a headless browser cannot show.
        browser.js("seenKeys = [];"
                   "for (const k of ['F11', 'F12', 'Tab', 'F7'])"
                   "  dispatchEvent(new KeyboardEvent('keydown', {key: k, code: k, cancelable: true}));")
        seen = browser.js("return seenKeys")
        if [k for k, kept in seen if kept] or len(seen) != 4:
            fail("keys the game has no use for were kept from the browser: %s" % seen)
        print("left to the browser: %s" % ", ".join(k for k, _ in seen))

        quit_with(browser, Keys.ESCAPE)
        browser.driver.find_element("id", "again").click()
        browser.wait_until(lambda: not ended(browser), 10, "Play again did not start the page anew")
        browser.wait_title()
        quit_with(browser, Keys.F6, load=False)
        # F1 to F4 play again: the page afresh, and that game at once.
        browser.keys(Keys.F3)
        browser.wait_until(lambda: not ended(browser), 10, "F3 after the end did not load the page anew")
        browser.wait_for("return !!(window.Module && Module.vindleGame) &&"
                         " (Module._vindle_game_state(Module.vindleGame) & 1) === 1", 20,
                         "F3 after the end started no game")
        print("F3 after the end played again")


main()

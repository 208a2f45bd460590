"""Sound in the page. A browser lets a page sound only after a gesture, so
the game starts silent with a one-line hint beside the screen; the first
click starts the sound, the hint goes, and the mixer's samples reach Web
Audio: the title music, which its timer started while nothing was heard.
"""
import time

from page import Browser, Keys, fail

STATE = "return [Module.vindleSound.state, Module.vindleSound.frames, Module.vindleSound.peak," \
        " document.getElementById('hint').hidden, document.getElementById('hint').textContent];"


def main():
    with Browser() as browser:
        browser.open()
        state, frames, peak, hidden, hint = browser.js(STATE)
        if state != "suspended" or frames != 0:
            fail("before any gesture the sound is %s with %d frames mixed" % (state, frames))
        if hidden or "first key or click" not in hint:
            fail("no hint says the sound waits for a key or click: %r" % hint)
        left, top = browser.js(
            "const r = document.getElementById('hint').getBoundingClientRect(),"
            " s = document.getElementById('screen').getBoundingClientRect();"
            "return [r.top >= s.bottom || r.bottom <= s.top, 0];")
        if not left:
            fail("the hint stands on the screen, not beside it")
        # The music's timer plays it 2 s after start-up, unheard.
        time.sleep(2.5)
        # A click on the black beside the screen: a gesture that the game
        # itself does not see.
        browser.click_page(4, 4)
        browser.wait_for("return Module.vindleSound.state === 'running'", 5,
                         "a click did not start the sound")
        browser.wait_for("return document.getElementById('hint').hidden", 5,
                         "the hint stayed after the sound started")
        browser.wait_for("return Module.vindleSound.frames >= 44100", 10,
                         "Web Audio asked for less than a second of sound in ten")
        state, frames, peak, hidden, hint = browser.js(STATE)
        if peak < 1000:
            fail("%d frames of the title music were mixed, all near silence (peak %d)"
                 % (frames, peak))
        print("after a click: %s, %d frames mixed, peak %d" % (state, frames, peak))
        # No gaps: while the page is idle, Web Audio takes the mixer's sound
        # at the output's own rate.
        rate = browser.js("return Module.vindleOutputs[1].context.sampleRate")
        f0, t0 = browser.js("return [Module.vindleSound.frames, performance.now()]")
        time.sleep(3)
        f1, t1 = browser.js("return [Module.vindleSound.frames, performance.now()]")
        taken = (f1 - f0) / ((t1 - t0) / 1000)
        if abs(taken - rate) > 0.08 * rate:
            fail("Web Audio took %.0f frames a second from the mixer, not %d" % (taken, rate))
        print("Web Audio took %.0f frames a second (output rate %d)" % (taken, rate))

    # A key is a gesture too.
    with Browser() as browser:
        browser.open()
        browser.keys(Keys.F1)
        browser.wait_for("return Module.vindleSound.state === 'running'", 5,
                         "a key did not start the sound")
        browser.wait_for("return Module.vindleSound.peak >= 1000", 5,
                         "the start of a game sounded silent")
        print("after F1: %s, peak %d" % tuple(browser.js(
            "return [Module.vindleSound.state, Module.vindleSound.peak]")))


main()

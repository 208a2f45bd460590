"""Loading the page: a progress line while the program comes, a clear
message and Retry when a file does not come (Retry after the block is lifted
plays), the title music after the first frame as a file of its own that
joins where its timer has it, and a second visit without the network."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import page
from page import Browser, fail

FIRST_FRAME = "const m = performance.getEntriesByName('vindle-first-frame'); return m.length ? m[0].startTime : 0;"
MUSIC = "return window.Module && Module.vindleMusic ? Object.assign({}, Module.vindleMusic) : null;"
RATE = 22050  # the music's own rate


def block(browser, patterns):
    browser.driver.execute_cdp_cmd("Network.enable", {})
    browser.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": patterns})


def throttle(browser, mbit):
    browser.driver.execute_cdp_cmd("Network.enable", {})
    browser.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 20, "uploadThroughput": mbit * 125000,
        "downloadThroughput": mbit * 125000})


def visible(browser, element_id):
    return browser.js("const e = document.getElementById(arguments[0]);"
                      "return !!e && !e.hidden && e.getBoundingClientRect().height > 0;", element_id)


def wait_music(browser, timeout=30):
    browser.wait_for("return !!(window.Module && Module.vindleMusic) && "
                     "['arrived', 'failed'].includes(Module.vindleMusic.state)", timeout,
                     "the music never came")
    return browser.js(MUSIC)


def check_blocked_and_retry():
    with Browser() as browser:
        block(browser, ["*vindle4.wasm"])
        browser.driver.get(browser.server.url)
        browser.wait_until(lambda: visible(browser, "failed"), 20,
                           "a blocked vindle4.wasm showed no message")
        text = browser.js("return document.getElementById('failed-why').textContent")
        if "vindle4.wasm" not in text or "try again" not in text:
            fail("the message does not say which file failed and what to do: %r" % text)
        if not visible(browser, "retry"):
            fail("the message has no Retry button")
        if visible(browser, "loading"):
            fail("the progress line stays beside the message")
        if browser.js("return !!(window.Module && Module.vindlePage)"):
            fail("the game started without its program")
        print("blocked: %r" % text)
        # Retry while still blocked fails again, and says so again.
        browser.js("document.getElementById('retry').click()")
        browser.wait_until(lambda: visible(browser, "failed"), 20, "a second failure showed no message")
        block(browser, [])
        browser.js("document.getElementById('retry').click()")
        browser.wait_title(30)
        if visible(browser, "failed") or visible(browser, "loading"):
            fail("the message or the progress line stayed over the game")
        print("after Retry, unblocked: the title screen plays")

    # Without the program's script the message names it, and Retry fetches it.
    with Browser() as browser:
        block(browser, ["*vindle4.js"])
        browser.driver.get(browser.server.url)
        browser.wait_until(lambda: visible(browser, "failed"), 20,
                           "a blocked vindle4.js showed no message")
        text = browser.js("return document.getElementById('failed-why').textContent")
        if "vindle4.js" not in text:
            fail("the message does not name vindle4.js: %r" % text)
        block(browser, [])
        browser.js("document.getElementById('retry').click()")
        browser.wait_title(30)
        print("vindle4.js blocked, then Retry: plays")

    # A browser without WebAssembly is told so plainly.
    with Browser() as browser:
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                       {"source": "delete window.WebAssembly;"})
        browser.driver.get(browser.server.url)
        browser.wait_until(lambda: visible(browser, "failed"), 20,
                           "no message where WebAssembly is missing")
        text = browser.js("return document.getElementById('failed-why').textContent")
        if "WebAssembly" not in text:
            fail("the message does not say WebAssembly is missing: %r" % text)
        print("no WebAssembly: %r" % text)


def check_progress_and_music():
    with Browser() as browser:
        throttle(browser, 5)
        browser.driver.get(browser.server.url)
        lines = set()
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not browser.js(FIRST_FRAME):
            if visible(browser, "loading"):
                lines.add(browser.js("return document.getElementById('loading').textContent"))
            time.sleep(0.05)
        first = browser.js(FIRST_FRAME)
        if not first:
            fail("no first frame in 30 s at 5 Mbit/s")
        if not any("%" in line and "MB" in line for line in lines):
            fail("no progress line while the program loaded: saw %r" % sorted(lines))
        browser.wait_until(lambda: not visible(browser, "loading"), 5,
                           "the progress line stayed after the first frame")
        print("first frame at %.0f ms; progress lines such as %r" % (first, sorted(lines)[-1]))
        music = wait_music(browser)
        if music["state"] != "arrived" or music["from"] != "flac":
            fail("the music did not come as FLAC with the WAV's samples: %r" % music)
        started = browser.js("const e = performance.getEntriesByName(new URL('sunfun.flac', location).href);"
                             "return e.length ? e[0].startTime : -1;")
        if started < first:
            fail("the music was asked for at %.0f ms, before the first frame at %.0f ms" % (started, first))
        # Its timer started it 2 s after start-up, unheard and then without
        # its samples: it joins where that timer has it, not at its start.
        expected = (music["arrivedAt"] - first - 2000) / 1000 * RATE
        if music["arrivedAt"] - first < 3000:
            fail("at 5 Mbit/s the music came %.0f ms after the first frame: too soon to tell"
                 % (music["arrivedAt"] - first))
        if abs(music["position"] - expected) > 0.6 * RATE:
            fail("the music joined at %.2f s, not where its timer has it (%.2f s)"
                 % (music["position"] / RATE, expected / RATE))
        print("asked for at %.0f ms, came at %.0f ms, joined at %.2f s (timer: %.2f s)"
              % (started, music["arrivedAt"], music["position"] / RATE, expected / RATE))
        browser.click_page(4, 4)
        browser.wait_for("return Module.vindleSound.state === 'running'", 5, "a click did not start the sound")
        browser.wait_for("return Module.vindleSound.frames >= 44100", 10, "no second of sound was mixed")
        peak = browser.js("return Module.vindleSound.peak")
        if peak < 1000:
            fail("the arrived music sounds silent (peak %d)" % peak)
        print("the music plays: peak %d" % peak)

    # Where the FLAC does not come, the WAV does, and the music still plays.
    with Browser() as browser:
        block(browser, ["*sunfun.flac"])
        browser.open()
        music = wait_music(browser)
        if music["state"] != "arrived" or music["from"] != "wav":
            fail("without the FLAC the music did not come as WAV: %r" % music)
        print("FLAC blocked: the music came as WAV")


CACHED = """
const done = arguments[arguments.length - 1];
(async () => {
  const names = await caches.keys();
  const sizes = [];
  for (const n of names) sizes.push((await (await caches.open(n)).keys()).length);
  done([names, sizes, !!navigator.serviceWorker.controller]);
})().catch((e) => done(String(e)));
"""


def kept(browser):
    return browser.driver.execute_async_script(CACHED)


def build_id(browser):
    return browser.js("return document.querySelector('meta[name=\"vindle-build\"]').content")


def check_offline_and_new_build():
    folder = tempfile.mkdtemp(prefix="vindle-page-")
    shutil.rmtree(folder)
    shutil.copytree(page.PAGE_DIR, folder)
    old_dir, page.PAGE_DIR = page.PAGE_DIR, folder
    try:
        with Browser() as browser:
            browser.open()
            old = build_id(browser)
            browser.wait_until(lambda: (lambda k: isinstance(k, list) and k[2] and k[1] == [8])(kept(browser)),
                               30, "the service worker never kept the page's files: %r" % (kept(browser),))
            print("first visit: kept %r" % (kept(browser),))
            # A new build on the server: its worker takes over and the old
            # build's files go.
            source = tempfile.mkdtemp(prefix="vindle-source-")
            for name in ("index.html", "sw.js"):
                shutil.copy(os.path.join(page.SOURCE, "apps", "web", name), source)
            with open(os.path.join(source, "index.html"), "a", encoding="utf-8") as f:
                f.write("<!-- another build -->\n")
            subprocess.run([sys.executable, os.path.join(page.SOURCE, "tools", "web", "stamp_page.py"),
                            source, folder], check=True)
            shutil.rmtree(source)
            with open(os.path.join(folder, "sw.js"), encoding="utf-8") as f:
                new = re.search(r'const BUILD = "([0-9a-f]+)";', f.read()).group(1)
            if new == old:
                fail("the new build has the old one's id")
            browser.driver.refresh()
            browser.wait_title()
            browser.wait_until(lambda: kept(browser)[0] == ["vindle4-" + new], 30,
                               "the new build's worker did not replace the old one's files: %r"
                               % (kept(browser),))
            browser.driver.refresh()
            browser.wait_title()
            if build_id(browser) != new:
                fail("after the new build took over the page is still build %s" % build_id(browser))
            print("new build %s replaced %s" % (new, old))
            # Now without the network at all: the server is gone.
            browser.server.close()
            browser.server = type("Gone", (), {"close": lambda self: None})()
            browser.driver.refresh()
            browser.wait_title(30)
            if build_id(browser) != new:
                fail("offline, the page is not the kept build")
            music = wait_music(browser)
            if music["state"] != "arrived":
                fail("offline, the music did not come from the kept files: %r" % music)
            browser.driver.get(browser.driver.current_url.split("?")[0] + "?scale=none")
            browser.wait_title(30)
            print("offline reload: the title screen plays, and the music (%s)" % music["from"])
    finally:
        page.PAGE_DIR = old_dir
        shutil.rmtree(folder, ignore_errors=True)


check_blocked_and_retry()
check_progress_and_music()
check_offline_and_new_build()

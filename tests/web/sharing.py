"""The shared tables in the page, against the real vindle4-scores on a
loopback port of its own (SQLite in a scratch folder).

The page built to speak to it: its tables stand beside the screen, empty; a
game played to its name entry from the table a new program keeps (a food
eaten on the way, for a place in it) is offered for sharing and nothing is sent
until Share is pressed; then the page says its rank, and the day's, the
week's and the all-time tables show it with its name and the score the
browser's own table kept. Watch on it plays it in front of the page's game.
A game whose name is a script, shared by a test's recorder, shows as text
and runs nothing. Where the window leaves no room beside the screen, and on
a phone held upright, a button opens the tables as a panel.

The page built with no service: no share button and no tables after a name
entry, and the DevTools protocol's network log holds no request but the
page's own.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By

import page
from page import READ_TABLE, Browser, Keys, fail, open_on_low_table, play_to_the_end

SCORES_PROGRAM = os.environ.get("VINDLE_SCORES_PROGRAM", "")
RECORD_NAMED = os.environ.get("VINDLE_RECORD_NAMED", "")
STAMP = os.path.join(page.SOURCE, "tools", "web", "stamp_page.py")
sys.path.insert(0, os.path.join(page.SOURCE, "tests", "scores"))
PERIODS = ("day", "week", "all")
PLAYING = 1
NAME = "Sharer 7"
SCRIPT_NAME = "<script>alert(1)</script>"
# Wide enough that the tables stand in the margin beside the screen.
WIDE = (1700, 800)
# A folder for a look at each layout, where one is named.
SHOTS = os.environ.get("VINDLE_SHARING_SHOTS", "")


def shoot(browser, name):
    if SHOTS:
        browser.driver.save_screenshot(os.path.join(SHOTS, name))


def page_for(folder, scores):
    """The built page copied to folder and stamped as the build stamps it
    for the service scores ("" for none)."""
    shutil.copytree(page.PAGE_DIR, folder)
    source = os.path.join(page.SOURCE, "apps", "web")
    subprocess.run([sys.executable, STAMP, "--scores=" + scores, source, folder], check=True)
    return folder


def tables(browser):
    """Each period's lines as the page shows them: (rank, name, score, id),
    or the one line said instead of entries."""
    return browser.js("""
        const out = {};
        for (const s of document.querySelectorAll('#shared section')) {
          out[s.dataset.period] = Array.from(s.querySelectorAll('li'), (li) => li.dataset.id
            ? [li.querySelector('.rank').textContent, li.querySelector('.who').textContent,
               li.querySelector('.score').textContent, li.dataset.id]
            : li.textContent);
        }
        return out;""")


def shown(browser, element_id):
    return browser.js("const e = document.getElementById(arguments[0]);"
                      "const r = e.getBoundingClientRect();"
                      "return !e.hidden && r.width > 0 && r.height > 0 &&"
                      " getComputedStyle(e).display !== 'none';", element_id)


def box(browser, selector):
    return browser.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                      "return [r.left, r.top, r.right, r.bottom];", selector)


def said(browser):
    return browser.js("return document.getElementById('shared-said').textContent")


def attribute(browser, element_id, name):
    return browser.js("return document.getElementById(arguments[0])[arguments[1]]",
                      element_id, name)


def played(browser):
    return browser.js("return Module._vindle_replay_played(Module.vindleGame)")


def service_requests(browser, address):
    return [(m, u) for m, u in browser.requests() if u.startswith(address + "/")]


def top(service, mode="red"):
    """The all-time entries the service itself holds for the mode."""
    return service.top(mode, "all")["entries"]


def wait_entry(browser, name, seconds=10):
    """The lines showing name in each period, once every period shows one."""
    found = {}

    def every_period():
        t = tables(browser)
        found.clear()
        for period in PERIODS:
            lines = [l for l in t.get(period, []) if isinstance(l, list) and l[1] == name]
            if lines:
                found[period] = lines[0]
        return len(found) == len(PERIODS)
    browser.wait_until(every_period, seconds, "the tables never showed %r in every period: %r"
                       % (name, tables(browser)))
    return dict(found)


def played_score(browser, name):
    """The score the browser's own high-score table kept for name."""
    deadline = time.monotonic() + 10
    while True:
        data = bytes(browser.driver.execute_async_script(READ_TABLE) or b"")
        lines = data.decode("cp1252").split("\r\n")
        for i, line in enumerate(lines[10:20]):
            if line.endswith("   " + name):
                return int(lines[i])
        if time.monotonic() > deadline:
            fail("the browser's table holds no %r: %r" % (name, lines))
        time.sleep(0.2)


def share_a_game(browser, service, address):
    # The tables stand beside the screen from the start, empty.
    browser.wait_until(lambda: shown(browser, "shared"), 10, "no shared tables beside the screen")
    if shown(browser, "tables") or shown(browser, "share"):
        fail("beside the screen the page still shows the tables' button or a share before any game")
    screen = box(browser, "#screen")
    if box(browser, "#shared")[2] > screen[0]:
        fail("the tables %r overlap the screen %r" % (box(browser, "#shared"), screen))
    empty = ["No games shared yet."]
    browser.wait_until(lambda: all(tables(browser).get(p) == empty for p in PERIODS),
                       10, "the empty service's tables read %r" % tables(browser))

    play_to_the_end(browser, food_first=True)
    browser.type(NAME)
    browser.keys(Keys.ENTER)
    browser.wait_until(lambda: shown(browser, "share"), 10, "no Share after the name entry")
    if attribute(browser, "share", "title") != "Share this game":
        fail("the share button is titled %r" % attribute(browser, "share", "title"))
    time.sleep(0.5)
    posts = [r for r in service_requests(browser, address) if r[0] == "POST"]
    if posts or top(service):
        fail("the game left the machine before Share was pressed: %r" % posts)
    score = played_score(browser, NAME)

    browser.driver.find_element(By.ID, "share").click()
    browser.wait_until(lambda: said(browser).startswith("Shared:"), 30,
                       "the share was never answered: %r" % said(browser))
    expected = "Shared: %s, %d points, number 1 of all Red Vindle games." % (NAME, score)
    if said(browser) != expected:
        fail("the page said %r, not %r" % (said(browser), expected))
    if shown(browser, "share"):
        fail("Share is still offered for the game just shared")
    lines = wait_entry(browser, NAME)
    stored = top(service)
    for period, (rank, name, shown_score, game_id) in lines.items():
        if (rank, shown_score) != ("1.", str(score)) or game_id != stored[0]["id"]:
            fail("the %s table shows %r for the game the service holds as %r"
                 % (period, lines[period], stored[0]))
    shoot(browser, "shared-beside.png")
    print("shared: %s; every table shows %r" % (said(browser), lines["all"]))
    return lines["all"][3]


def watch_from_the_table(browser, game_id):
    watch = browser.driver.find_element(By.CSS_SELECTOR,
                                        '#shared li[data-id="%s"] button' % game_id)
    watch.click()
    browser.wait_until(lambda: played(browser) > 0, 15,
                       "Watch on the shared game played nothing: %r" % said(browser))
    line = lambda: browser.js("return UTF8ToString(Module._vindle_replay_line(Module.vindleGame))")
    browser.wait_until(lambda: line() == "Replay: 1x", 5, "the replay's line is %r" % line())
    if attribute(browser, "watch", "title") != "End the replay":
        fail("while the shared game plays the page does not offer to end it")
    print("Watch plays the shared game: %r" % line())
    browser.keys(Keys.ESCAPE)
    browser.wait_until(lambda: played(browser) == -1, 5,
                       "Escape did not end the shared game's replay")
    browser.wait_title()


def a_script_for_a_name(browser, service):
    games = tempfile.mkdtemp(prefix="vindle-named-")
    try:
        listed = subprocess.run([RECORD_NAMED, games, "1"], check=True, capture_output=True,
                                text=True).stdout.split()
        if listed[3:] != SCRIPT_NAME.split() or listed[1] != "1":
            fail("the recorder's first game is not a red one named %r: %r" % (SCRIPT_NAME, listed))
        with open(os.path.join(games, listed[0]), "rb") as f:
            status, answer = service.submit(f.read())
        if status != 201:
            fail("the service refused the named game: %d %r" % (status, answer))
    finally:
        shutil.rmtree(games)
    # The tables read afresh with the mode chosen again.
    browser.js("window.scriptRan = false;")
    browser.driver.find_element(By.CSS_SELECTOR, '#shared .head button[data-mode="blue"]').click()
    browser.driver.find_element(By.CSS_SELECTOR, '#shared .head button[data-mode="red"]').click()
    wait_entry(browser, SCRIPT_NAME)
    marked = browser.js("""
        const who = Array.from(document.querySelectorAll('#shared .who'))
                         .filter((w) => w.textContent === arguments[0]);
        return [who.length, who.map((w) => w.children.length), who.map((w) => w.innerHTML),
                document.querySelectorAll('#shared script').length];""", SCRIPT_NAME)
    if marked[0] != 3 or marked[1] != [0, 0, 0] or marked[3] != 0:
        fail("the name %r did not show as text: %r" % (SCRIPT_NAME, marked))
    try:
        alert = browser.driver.switch_to.alert
        fail("the name ran as a script: an alert says %r" % alert.text)
    except NoAlertPresentException:
        pass
    print("the name %r shows as text (%s), and nothing ran" % (SCRIPT_NAME, marked[2][0]))


def without_room_a_panel(browser):
    """1024 x 768 leaves no margin for the tables: their button opens them."""
    browser.viewport(1024, 768)
    browser.wait_until(lambda: shown(browser, "tables") and not shown(browser, "shared"), 5,
                       "with no room beside the screen the tables did not give way to their button")
    browser.driver.find_element(By.ID, "tables").click()
    browser.wait_until(lambda: shown(browser, "shared"), 5, "the tables' button opened nothing")
    wait_entry(browser, NAME)
    shoot(browser, "shared-panel.png")
    l, t, r, b = box(browser, "#shared")
    if l < 0 or t < 0 or r > 1024 or b > 768:
        fail("the panel %r does not fit the page" % ([l, t, r, b],))
    browser.keys(Keys.ESCAPE)
    browser.wait_until(lambda: not shown(browser, "shared"), 5, "Escape did not close the panel")
    if not browser.js("return document.getElementById('ended').hidden"):
        fail("Escape in the panel reached the game and ended it")
    print("at 1024 x 768 the tables open as a panel and Escape closes it")


def tap(browser, element_id):
    r = box(browser, "#" + element_id)
    at = {"x": (r[0] + r[2]) / 2, "y": (r[1] + r[3]) / 2}
    for kind, points in (("touchStart", [at]), ("touchEnd", [])):
        browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                       {"type": kind, "touchPoints": points})


def a_phone_upright(browser, service):
    """On a phone held upright the tables' button joins the row beside
    Pause; a share the service refuses opens the panel with its line."""
    cdp = browser.driver.execute_cdp_cmd
    cdp("Emulation.setDeviceMetricsOverride",
        {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
         "screenOrientation": {"type": "portraitPrimary", "angle": 0}})
    cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    browser.driver.refresh()
    browser.open(size=None)
    browser.wait_until(lambda: shown(browser, "tables") and shown(browser, "pause"), 10,
                       "upright, the phone shows no tables' button beside Pause")
    # Every button of the row, Share too, beside Pause and none over
    # another. What is offered is no game: the service refuses it.
    browser.js("Module.vindleShareOffer(new Uint8Array([1]), 1);")
    browser.wait_until(lambda: shown(browser, "share"), 5,
                       "upright, the share offered does not show")
    time.sleep(0.3)
    row = browser.js("""
        return ['pause', 'watch', 'download', 'share', 'tables', 'fullscreen', 'mute']
          .map((id) => document.getElementById(id))
          .filter((e) => !e.hidden)
          .map((e) => {
            const r = e.getBoundingClientRect();
            return [e.id, r.left, r.top, r.right, r.bottom];
          });""")
    for i, a in enumerate(row):
        if a[1] < 0 or a[3] > 390:
            fail("upright, %s lies outside the page: %r" % (a[0], a))
        for other in row[i + 1:]:
            if a[1] < other[3] and other[1] < a[3] and a[2] < other[4] and other[2] < a[4]:
                fail("upright, %s and %s overlap: %r" % (a[0], other[0], row))
    status, refused = service.submit(b"\x01")
    tap(browser, "share")
    browser.wait_until(lambda: shown(browser, "shared") and said(browser).startswith("Not shared"),
                       15, "a refused share opened no panel with its line: %r" % said(browser))
    if status // 100 != 4 or said(browser) != "Not shared: " + refused["error"]:
        fail("the page said %r for the service's %d %r" % (said(browser), status, refused))
    if attribute(browser, "share", "disabled"):
        fail("after a refusal Share cannot be tried again")
    print("a refused share: %r" % said(browser))
    tap(browser, "shared-close")
    browser.wait_until(lambda: not shown(browser, "shared"), 5,
                       "the panel's close did not close it")
    tap(browser, "tables")
    browser.wait_until(lambda: shown(browser, "shared"), 5,
                       "a tap on the tables' button opened nothing")
    wait_entry(browser, NAME)
    shoot(browser, "shared-phone.png")
    l, t, rr, b = box(browser, "#shared")
    if l < 0 or t < 0 or rr > 390 or b > 844:
        fail("upright, the panel %r does not fit the phone" % ([l, t, rr, b],))
    print("upright the row %s fits beside Pause, and the tables open as a panel"
          % [a[0] for a in row])


def with_no_service(folder):
    old, page.PAGE_DIR = page.PAGE_DIR, folder
    try:
        with Browser(network_log=True) as browser:
            open_on_low_table(browser)
            origin = browser.server.url.rstrip("/")
            play_to_the_end(browser)
            browser.type(NAME)
            browser.keys(Keys.ENTER)
            browser.wait_until(lambda: attribute(browser, "download", "disabled") is False,
                               10, "the name entry kept no last game")
            time.sleep(1)
            for element in ("share", "tables", "shared"):
                if shown(browser, element):
                    fail("with no service the page shows #%s" % element)
            if browser.js("return typeof Module.vindleShareOffer") != "undefined":
                fail("with no service the page still takes games to share")
            # What goes over the network; the browser's own new tab
            # (chrome://) and the page's data: and blob: never leave it.
            sent = [r for r in browser.requests()
                    if r[1].startswith(("http:", "https:", "ws:", "wss:"))]
            # The page's own server would be asked too if an empty address
            # were taken for the page's own.
            others = [r for r in sent if not r[1].startswith(origin + "/") or "/api/" in r[1]]
            if others:
                fail("with no service the page asked elsewhere: %r" % others)
            if ("GET", origin + "/vindle4.wasm") not in sent:
                fail("the network log does not hold the page's own requests: %r" % sent)
            print("with no service: no share, no tables, and %d requests, all the page's own"
                  % len(sent))
    finally:
        page.PAGE_DIR = old


def main():
    for need, what in ((SCORES_PROGRAM, "vindle4-scores"), (RECORD_NAMED, "record_named")):
        if not need or not os.path.exists(need):
            print("SKIP: %s is not built here (it needs cpp-httplib, nlohmann-json, SQLite, "
                  "libpq and OpenSSL; ./scores.sh installs them)" % what)
            sys.exit(77)
    import scoresvc
    scratch = tempfile.mkdtemp(prefix="vindle-sharing-")
    service = None
    try:
        service = scoresvc.Service(SCORES_PROGRAM, os.path.join(scratch, "scores.db"))
        address = "http://127.0.0.1:%d" % service.port
        shared_page = page_for(os.path.join(scratch, "shared"), address)
        with_no_service(page_for(os.path.join(scratch, "alone"), ""))

        old, page.PAGE_DIR = page.PAGE_DIR, shared_page
        try:
            with Browser(*WIDE, network_log=True) as browser:
                # A fresh profile: the table a new program keeps, which
                # the service holds the game's start to.
                browser.open(size=WIDE)
                game_id = share_a_game(browser, service, address)
                watch_from_the_table(browser, game_id)
                a_script_for_a_name(browser, service)
                without_room_a_panel(browser)
                a_phone_upright(browser, service)
        finally:
            page.PAGE_DIR = old
    finally:
        if service:
            service.stop()
        shutil.rmtree(scratch, ignore_errors=True)

main()

"""Two tabs of the page sharing one table: two windows of one Chromium
profile, the same origin, each played to its name entry with a name typed.
Once both press Enter at the same moment, once the second presses it
seconds after the first has saved. Both entries then stand in the
browser's storage at their ranks, in score order, each tab's list shows the
table as it stood after its own save, the other tab's entry included where
that tab had saved first, and both entries are still there after a reload.
"""
import sys
import time

from page import (READ_TABLE, WRITE_TABLE, Browser, check_list, fail, field, list_difference,
                  list_line, play_to_the_end, table_bytes)

NAMES = ("Tab Anna", "Tab Bert")
# Room for two: any score of a quick game beats the last two.
OLD = list(zip((900, 800, 700, 600, 500, 400, 300, 200, -1, -2),
               ("Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy", "Jo")))

# Enter as the page hears it, at a given moment of the shared clock (ms).
ENTER_AT = """
const at = arguments[0];
setTimeout(function() {
  window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter',
                                                     bubbles: true, cancelable: true}));
}, Math.max(0, at - Date.now()));
"""


class Tabs:
    """One browser with two windows of the page."""

    def __init__(self, browser):
        self.browser = browser
        self.handles = []
        browser.open()
        self.handles.append(browser.driver.current_window_handle)
        browser.driver.switch_to.new_window("window")
        browser.open()
        self.handles.append(browser.driver.current_window_handle)

    def to(self, tab):
        self.browser.driver.switch_to.window(self.handles[tab])
        return self.browser

    def reload_all(self):
        for tab in range(2):
            self.to(tab).driver.refresh()
            self.browser.open()


def stored_table(browser, timeout=10):
    """The stored table once it holds both names, or whatever it holds at the timeout."""
    deadline = time.monotonic() + timeout
    data = None
    while time.monotonic() < deadline:
        data = browser.driver.execute_async_script(READ_TABLE)
        if data and all(("   " + n).encode() in bytes(data) for n in NAMES):
            return bytes(data)
        time.sleep(0.2)
    fail("the browser's storage does not hold both entries: %r" % (data and bytes(data)))


def entries_of(data):
    """The table's ten (score, name) pairs, read back from its bytes."""
    lines = data.split(b"\r\n")
    if len(lines) != 21 or lines[-1] != b"":
        fail("the stored table is not twenty CR LF lines: %r" % data)
    out = []
    for score, line in zip(lines[:10], lines[10:20]):
        text = line.decode("cp1252")
        # "<score> p   <name>", the score's padding before the p.
        out.append((int(score), text.split("p   ", 1)[1] if "p   " in text else text))
    return out


def with_entries(entries):
    """OLD with these entries put in one after the other, as the game ranks them."""
    table = list(OLD)
    for score, name in entries:
        if score < table[9][0]:
            continue
        at = next((i for i, (s, _) in enumerate(table) if score > s), len(table))
        table = (table[:at] + [(score, name)] + table[at:])[:10]
    return table


def check_case(tabs, what, together):
    browser = tabs.browser
    # Each case starts from the same table in the storage, read in by both tabs.
    if not tabs.to(0).driver.execute_async_script(WRITE_TABLE, list(table_bytes(OLD))):
        fail("the table could not be put into the browser's storage")
    tabs.reload_all()
    for tab in range(2):
        check_list(tabs.to(tab), table_bytes(OLD), "the table put into the storage (tab %d)" % tab)
        play_to_the_end(browser)
        browser.type(NAMES[tab])
    states = [tabs.to(tab).js("return document.visibilityState") for tab in range(2)]
    print("%s: the tabs are %s" % (what, " and ".join(states)))

    def closed(tab):
        return lambda: field(tabs.to(tab)) == (192, 192, 192)

    if together:
        at = int(time.time() * 1000) + 1500
        for tab in range(2):
            tabs.to(tab).js(ENTER_AT, at)
        for tab in range(2):
            browser.wait_until(closed(tab), 15, "%s: the field of tab %d did not close" % (what, tab))
    else:
        tabs.to(0).keys("\ue007")
        browser.wait_until(closed(0), 15, "%s: the field of tab 0 did not close" % what)
        time.sleep(3)
        tabs.to(1).keys("\ue007")
        browser.wait_until(closed(1), 15, "%s: the field of tab 1 did not close" % what)

    data = stored_table(tabs.to(0))
    table = entries_of(data)
    entry = {t: next((s, n) for s, n in table if n == NAMES[t]) for t in range(2)}
    print("%s: stored %s" % (what, [list_line(s, n) for s, n in table if n in NAMES]))
    # The first to save found the old table and shows it with its own entry;
    # the second found that and shows both. Apart, tab 0 saved first; of
    # equal scores the one saved first ranks higher.
    fits = []
    for first, second in [(0, 1), (1, 0)] if together else [(0, 1)]:
        if data != table_bytes(with_entries([entry[first], entry[second]])):
            continue
        own = table_bytes(with_entries([entry[first]]))
        if not list_difference(tabs.to(first), own) and not list_difference(tabs.to(second), data):
            fits.append((first, second))
    if not any(data == table_bytes(with_entries([entry[a], entry[b]]))
               for a, b in [(0, 1), (1, 0)]):
        fail("%s: the stored table is not the old one with both entries at their ranks: %r"
             % (what, table))
    if not fits:
        fail("%s: the lists are not the old table with the first save's entry in the tab that "
             "saved first and both entries in the other" % what)
    print("%s: tab %d saved first and shows its own entry, tab %d shows both"
          % ((what,) + fits[0]))

    tabs.reload_all()
    for tab in range(2):
        check_list(tabs.to(tab), data, "%s: both entries after the reload (tab %d)" % (what, tab))
    if stored_table(tabs.to(0)) != data:
        fail("%s: the stored table changed over the reload" % what)


def main():
    # One case alone by its name ("at once", "apart"), for looking into it.
    cases = [("at once", True), ("apart", False)]
    if len(sys.argv) > 1:
        cases = [c for c in cases if c[0] == sys.argv[1]]
        if not cases:
            fail("no case %r" % sys.argv[1])
    with Browser() as browser:
        tabs = Tabs(browser)
        for what, together in cases:
            check_case(tabs, what, together)


main()

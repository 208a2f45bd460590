"""A whole game in the page to its end: a table whose tenth score is below
zero put in the browser's storage, four crashes, a name typed into the
field and Enter. The storage then holds the table with the new entry at
its rank, as the same twenty CR LF lines the desktop writes, and after a
reload the high-score list shows it, pixel for pixel as the headless
renderer draws that table.
"""
import time

from page import (READ_TABLE, RENDER, WRITE_TABLE, Browser, Keys, check_list, fail, field,
                  list_line, play_to_the_end, table_bytes)

NAME = "Vera 42"
OLD = list(zip((900, 800, 700, 600, 500, 400, 300, 200, 100, -1),
               ("Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy", "Jo")))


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


main()

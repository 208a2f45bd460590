"""A stored table whose record in the browser's storage lost its contents
is a broken table, as an empty Vindle4.qwe is on the desktop: the page
starts with the default table and says so, and the first save keeps the
empty file aside as Vindle4.qwe.bak before it writes the new table. The
folder goes on being kept: the new table is in the storage.
"""
import time

from page import Browser, Keys, fail, field, play_to_the_end

NAME = "Nell"

# A record with a time and a mode but no contents.
WRITE_HOLLOW = """
const done = arguments[arguments.length - 1];
const open = indexedDB.open('/vindle4');
open.onerror = () => done(false);
open.onsuccess = () => {
  const db = open.result;
  const tx = db.transaction('FILE_DATA', 'readwrite');
  tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 0o100644}, '/vindle4/Vindle4.qwe');
  tx.oncomplete = () => { db.close(); done(true); };
  tx.onerror = () => { db.close(); done(false); };
};
"""

READ_FILES = """
const done = arguments[arguments.length - 1];
const open = indexedDB.open('/vindle4');
open.onerror = () => done(null);
open.onsuccess = () => {
  const db = open.result;
  const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
  const files = {};
  const walk = store.openCursor();
  walk.onsuccess = () => {
    const c = walk.result;
    if (!c) { db.close(); done(files); return; }
    files[c.key] = c.value.contents ? Array.from(c.value.contents) : null;
    c.continue();
  };
  walk.onerror = () => { db.close(); done(null); };
};
"""


def main():
    with Browser() as browser:
        browser.open()
        if not browser.driver.execute_async_script(WRITE_HOLLOW):
            fail("the hollow record could not be put into the browser's storage")
        browser.driver.get_log("browser")
        browser.driver.refresh()
        browser.wait_for("return !!(window.Module && Module.vindlePage)", 20,
                         "the page never showed its screen")
        # The page writes each message it shows to the console as well.
        said = []
        deadline = time.monotonic() + 10
        while not any("Vindle4.qwe.bak" in m for m in said) and time.monotonic() < deadline:
            said += [e["message"] for e in browser.driver.get_log("browser")]
            time.sleep(0.2)
        if any("keeps no files" in m for m in said):
            fail("the page says it keeps no files: %r" % said)
        if not any("Vindle4.qwe, line 1" in m for m in said) or \
                not any("kept as Vindle4.qwe.bak" in m for m in said):
            fail("the page did not report the empty table as broken: %r" % said)
        browser.keys(Keys.ENTER)
        browser.wait_title()
        play_to_the_end(browser)
        browser.type(NAME)
        browser.keys(Keys.ENTER)
        browser.wait_until(lambda: field(browser) == (192, 192, 192), 10,
                           "the field did not close after Enter")
        deadline = time.monotonic() + 10
        while True:
            files = browser.driver.execute_async_script(READ_FILES) or {}
            table = bytes(files.get("/vindle4/Vindle4.qwe") or [])
            if ("   " + NAME).encode() in table or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        if ("   " + NAME).encode() not in table:
            fail("the storage holds no table with %r: %r" % (NAME, sorted(files)))
        if files.get("/vindle4/Vindle4.qwe.bak") != []:
            fail("the empty table was not kept as Vindle4.qwe.bak: %r" % sorted(files))
        print("the empty table was kept aside and the new one stored: %r" % sorted(files))


main()

"""A stored table whose record in the browser's storage lost its contents
is a broken table, as an empty Vindle4.qwe is on the desktop: the page
reads the rest of its storage, starts with the default table and says the
file is broken and will be kept as Vindle4.qwe.bak at the next save (the
save's rule, held by the NameEntry tests), never that the browser keeps no
files. The title screen then shows the default table.
"""
import time

from page import READ_FILES, Browser, Keys, check_list, fail, table_bytes

DEFAULT = [(s, "") for s in range(11, 1, -1)]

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
        check_list(browser, table_bytes(DEFAULT), "the default table")
        files = browser.driver.execute_async_script(READ_FILES) or {}
        if sorted(files) != ["/vindle4/Vindle4.qwe"]:
            fail("the storage changed without a save: %r" % sorted(files))


main()

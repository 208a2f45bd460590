#!/usr/bin/python3
"""How long a first visit waits for the page, and what it fetches: the page
served as web.sh serves it (tools/web/serve.py: gzip), and beside it, where
given, an earlier page folder served as the old web.sh did (python3 -m
http.server, nothing compressed). Chromium's own throttling
(Network.emulateNetworkConditions) stands for the line. A measurement, not
a test.

Usage: bench/measure_loading.py [build-web/page] [OLD_PAGE_DIR]
Prints, for 5 and 20 Mbit/s: the first frame (`vindle-first-frame`, from
the start of the page's loading), the bytes fetched before it, the whole
first visit's transfer (counted at the server, the service worker's
fetches included, until the music has come and the worker keeps the page),
and the share of one core Chromium takes on the title screen with the sound
running.
"""
import functools
import http.server
import os
import statistics
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
NEW = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web/page")
OLD = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
os.environ["VINDLE_PAGE"] = NEW
LOADS = int(os.environ.get("LOADS", "3"))
CPU_SECONDS = int(os.environ.get("CPU_SECONDS", "20"))
LATENCY_MS = 20

import page  # noqa: E402
import serve  # noqa: E402  (tools/web, put on the path by page)
from page import Browser  # noqa: E402

HZ = os.sysconf("SC_CLK_TCK")


class Counted:
    """Counts the bytes a handler writes to the browser, headers included."""

    def __init__(self, out, counter):
        self.out, self.counter = out, counter

    def write(self, data):
        with self.counter["lock"]:
            self.counter["bytes"] += len(data)
        return self.out.write(data)

    def __getattr__(self, name):
        return getattr(self.out, name)


def counting(handler_class, counter):
    class Handler(handler_class):
        def setup(self):
            super().setup()
            self.wfile = Counted(self.wfile, counter)

        def log_message(self, *args):
            pass
    return Handler


class CountedServer:
    def __init__(self, folder, old):
        self.counter = {"bytes": 0, "lock": threading.Lock()}
        if old:
            handler = functools.partial(counting(http.server.SimpleHTTPRequestHandler, self.counter),
                                        directory=folder)
        else:
            handler = counting(serve.handler_for(folder, quiet=True), self.counter)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def browser_for(folder, old):
    page.PAGE_DIR = folder
    browser = Browser()
    browser.server.close()
    browser.server = CountedServer(folder, old)
    return browser


BEFORE_FIRST = """
const first = performance.getEntriesByName('vindle-first-frame')[0].startTime;
const nav = performance.getEntriesByType('navigation')[0];
let bytes = nav.transferSize;
for (const r of performance.getEntriesByType('resource'))
  if (r.responseEnd <= first) bytes += r.transferSize;
return [first, bytes];
"""


def one_visit(folder, old, mbit):
    browser = browser_for(folder, old)
    try:
        d = browser.driver
        d.execute_cdp_cmd("Network.enable", {})
        d.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": LATENCY_MS, "downloadThroughput": mbit * 125000,
            "uploadThroughput": mbit * 125000})
        d.get(browser.server.url)
        browser.wait_for("return performance.getEntriesByName('vindle-first-frame').length", 120,
                         "no first frame")
        first, before = browser.js(BEFORE_FIRST)
        if not old:
            browser.wait_for("return Module.vindleMusic && Module.vindleMusic.state === 'arrived'",
                             120, "the music never came")
            browser.driver.set_script_timeout(120)
            browser.driver.execute_async_script(
                "const done = arguments[0]; navigator.serviceWorker.ready.then(async (r) => {"
                " while (!navigator.serviceWorker.controller) await new Promise(f => setTimeout(f, 100));"
                " done(); });")
        time.sleep(1)
        return first, before, browser.server.counter["bytes"]
    finally:
        browser.close()


def title_cpu(folder, old):
    browser = browser_for(folder, old)
    try:
        browser.open(timeout=60)
        if not old:
            browser.wait_for("return Module.vindleMusic.state === 'arrived'", 30, "no music")
        browser.click_page(4, 4)
        browser.wait_for("return Module.vindleSound.state === 'running'", 5, "no sound")
        time.sleep(2)
        pids = descendants(browser.driver.service.process.pid)
        a = cpu_ticks(pids)
        time.sleep(CPU_SECONDS)
        b = cpu_ticks(pids)
        return 100.0 * (b - a) / HZ / CPU_SECONDS
    finally:
        browser.close()


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        for c in children.get(todo.pop(), []):
            found.append(c)
            todo.append(c)
    return found


def cpu_ticks(pids):
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/stat" % p) as f:
                total += sum(int(x) for x in f.read().rsplit(")", 1)[1].split()[11:15])
        except OSError:
            pass
    return total


def main():
    pages = [("this page", NEW, False)] + ([("the old page", OLD, True)] if OLD else [])
    for name, folder, old in pages:
        print("== %s: %s (%s)" % (name, folder, "python3 -m http.server" if old else "tools/web/serve.py"))
        for mbit in (5, 20):
            runs = [one_visit(folder, old, mbit) for _ in range(LOADS)]
            firsts = [r[0] for r in runs]
            print("%2d Mbit/s, %d ms latency: first frame %.2f s median of %d (%s); %.2f MB before it;"
                  " %.2f MB the whole first visit"
                  % (mbit, LATENCY_MS, statistics.median(firsts) / 1000, LOADS,
                     ", ".join("%.2f" % (t / 1000) for t in firsts),
                     statistics.median(r[1] for r in runs) / 1e6,
                     statistics.median(r[2] for r in runs) / 1e6))
        print("title screen CPU, sound running: %.2f %% of one core over %d s"
              % (title_cpu(folder, old), CPU_SECONDS))


main()

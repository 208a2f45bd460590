#!/usr/bin/python3
"""Figures of the browser version beside the desktop game, in one run: the
time from the start of the page's loading to its first frame on 127.0.0.1,
the size of what the page loads, and Chromium's CPU on the title screen and
in play as a ratio to the desktop game's (bench/measure_process.sh, run here
first). A measurement, not a test.

Usage: bench/measure_page.py [build/vindle4] [build-web/page]
Needs Debian's chromium, chromium-driver, python3-selenium (./test.sh
installs them) and a built page (tools/web/build.sh).
"""
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
GAME = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vindle4")
os.environ["VINDLE_PAGE"] = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build-web/page")
SECONDS_EACH = int(os.environ.get("SECONDS_EACH", "20"))
LOADS = int(os.environ.get("LOADS", "5"))

from page import Browser, Keys  # noqa: E402

HZ = os.sysconf("SC_CLK_TCK")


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
        p = todo.pop()
        for c in children.get(p, []):
            found.append(c)
            todo.append(c)
    return found


def cpu_ticks(pids):
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/stat" % p) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            # utime, stime, and the children's that have ended.
            total += sum(int(x) for x in fields[11:15])
        except OSError:
            pass
    return total


def share_of_a_core(browser, seconds):
    pids = [p for p in descendants(browser.driver.service.process.pid)]
    a = cpu_ticks(pids)
    time.sleep(seconds)
    b = cpu_ticks(pids)
    return 100.0 * (b - a) / HZ / seconds


def first_frame_and_sizes():
    loads, sizes = [], None
    for _ in range(LOADS):
        with Browser() as browser:
            browser.open()
            browser.wait_for("return performance.getEntriesByName('vindle-first-frame').length", 10,
                             "no first frame was marked")
            loads.append(browser.js(
                "return performance.getEntriesByName('vindle-first-frame')[0].startTime"))
            sizes = browser.js(
                "const nav = performance.getEntriesByType('navigation')[0];"
                "return [[nav.name, nav.encodedBodySize]].concat("
                " performance.getEntriesByType('resource').map(r => [r.name, r.encodedBodySize]));")
    return loads, sizes


def desktop():
    out = subprocess.run(["sh", os.path.join(HERE, "measure_process.sh"), GAME],
                         check=True, capture_output=True, text=True).stdout
    title = float(re.search(r"title screen CPU:\s+([\d.]+)", out).group(1))
    play = float(re.search(r"in play CPU:\s+([\d.]+)", out).group(1))
    return out, title, play


def main():
    desktop_out, desktop_title, desktop_play = desktop()
    loads, sizes = first_frame_and_sizes()
    with Browser() as browser:
        browser.open()
        # A click beside the screen lets the page sound, as the desktop game does.
        browser.click_page(4, 4)
        browser.wait_for("return Module.vindleSound.state === 'running'", 5, "no sound")
        time.sleep(1)
        page_title = share_of_a_core(browser, SECONDS_EACH)
        browser.keys(Keys.F1)
        time.sleep(1)
        page_play = share_of_a_core(browser, SECONDS_EACH)
    print("== the desktop game (bench/measure_process.sh)")
    print(desktop_out.rstrip())
    print("== the page in headless Chromium")
    print("first frame:        %.0f ms median of %d fresh loads (%s)"
          % (statistics.median(loads), len(loads), ", ".join("%.0f" % t for t in loads)))
    total = sum(s for _, s in sizes)
    print("loaded:             %.2f MB" % (total / 1e6))
    for name, size in sizes:
        print("  %-40s %9d bytes" % (name.rsplit("/", 1)[-1] or "index.html", size))
    print("title screen CPU:   %.2f %% of one core over %d s (%.1f x the desktop game's)"
          % (page_title, SECONDS_EACH, page_title / max(desktop_title, 0.01)))
    print("in play CPU:        %.2f %% of one core over %d s (%.1f x the desktop game's)"
          % (page_play, SECONDS_EACH, page_play / max(desktop_play, 0.01)))


main()

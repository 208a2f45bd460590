"""F1 in the page starts a game with the red worm, and its head moves one
20-pixel cell every 100 ms, as on the desktop.

The head is found in the canvas by its two pictures for the right-hand
direction (a fresh board starts the worm heading right), on the cells of
the playfield. Its place and the page's clock are read together, many
times over about two seconds.
"""
import os
import time

import numpy
from PIL import Image

from page import Browser, Keys, fail

SOURCE = os.environ.get("VINDLE_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
PLAYFIELD_TOP = 52
CELL = 20
COLUMNS, ROWS = 40, 26


def heads():
    found = []
    for name in ("HuvudH", "HuvudH2"):
        picture = numpy.asarray(Image.open(os.path.join(SOURCE, "assets", "pictures",
                                                        name + ".png")).convert("RGB"))
        key = picture[-1, 0]
        found.append((picture, (picture != key).any(axis=2)))
    return found


def find_head(frame, pictures):
    """The cells (left, top on the playfield) whose pixels show a head picture."""
    field = frame[PLAYFIELD_TOP:PLAYFIELD_TOP + ROWS * CELL, :COLUMNS * CELL]
    cells = field.reshape(ROWS, CELL, COLUMNS, CELL, 3).transpose(0, 2, 1, 3, 4)
    hits = []
    for picture, mask in pictures:
        h, w = mask.shape
        same = (cells[:, :, :h, :w] == picture).all(axis=4) | ~mask
        rows, cols = numpy.nonzero(same.all(axis=(2, 3)))
        hits += [(int(c) * CELL, int(r) * CELL) for r, c in zip(rows, cols)]
    return hits


def watch(browser, pictures, seconds):
    """(page time in ms, head cell) pairs while the game runs. A crash ends
    the watch: the head then stands still through the death sequence, and a
    fresh board puts it back at its start."""
    seen = []
    end = time.monotonic() + seconds
    moved_at = None
    while time.monotonic() < end:
        now, frame = browser.timed_frame()
        cells = find_head(numpy.asarray(frame), pictures)
        if len(cells) != 1:
            return seen, "the head is %s" % ("gone" if not cells else "in %d places" % len(cells))
        if not seen or cells[0] != seen[-1][1]:
            moved_at = now
        elif now - moved_at > 300:
            # Still for three ticks: a crash. What came before it counts.
            while len(seen) > 1 and seen[-1][1] == seen[-2][1]:
                seen.pop()
            return seen, "the head stopped (a crash)"
        seen.append((now, cells[0]))
    return seen, None


def check_speed(seen):
    rows = {cell[1] for _, cell in seen}
    if len(rows) != 1:
        fail("the head left its row while heading right: %s" % sorted(rows))
    steps = []
    for (t0, c0), (t1, c1) in zip(seen, seen[1:]):
        moved = (c1[0] - c0[0]) % 800
        if moved % CELL:
            fail("the head moved %d px, not whole cells" % moved)
        cells = moved // CELL
        # Ticks that can have fallen between two looks, with a little room
        # for when each frame was taken.
        most = int((t1 - t0 + 30) // 100) + 1
        if cells > most:
            fail("the head moved %d cells in %.0f ms" % (cells, t1 - t0))
        steps.append(cells)
    elapsed = seen[-1][0] - seen[0][0]
    total = sum(steps)
    expected = elapsed / 100
    if abs(total - expected) > 2:
        fail("the head moved %d cells (%d px) in %.0f ms; at 20 px per 100 ms that is %.1f cells"
             % (total, total * CELL, elapsed, expected))
    print("the head moved %d px in %.0f ms (%.1f px per 100 ms) over %d looks"
          % (total * CELL, elapsed, 100 * total * CELL / elapsed, len(seen)))


def main():
    pictures = heads()
    with Browser() as browser:
        browser.open()
        # A drifting or freshly shown obstacle may end a run early: start
        # again, as a player would, up to a few times.
        for attempt in range(4):
            browser.keys(Keys.F1)
            browser.wait_until(lambda: len(find_head(numpy.asarray(browser.frame()), pictures)) == 1,
                               5, "F1 started no game: no head on the playfield")
            seen, broke = watch(browser, pictures, 2.0)
            if len(seen) >= 8 and seen[-1][0] - seen[0][0] >= 1000:
                check_speed(seen)
                return
            print("attempt %d ended early: %s" % (attempt + 1, broke))
        fail("the head could not be watched for a second in four games")


main()

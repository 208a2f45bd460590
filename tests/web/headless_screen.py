"""The headless renderer's title screen, and a screen compared with it: what
the browser's and the Windows program's tests share.

The playfield of the title screen draws at random, the banner fruit move,
and the high-score panel's white rank steps on every 200 ms, so the
comparison covers what the headless renderer itself shows the same in runs
from different seeds at every step of the rank: the top bar and the two
panels. VINDLE_RENDER names the render_screen program; VINDLE_RENDER_RUNNER,
where set, what runs it (Wine, for the Windows one).
"""
import os
import subprocess
import sys
import tempfile

import numpy
from PIL import Image

RENDER = os.environ.get("VINDLE_RENDER", "")
RUNNER = os.environ.get("VINDLE_RENDER_RUNNER", "")
# (left, top, width, height) on the 800 x 600 screen.
TOP_BAR = (0, 0, 800, 52)
ABOUT_PANEL = (80, 176, 281, 361)
HIGH_SCORE_PANEL = (448, 176, 284, 361)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def headless_frames():
    frames = []
    with tempfile.TemporaryDirectory() as tmp:
        # Ten steps of the rank, each from a seed of its own, the prompt both
        # shown and hidden.
        runs = [(1000 + 7919 * k, 200 * k + 50) for k in range(10)] + [(42, 6400), (5555, 777)]
        for start, after in runs:
            out = os.path.join(tmp, "%d.png" % start)
            command = ([RUNNER] if RUNNER else []) + [RENDER, out, str(start), str(after)]
            subprocess.run(command, check=True)
            frames.append(numpy.asarray(Image.open(out).convert("RGB")))
    return frames


def compare(screen, frames):
    """Fails, naming the first pixel, where the 800 x 600 screen differs
    from the headless renderer's in what every headless run shows alike."""
    steady = numpy.all([(f == frames[0]).all(axis=2) for f in frames[1:]], axis=0)
    for name, (x, y, w, h) in (("top bar", TOP_BAR), ("about panel", ABOUT_PANEL),
                               ("high-score panel", HIGH_SCORE_PANEL)):
        region = (slice(y, y + h), slice(x, x + w))
        mask = steady[region]
        share = mask.mean()
        if share < 0.8:
            fail("the %s changes between headless runs in %.0f%% of it" % (name, 100 - 100 * share))
        differ = (screen[region] != frames[0][region]).any(axis=2) & mask
        if differ.any():
            ys, xs = numpy.nonzero(differ)
            fail("the %s differs from the headless renderer in %d pixels, first at (%d, %d): "
                 "shown %s, headless %s" % (name, differ.sum(), x + xs[0], y + ys[0],
                                            screen[y + ys[0], x + xs[0]],
                                            frames[0][y + ys[0], x + xs[0]]))
        print("%s: %d of %d pixels compared, all equal" % (name, mask.sum(), mask.size))



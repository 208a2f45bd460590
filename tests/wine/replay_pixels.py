"""Finds the game screen of a screenshot (a PPM of the whole display, the
800 x 600 screen at LEFT, TOP) among the frames replay_frames drew of the
same replay: each pixel the same as one of them. Prints which.

Usage: replay_pixels.py SHOT LEFT TOP FRAMES_DIR
"""
import glob
import os
import sys

import numpy
from PIL import Image


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def main(shot, left, top, folder):
    screen = numpy.asarray(Image.open(shot).convert("RGB"))[top:top + 600, left:left + 800]
    if screen.shape[:2] != (600, 800):
        fail("the shot holds no 800 x 600 screen at (%d, %d)" % (left, top))
    names = sorted(glob.glob(os.path.join(folder, "frame-*.png")))
    if not names:
        fail("no frames in %s" % folder)
    closest = None
    for name in names:
        frame = numpy.asarray(Image.open(name).convert("RGB"))
        differ = int((frame != screen).any(axis=2).sum())
        if differ == 0:
            print("the screen is %s of %d frames" % (os.path.basename(name), len(names)))
            return
        if closest is None or differ < closest[0]:
            closest = (differ, name)
    fail("the screen is none of the %d frames: the closest, %s, differs in %d pixels"
         % (len(names), os.path.basename(closest[1]), closest[0]))


main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])

"""Compares the game screen in a screenshot (a PPM of the whole display, the
800 x 600 screen at LEFT, TOP) with the headless renderer's title screen.

Usage: title_pixels.py SHOT LEFT TOP
"""
import os
import sys

import numpy
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from headless_screen import RENDER, compare, fail, headless_frames  # noqa: E402


def main(shot, left, top):
    if not RENDER:
        fail("VINDLE_RENDER must name the render_screen program")
    screen = numpy.asarray(Image.open(shot).convert("RGB"))[top:top + 600, left:left + 800]
    if screen.shape[:2] != (600, 800):
        fail("the shot holds no 800 x 600 screen at (%d, %d)" % (left, top))
    compare(screen, headless_frames())


main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))

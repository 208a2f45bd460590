#!/usr/bin/python3
"""Makes the web app's icons, apps/web/icon-192.png and icon-512.png, from
the game's own icon (assets/pictures/Icon.png, 32 x 32): each of its pixels
an n x n block, as the game draws its pictures at a whole scale. Needs
python3-pil; deterministic, so commit what it writes.
"""
import os

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def main():
    icon = Image.open(os.path.join(ROOT, "assets", "pictures", "Icon.png")).convert("RGBA")
    for size in (192, 512):
        if size % icon.width or size % icon.height:
            raise SystemExit("the icon's %dx%d does not scale whole to %d" % (icon.width, icon.height, size))
        big = icon.resize((size, size), Image.NEAREST)
        big.save(os.path.join(ROOT, "apps", "web", "icon-%d.png" % size), optimize=True)


if __name__ == "__main__":
    main()

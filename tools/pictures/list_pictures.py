#!/usr/bin/python3
"""Lists the pictures in assets/pictures/ as read back from the files: size,
mode, bottom-left pixel, number of colours and the commonest colour."""
import os
import sys

from PIL import Image

DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                    "..", "..", "assets", "pictures"))


def main():
    print("| Picture | Size | Mode | Bottom-left | Colours | Commonest non-corner colour |")
    print("|---|---|---|---|---|---|")
    for name in sorted(os.listdir(DIR), key=str.lower):
        if not name.endswith(".png"):
            continue
        img = Image.open(os.path.join(DIR, name))
        corner = img.getpixel((0, img.height - 1))
        colours = img.getcolors(1 << 20)
        common = max((c for c in colours if c[1] != corner), default=(0, None))[1]
        print("| %s | %d x %d | %s | %s | %d | %s |" % (
            name, img.width, img.height, img.mode, ",".join(map(str, corner)),
            len(colours), ",".join(map(str, common)) if common else "-"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

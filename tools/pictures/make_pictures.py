#!/usr/bin/python3
"""Draws every named picture of the game into assets/pictures/.

Run from the repository root:  /usr/bin/python3 tools/pictures/make_pictures.py

Everything is drawn from fixed seeds, so running it again writes the same files.
Before writing, each picture is checked against the size and left-out colour
that the game expects of it.
"""
import os
import sys

from PIL import Image

sys.dont_write_bytecode = True  # keep the tool folder free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import effects  # noqa: E402
import foods  # noqa: E402
import heads  # noqa: E402
import obstacles  # noqa: E402
import raster  # noqa: E402
import screens  # noqa: E402
import textures  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "pictures"))

BLACK = (0, 0, 0)
BLUE_GREY = (181, 206, 214)
OLIVE = (128, 128, 0)
GREEN = (0, 128, 0)

# name: (width, height, colour of the bottom-left pixel or None for the
# opaque screen pictures, whose corner is whatever the picture shows there)
EXPECTED = {}
for _c in ("", "B"):
    for _f in "VUHN":
        for _p in ("", "2"):
            EXPECTED["Huvud" + _f + _c + _p] = (19, 19, BLACK)
for _n in ("Svans", "Svans2", "Svans3", "Svans4"):
    EXPECTED[_n] = (20, 20, BLACK)
for _n in ("HinderBild", "HinderBild2", "HinderBild13", "HinderBild14"):
    EXPECTED[_n] = (19, 20, BLUE_GREY)
for _n in ("HinderBild9", "HinderBild10", "HinderBild11", "HinderBild12"):
    EXPECTED[_n] = (20, 19, BLUE_GREY)
EXPECTED.update({
    "HinderBild3": (20, 13, BLACK), "HinderBild4": (20, 13, BLACK),
    "HinderBild5": (20, 16, BLACK), "HinderBild7": (20, 16, BLACK),
    "Hinderbild6": (20, 15, BLACK), "HinderBild8": (20, 15, BLACK),
})
for _first, _second, (_w, _h), _ in foods.FOODS:
    EXPECTED[_first] = (_w, _h, BLACK)
    EXPECTED[_second] = (_w, _h, BLACK)
EXPECTED.update({
    "Dod1": (19, 19, BLACK), "Dod2": (19, 19, BLACK),
    "expl1": (20, 20, BLACK), "expl2": (20, 20, BLACK),
    "expl3": (20, 20, BLACK), "expl4": (20, 20, BLACK),
    "SpindelBild": (5, 50, OLIVE), "SpindelBild2": (5, 6, OLIVE),
    "back": (800, 540, None), "Image161": (800, 31, None), "Image162": (800, 18, None),
    "Image201": (50, 50, GREEN), "Image202": (230, 100, None), "Image203": (240, 259, None),
})


def draw_all():
    pictures = {}
    pictures.update(heads.head_pictures())
    pictures.update(heads.dod_pictures())
    pictures.update(obstacles.creature_pictures())
    pictures.update(obstacles.still_pictures())
    pictures.update(foods.food_pictures())
    pictures.update(effects.explosion_pictures())
    pictures.update(effects.spider_pictures())
    pictures.update(effects.cobweb())
    pictures["back"] = textures.back()
    pictures["Image161"] = textures.top_bar()
    pictures["Image162"] = textures.start_strip()
    pictures["Image202"] = screens.title_logo()
    pictures["Image203"] = screens.high_score()
    for name, img in pictures.items():
        depth = colour_depth(name)
        if depth is not None:
            pictures[name] = raster.limit_colours(img, depth, EXPECTED[name][2])
    return pictures


# Pictures kept to 16 colours; all others but TRUE_COLOUR to 256.
SIXTEEN = {"SpindelBild", "SpindelBild2", "Image201"}
TRUE_COLOUR = {"HuvudU2", "HuvudV2", "HuvudH2", "HuvudUB2", "HuvudVB2", "HuvudHB2",
               "Image202", "Image203"}


def colour_depth(name):
    if name in SIXTEEN:
        return 16
    if name in TRUE_COLOUR:
        return None
    return 256


def check(pictures, icon):
    problems = []
    missing = set(EXPECTED) - set(pictures)
    extra = set(pictures) - set(EXPECTED)
    if missing or extra:
        problems.append("missing %s, unexpected %s" % (sorted(missing), sorted(extra)))
    for name, img in pictures.items():
        if name not in EXPECTED:
            continue
        w, h, key = EXPECTED[name]
        if img.size != (w, h):
            problems.append("%s is %dx%d, not %dx%d" % (name, img.width, img.height, w, h))
        if img.mode != "RGB":
            problems.append("%s is %s, not RGB" % (name, img.mode))
        if key is not None and img.getpixel((0, h - 1)) != key:
            problems.append("%s: bottom-left %s, not %s" % (name, img.getpixel((0, h - 1)), key))
        depth = colour_depth(name)
        if depth is not None and len(img.getcolors(1 << 20)) > depth:
            problems.append("%s has more than %d colours" % (name, depth))
    if icon.size != (32, 32) or icon.mode != "RGBA":
        problems.append("Icon is %s %s" % (icon.size, icon.mode))
    colours = icon.getcolors(256)
    if colours is None or len(colours) > 16:
        problems.append("Icon has more than 16 colours")
    if icon.getpixel((0, 0))[3] != 0:
        problems.append("Icon's corner is not see-through")
    return problems


def paletted(img):
    """The same pixels with a palette where they fit in 256 colours: smaller
    files that the game decodes faster. Nothing is approximated."""
    rgb = img.convert("RGB")
    colours = rgb.getcolors(256)
    if colours is None:
        return img
    pal = rgb.quantize(colors=len(colours), method=Image.Quantize.MAXCOVERAGE, dither=Image.Dither.NONE)
    if list(pal.convert("RGB").getdata()) != list(rgb.getdata()):
        return img
    return pal


def main():
    pictures = draw_all()
    icon = heads.icon()
    problems = check(pictures, icon)
    if problems:
        for p in problems:
            print("make_pictures: " + p, file=sys.stderr)
        return 1
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        if old.endswith(".png"):
            os.remove(os.path.join(OUT, old))
    for name, img in sorted(pictures.items()):
        paletted(img).save(os.path.join(OUT, name + ".png"), optimize=True)
    icon.save(os.path.join(OUT, "Icon.png"), optimize=True)
    print("make_pictures: wrote %d pictures to %s" % (len(pictures) + 1, OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())

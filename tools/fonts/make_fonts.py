#!/usr/bin/python3
"""Draws the glyph sheets of every face, size and style the game's text uses.

From the repository root:  /usr/bin/python3 tools/fonts/make_fonts.py

Writes assets/fonts/<name>.png (8-bit coverage) and <name>.txt (metrics) for
each sheet below, and copies the fonts' licences to assets/fonts/LICENSES/.
See tools/fonts/README.md.
"""
import os
import shutil
import sys

from PIL import Image, ImageFont, features

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import freetype  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "fonts")

LIBERATION = "/usr/share/fonts/truetype/liberation/"
COMIC_NEUE = "/usr/share/fonts/opentype/comic-neue/"
KAUSHAN = "/usr/share/fonts/opentype/kaushanscript/"

# Every face, size and style the screen, the message box and the controls ask
# for. The names are what the toolkit looks for (engine/toolkit/Font.cpp).
SHEETS = [
    ("sans-11", LIBERATION + "LiberationSans-Regular.ttf", 11),
    ("sans-11-bold", LIBERATION + "LiberationSans-Bold.ttf", 11),
    ("rounded-8-bold", COMIC_NEUE + "ComicNeue-Bold.otf", 8),
    ("rounded-16-bold", COMIC_NEUE + "ComicNeue-Bold.otf", 16),
    ("rounded-19-bold", COMIC_NEUE + "ComicNeue-Bold.otf", 19),
    ("rounded-19-italic", COMIC_NEUE + "ComicNeue-Italic.otf", 19),
    ("rounded-21-bold", COMIC_NEUE + "ComicNeue-Bold.otf", 21),
    ("rounded-35-bold", COMIC_NEUE + "ComicNeue-Bold.otf", 35),
    ("script-16", KAUSHAN + "KaushanScript-Regular.otf", 16),
    ("fixed-16", LIBERATION + "LiberationMono-Regular.ttf", 16),
]

# The Debian packages the font files come from, for their licences.
PACKAGES = {LIBERATION: "fonts-liberation", COMIC_NEUE: "fonts-comic-neue",
            KAUSHAN: "fonts-kaushanscript"}

# The printable characters of Windows-1252: 0x20 to 0xFF without DEL and the
# five bytes the code page leaves unassigned.
CODES = [b for b in range(0x20, 0x100)
         if b != 0x7F and b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)]

SHEET_WIDTH = 512
# Substitutions are left out: a sheet holds one picture per character, and
# only the pair adjustments (kerning) are taken from the shaper.
NO_SUBSTITUTION = ["-liga", "-clig", "-calt", "-dlig", "-rlig"]


def char(code):
    return bytes([code]).decode("cp1252")


def pack(glyphs):
    """Shelves of glyphs in code order, one pixel apart."""
    x = y = shelf = 0
    places = {}
    for code in CODES:
        g = glyphs[code]
        if g.width == 0:
            places[code] = (0, 0)
            continue
        if x + g.width > SHEET_WIDTH:
            x, y, shelf = 0, y + shelf + 1, 0
        places[code] = (x, y)
        x += g.width + 1
        shelf = max(shelf, g.rows)
    return places, y + shelf


def kerning(path, size, glyphs):
    """Every pair's adjustment in 1/64 pixel, as the shaper gives it with
    kerning on; the shaper's own advances must agree with the glyphs'."""
    font = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.RAQM)
    length = {}
    for code in CODES:
        length[code] = round(font.getlength(char(code), features=NO_SUBSTITUTION) * 64)
        if length[code] == 0:
            # The shaper hides default-ignorable characters (the soft hyphen).
            glyphs[code] = freetype.Glyph(0, 0, 0, 0, b"", 0)
        if length[code] != glyphs[code].advance:
            raise SystemExit(f"{path} {size}: the shaper's advance of {char(code)!r} is "
                             f"{length[code]}, FreeType's {glyphs[code].advance}")
    pairs = []
    for a in CODES:
        for b in CODES:
            both = round(font.getlength(char(a) + char(b), features=NO_SUBSTITUTION) * 64)
            adjust = both - length[a] - length[b]
            if adjust:
                pairs.append((a, b, adjust))
    return pairs


def make(name, path, size):
    face = freetype.Face(path, size)
    glyphs = {code: face.glyph(char(code)) for code in CODES}
    missing = [code for code in CODES if face.index(char(code)) == 0]
    pairs = kerning(path, size, glyphs)
    places, height = pack(glyphs)
    sheet = Image.new("L", (SHEET_WIDTH, max(1, height)), 0)
    for code in CODES:
        g = glyphs[code]
        if g.width:
            sheet.paste(Image.frombytes("L", (g.width, g.rows), g.coverage), places[code])
    lines = [
        "vindle glyph sheet 1",
        f"face {face.family} {face.style}",
        f"size {size}",
        f"ascent {face.ascent}",
        f"height {face.height}",
        "# g code x y width rows left top advance (1/64 px)",
    ]
    for code in CODES:
        g = glyphs[code]
        x, y = places[code]
        lines.append(f"g {code} {x} {y} {g.width} {g.rows} {g.left} {g.top} {g.advance}")
    lines.append("# k first second adjustment (1/64 px)")
    lines += [f"k {a} {b} {adjust}" for a, b, adjust in pairs]
    face.close()
    return sheet, "\n".join(lines) + "\n", missing, len(pairs)


def main():
    if not features.check("raqm"):
        raise SystemExit("Pillow was built without text shaping (libraqm); kerning needs it")
    for _, path, _ in SHEETS:
        if not os.path.exists(path):
            raise SystemExit(f"missing {path}: install {PACKAGES[os.path.dirname(path) + '/']}")
    made = []
    for name, path, size in SHEETS:
        sheet, metrics, missing, kerned = make(name, path, size)
        made.append((name, sheet, metrics))
        shown = "".join(char(c) for c in missing)
        print(f"{name}: {os.path.basename(path)} {size} px, {sheet.size[0]}x{sheet.size[1]}, "
              f"{kerned} kerned pairs" + (f", not in the face: {shown}" if missing else ""))
    os.makedirs(os.path.join(OUT, "LICENSES"), exist_ok=True)
    for name, sheet, metrics in made:
        sheet.save(os.path.join(OUT, name + ".png"), optimize=True)
        with open(os.path.join(OUT, name + ".txt"), "w", encoding="ascii", newline="\n") as f:
            f.write(metrics)
    for package in sorted(set(PACKAGES.values())):
        shutil.copyfile(f"/usr/share/doc/{package}/copyright",
                        os.path.join(OUT, "LICENSES", package + ".copyright"))


if __name__ == "__main__":
    main()

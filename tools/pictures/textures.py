"""The large ground pictures: the moss of the playfield, the stone top bar and
the wooden start strip with its captions."""
import math
import random
import subprocess

from PIL import Image, ImageDraw, ImageFont

from raster import mix, ramp


def font(name, size):
    """The face fontconfig has for a name like "DejaVu Sans:bold". A missing
    face is an error: fontconfig's stand-in would change the captions."""
    found = subprocess.run(["fc-match", "-f", "%{family}\n%{file}", name], check=True,
                           capture_output=True, text=True).stdout.split("\n")
    family = name.split(":")[0]
    if family not in found[0].split(","):
        raise SystemExit("make_pictures: the font %s is not installed (found %s)" % (family, found[0]))
    return ImageFont.truetype(found[1], size)


def noise(w, h, cell_x, cell_y, seed):
    """Smooth value noise, 0..1 per pixel, as a list of rows."""
    rng = random.Random(seed)
    gw, gh = w // cell_x + 4, h // cell_y + 4
    grid = Image.new("F", (gw, gh))
    grid.putdata([rng.random() for _ in range(gw * gh)])
    big = grid.resize((gw * cell_x, gh * cell_y), Image.BICUBIC)
    big = big.crop((cell_x, cell_y, cell_x + w, cell_y + h))
    data = list(big.getdata())
    return [data[y * w:(y + 1) * w] for y in range(h)]


def fbm(w, h, cells, seed, stretch=1.0):
    """Several octaves of noise summed, halving in weight as they get finer."""
    total = [[0.0] * w for _ in range(h)]
    weight, norm = 1.0, 0.0
    for i, cell in enumerate(cells):
        n = noise(w, h, max(1, int(cell * stretch)), cell, seed * 101 + i)
        for y in range(h):
            ty, ny = total[y], n[y]
            for x in range(w):
                ty[x] += ny[x] * weight
        norm += weight
        weight *= 0.5
    for y in range(h):
        ty = total[y]
        for x in range(w):
            ty[x] /= norm
    return total


def smoothstep(a, b, v):
    t = min(1.0, max(0.0, (v - a) / (b - a)))
    return t * t * (3 - 2 * t)


def to_image(rows):
    h, w = len(rows), len(rows[0])
    img = Image.new("RGB", (w, h))
    img.putdata([c for row in rows for c in row])
    return img


MOSS = [(0.0, (30, 55, 26)), (0.5, (39, 68, 30)), (1.0, (48, 80, 35))]
STONE = [(0.0, (76, 84, 66)), (0.5, (90, 97, 79)), (1.0, (104, 110, 92))]


def back():
    """800 x 540 of dark moss with a few pale stones showing through.

    Kept calm and dim: everything in play is drawn on it."""
    w, h = 800, 540
    moss = fbm(w, h, [120, 48, 20], 11)
    grain = fbm(w, h, [3, 1], 12)
    stones = fbm(w, h, [46, 20, 8], 13)
    rock = fbm(w, h, [8, 3], 14)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            m = moss[y][x]
            g = grain[y][x] - 0.5
            base = ramp(MOSS, min(1.0, max(0.0, (m - 0.5) * 1.7 + 0.5 + g * 0.45)))
            s = stones[y][x]
            patch = smoothstep(0.71, 0.74, s)
            if patch > 0:
                r = rock[y][x]
                # Lit from the upper left like everything else: a stone is
                # paler on the slopes that face the light.
                slope = stones[max(0, y - 2)][max(0, x - 2)] - stones[min(h - 1, y + 2)][min(w - 1, x + 2)]
                t = 0.5 + slope * 9 + (r - 0.5) * 0.7
                stone = ramp(STONE, min(1.0, max(0.0, t)))
                base = mix(base, stone, patch * 0.9)
            # Moss darkens where it meets a stone, most on the shaded side.
            rim = smoothstep(0.66, 0.71, s) - patch
            if rim > 0:
                lee = stones[max(0, y - 3)][max(0, x - 3)]
                base = mix(base, (20, 36, 18), rim * (0.25 + 0.35 * smoothstep(0.68, 0.74, lee)))
            row.append(base)
        rows.append(row)
    return to_image(rows)


def top_bar():
    """800 x 31 of dark grey stone."""
    w, h = 800, 31
    n = fbm(w, h, [30, 12, 5, 2], 21, stretch=2.0)
    grit = fbm(w, h, [1], 22)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            v = n[y][x] + (grit[y][x] - 0.5) * 0.18
            c = ramp([(0.0, (50, 52, 56)), (0.5, (68, 70, 74)), (1.0, (88, 88, 92))],
                     min(1.0, max(0.0, (v - 0.5) * 2.2 + 0.5)))
            if y == 0:
                c = mix(c, (150, 150, 156), 0.55)
            elif y == 1:
                c = mix(c, (120, 120, 126), 0.3)
            elif y == h - 1:
                c = mix(c, (18, 18, 20), 0.6)
            row.append(c)
        rows.append(row)
    return to_image(rows)


CAPTIONS = [
    ("F1 Red Vindle", 7, 141),
    ("F2 Blue Vindle", 162, 303),
    ("F3 Fruit Vindle", 324, 464),
    ("F4 Two Players", 485, 620),
    ("F5 Help", 638, 704),
    ("F6 Quit", 724, 787),
]


def spread(d, face, text, x0, x1):
    """Where each letter of a caption goes so that its ink runs from x0 to x1:
    the face's own spacing, kerning included, opened up evenly between the
    letters. Whole pixels, so the stems stay sharp."""
    left, _, right, _ = d.textbbox((0, 0), text, font=face)
    room = (x1 - x0 + 1) - (right - left)
    assert room >= 0, text
    track = room / (len(text) - 1)
    xs = [round(x0 - left + face.getlength(text[:i]) + i * track) for i in range(len(text))]
    # The last letter ends on x1 exactly, whatever the rounding did.
    last = d.textbbox((xs[-1], 0), text[-1], font=face)[2] - 1
    xs[-1] += x1 - last
    return xs


def start_strip():
    """800 x 18: a wooden bar with the six start captions."""
    w, h = 800, 18
    warp = fbm(w, h, [60, 20], 31, stretch=8.0)
    fine = fbm(w, h, [6, 2], 32, stretch=6.0)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            g = math.sin((y * 0.9 + warp[y][x] * 9.0) * 1.6)
            t = 0.5 + 0.32 * g + (fine[y][x] - 0.5) * 0.5
            c = ramp([(0.0, (122, 60, 24)), (0.5, (170, 94, 40)), (1.0, (206, 128, 60))],
                     min(1.0, max(0.0, t)))
            if y == 0:
                c = mix(c, (246, 200, 140), 0.7)
            elif y == 1:
                c = mix(c, (230, 170, 110), 0.35)
            elif y == h - 2:
                c = mix(c, (70, 34, 12), 0.4)
            elif y == h - 1:
                c = (0, 0, 0)
            row.append(c)
        rows.append(row)
    img = to_image(rows)
    d = ImageDraw.Draw(img)
    face = font("DejaVu Sans:bold", 15)
    # One baseline for all six, set by the capitals, so a descender does not
    # lift its caption.
    _, cap_top, _, cap_bottom = d.textbbox((0, 0), "FH", font=face)
    y = round(8.5 - (cap_top + cap_bottom) / 2)
    for text, x0, x1 in CAPTIONS:
        xs = spread(d, face, text, x0, x1)
        for c, x in zip(text, xs):
            d.text((x + 1, y + 1), c, font=face, fill=(58, 26, 8))
        for c, x in zip(text, xs):
            d.text((x, y), c, font=face, fill=(255, 255, 255))
    # The black bottom row stays whole.
    for x in range(w):
        img.putpixel((x, h - 1), (0, 0, 0))
    return img

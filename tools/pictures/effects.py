"""Explosion frames, the two spiders and the cobweb."""
import math
import random

from PIL import Image, ImageDraw

from raster import BLACK, Canvas, Figure, sphere

SMOKE = (172, 172, 168)
SOOT = (34, 32, 30)


def puff(c, cx, cy, radius, count, rng, base=SMOKE):
    """A cloud of overlapping shaded balls around (cx, cy)."""
    balls = []
    for _ in range(count):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0, radius * 0.55)
        r = rng.uniform(radius * 0.38, radius * 0.55)
        balls.append((cx + d * math.cos(a), cy + d * math.sin(a), r))
    balls.sort(key=lambda b: b[1])  # lower balls in front
    for x, y, r in balls:
        box = (x - r, y - r, x + r, y + r)
        c.ellipse(box, sphere(box, base, amb=0.55, gain=0.5, shine=0.25, power=6))


def bits(c, cx, cy, r0, r1, count, rng):
    for _ in range(count):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(r0, r1)
        x, y = cx + d * math.cos(a), cy + d * math.sin(a)
        s = rng.uniform(0.6, 1.1)
        col = rng.choice([(120, 118, 112), (70, 66, 60), (196, 190, 180)])
        c.ellipse((x - s, y - s, x + s, y + s), col)


def explosion(frame):
    rng = random.Random(4100 + frame)
    c = Canvas(20, 20, 8)
    if frame == 1:
        puff(c, 10, 10, 4.2, 5, rng)
    elif frame == 2:
        bits(c, 10, 10, 6.5, 9.2, 9, rng)
        puff(c, 10, 10, 6.5, 8, rng)
    elif frame == 3:
        bits(c, 10, 10, 8.0, 9.6, 12, rng)
        puff(c, 10, 10, 8.6, 11, rng)
        puff(c, 10, 10, 4.0, 4, rng, base=(110, 108, 104))
    else:
        # The cloud fills the picture, dark soot shot through with grey smoke.
        for i in range(26):
            x, y = rng.uniform(1, 19), rng.uniform(1, 19)
            r = rng.uniform(2.8, 5.0)
            base = SOOT if i % 3 else (132, 130, 126)
            box = (x - r, y - r, x + r, y + r)
            c.ellipse(box, sphere(box, base, amb=0.7, gain=0.45, shine=0.15, power=6))
        for x, y, r in ((2.5, 2.5, 3), (17.5, 2.5, 3), (2.5, 17.5, 3), (17.5, 17.5, 3), (10, 10, 5)):
            box = (x - r, y - r, x + r, y + r)
            c.ellipse(box, sphere(box, (96, 94, 90), amb=0.7, gain=0.45, shine=0.1))
    fig = Figure.from_canvas(c)
    if frame == 4:
        # Round off the corners: the bottom-left one is the left-out colour.
        for y in range(20):
            for x in range(20):
                if min(x, 19 - x) + min(y, 19 - y) < 3:
                    fig.px[y][x] = None
    return fig.outline(0.6, toward=(20, 20, 20), amount=0.3)


def explosion_pictures():
    return {"expl%d" % i: explosion(i).image(BLACK) for i in range(1, 5)}


OLIVE = (128, 128, 0)
WHITE = (255, 255, 255)

# The hanging spider's body below its thread (rows 43 to 48 of its picture).
HANGING = [
    "x.x.x",
    ".xxx.",
    "xxWxx",
    ".xWx.",
    "xxxxx",
    "x...x",
]
# The walking spider (rows 1 to 4 of its picture).
WALKING = [
    "x.x.x",
    "xxWxx",
    "xxWxx",
    "x.x.x",
]


def spider_pictures():
    colours = {"x": BLACK, "W": WHITE}
    hang = Image.new("RGB", (5, 50), OLIVE)
    for y in range(43):
        hang.putpixel((2, y), BLACK)
    for j, row in enumerate(HANGING):
        for i, ch in enumerate(row):
            if ch != ".":
                hang.putpixel((i, 43 + j), colours[ch])
    walk = Image.new("RGB", (5, 6), OLIVE)
    for j, row in enumerate(WALKING):
        for i, ch in enumerate(row):
            if ch != ".":
                walk.putpixel((i, 1 + j), colours[ch])
    return {"SpindelBild": hang, "SpindelBild2": walk}


WEB_GREEN = (0, 128, 0)


def cobweb():
    """A black web spun into the top-right corner, 50 x 50, on green."""
    img = Image.new("RGB", (50, 50), WEB_GREEN)
    d = ImageDraw.Draw(img)
    corner = (49, 0)
    spokes = [math.radians(a) for a in (3, 19, 36, 54, 71, 87)]
    reach = [50, 54, 64, 64, 54, 50]

    def at(a, r):
        return (corner[0] - r * math.cos(a), corner[1] + r * math.sin(a))

    for a, r in zip(spokes, reach):
        d.line([at(a, 1), at(a, r)], fill=BLACK)
    rings = [8, 14, 21, 29, 38, 48]
    for r in rings:
        for i in range(len(spokes) - 1):
            a0, a1 = spokes[i], spokes[i + 1]
            # Each strand sags a little towards the corner between two spokes.
            mid = at((a0 + a1) / 2, r - 0.8 - r * 0.06)
            d.line([at(a0, r), mid, at(a1, r)], fill=BLACK)
    # A torn strand hanging loose at the outside.
    d.line([at(spokes[2], 48), (10, 40), (8, 47)], fill=BLACK)
    # The green must stay only as background, and the corner pixel at the
    # bottom left is the left-out colour.
    img.putpixel((0, 49), WEB_GREEN)
    return {"Image201": img}

"""Worm heads, body segments, the ghost of a lost head, and the window icon."""
import math

from PIL import Image

from raster import BLACK, Canvas, Figure, sphere

RED = (255, 49, 33)
BLUE = (93, 119, 195)

# Shades around each worm's body colour: highlight, bright spot, rim, outline.
SHADES = {
    RED: {"hi": (255, 112, 92), "spot": (255, 178, 160), "rim": (200, 32, 20),
          "line": (112, 16, 10), "mark": (70, 10, 6), "mouth": (44, 6, 6),
          "tongue": (236, 110, 120)},
    BLUE: {"hi": (140, 162, 228), "spot": (196, 210, 246), "rim": (66, 86, 154),
           "line": (28, 38, 84), "mark": (20, 26, 58), "mouth": (14, 14, 30),
           "tongue": (236, 110, 120)},
}

EYE_WHITE = (250, 250, 250)
PUPIL = (16, 16, 16)

# The face of a head looking right, drawn over the round head; other facings
# are this grid mirrored or turned.  w eye white, k pupil, m mouth, t tongue.
FACE_OPEN = [
    "...................",
    "...................",
    "...........ww......",
    "..........wwww.....",
    "..........wwkk.....",
    "..........wwkk.....",
    "...........ww....m.",
    "................mmm",
    "...............mmmm",
    ".............mtttmm",
    "...............mmtm",
    "................mmm",
    "...........ww....m.",
    "..........wwkk.....",
    "..........wwkk.....",
    "..........wwww.....",
    "...........ww......",
    "...................",
    "...................",
]

FACE_SHUT = [
    "...................",
    "...................",
    "...........ww......",
    "..........wwww.....",
    "..........wwkk.....",
    "..........wwkk.....",
    "...........ww......",
    "...................",
    ".................mm",
    ".............mmmmmm",
    ".................mm",
    "...................",
    "...........ww......",
    "..........wwkk.....",
    "..........wwkk.....",
    "..........wwww.....",
    "...........ww......",
    "...................",
    "...................",
]

TURN = {"H": None, "V": "mirror", "U": "ccw", "N": "cw"}


def round_head(colour):
    """A 19 x 19 disc in the body colour, lit from the upper left."""
    s = SHADES[colour]
    f = Figure(19, 19)
    for y in range(19):
        for x in range(19):
            if (x - 9) ** 2 + (y - 9) ** 2 <= 9.4 ** 2:
                f.px[y][x] = colour
    for y in range(19):
        for x in range(19):
            if f.px[y][x] is None:
                continue
            if f.is_edge(x, y):
                f.px[y][x] = s["line"]
            elif (x - 8.2) ** 2 + (y - 8.2) ** 2 > 7.7 ** 2:
                f.px[y][x] = s["rim"]
            elif (x - 5.5) ** 2 + (y - 5.5) ** 2 <= 1.7 ** 2:
                f.px[y][x] = s["hi"]
    f.px[5][5] = s["spot"]
    return f


def head(colour, facing, shut):
    s = SHADES[colour]
    face = Figure(19, 19).grid(FACE_SHUT if shut else FACE_OPEN, {
        "w": EYE_WHITE, "k": PUPIL, "m": s["mouth"], "t": s["tongue"]})
    if TURN[facing]:
        face = face.transformed(TURN[facing])
    return round_head(colour).overlay(face)


def segment(colour, marks):
    """A 20 x 20 octagonal body disc, lighter in the middle."""
    s = SHADES[colour]
    f = Figure(20, 20)
    for y in range(20):
        for x in range(20):
            dx, dy = abs(x - 9.5), abs(y - 9.5)
            if dx + dy <= 13.6:
                f.px[y][x] = colour
    for y in range(20):
        for x in range(20):
            if f.px[y][x] is None:
                continue
            dx, dy = abs(x - 9.5), abs(y - 9.5)
            ring = max(dx, dy, (dx + dy) / 1.42)
            if f.is_edge(x, y):
                f.px[y][x] = s["line"]
            elif ring > 8.6:
                f.px[y][x] = s["rim"]
            elif math.hypot(x - 8.5, y - 8.5) <= 1.6:
                f.px[y][x] = s["spot"]
            elif math.hypot(x - 9.0, y - 9.0) <= 3.6:
                f.px[y][x] = s["hi"]
    if marks:
        for cx, cy in ((5, 5), (13, 5), (5, 13), (13, 13)):
            for ox, oy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                f.px[cy + oy][cx + ox] = s["mark"]
    return f


def head_pictures():
    out = {}
    for colour, suffix in ((RED, ""), (BLUE, "B")):
        for facing in "VUHN":
            out["Huvud" + facing + suffix] = head(colour, facing, False).image(BLACK)
            out["Huvud" + facing + suffix + "2"] = head(colour, facing, True).image(BLACK)
    out["Svans"] = segment(RED, True).image(BLACK)
    out["Svans3"] = segment(RED, False).image(BLACK)
    out["Svans2"] = segment(BLUE, True).image(BLACK)
    out["Svans4"] = segment(BLUE, False).image(BLACK)
    return out


# The ghost of a lost head, seen from the front.  Both pictures share every
# row from the eighth down; only the feelers above move.
GHOST = (140, 165, 123)
GHOST_FEELERS = [
    [  # Dod1: feelers spread
        "..d.............d..",
        "...d...........d...",
        "....d.........d....",
        ".....d.......d.....",
        "......d.....d......",
        ".......d...d.......",
        "...................",
    ],
    [  # Dod2: feelers bent over to one side
        "...................",
        "..dd..........dd...",
        "....d.......dd.....",
        ".....d.....d.......",
        "......d....d.......",
        ".......d...d.......",
        "...................",
    ],
]
GHOST_FACE = [
    "...................",
    "...................",
    "...................",
    "...................",
    "...................",
    "...................",
    "...................",
    "...................",
    "....d.d.....d.d....",
    ".....d.......d.....",
    "....d.d.....d.d....",
    "...................",
    "...................",
    "......dd.d.dd......",
    ".....d..d.d..d.....",
    "...................",
    "...................",
    "...................",
    "...................",
]


def ghost(pose):
    dark = (34, 44, 30)
    f = Figure(19, 19)
    cx, cy, r = 9, 11, 7.9
    for y in range(19):
        for x in range(19):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                f.px[y][x] = GHOST
    for y in range(19):
        for x in range(19):
            if f.px[y][x] is None:
                continue
            if f.is_edge(x, y):
                f.px[y][x] = (78, 98, 66)
            elif (x - 8.4) ** 2 + (y - 10.4) ** 2 > 6.4 ** 2:
                f.px[y][x] = (116, 140, 100)
            elif (x - 6) ** 2 + (y - 7.5) ** 2 <= 1.6 ** 2:
                f.px[y][x] = (180, 202, 164)
    f.grid(GHOST_FACE, {"d": dark})
    f.grid(GHOST_FEELERS[pose], {"d": dark})
    return f


def dod_pictures():
    return {"Dod1": ghost(0).image(BLACK), "Dod2": ghost(1).image(BLACK)}


def icon():
    """32 x 32 window icon: the red worm's head from the front, with feelers."""
    c = Canvas(32, 32, 8)
    feeler = (90, 14, 10)
    c.line([(12, 9), (10, 5), (7, 3)], 1.6, feeler)
    c.line([(20, 9), (22, 5), (25, 3)], 1.6, feeler)
    c.ellipse((4.5, 0.5, 9.5, 5.5), sphere((4.5, 0.5, 9.5, 5.5), RED))
    c.ellipse((22.5, 0.5, 27.5, 5.5), sphere((22.5, 0.5, 27.5, 5.5), RED))
    body = (2, 6, 30, 31.5)
    c.ellipse(body, sphere(body, RED, amb=0.62, gain=0.5, shine=0.5))
    for ex in (9.5, 22.5):
        c.ellipse((ex - 4, 10, ex + 4, 19), EYE_WHITE)
        c.ellipse((ex - 1.6, 13, ex + 2.2, 18), PUPIL)
    c.polygon([(8, 21), (24, 21), (22, 25.5), (16, 27.5), (10, 25.5)], (44, 6, 6))
    c.polygon([(9.5, 21), (22.5, 21), (22, 22.6), (10, 22.6)], EYE_WHITE)
    fig = Figure.from_canvas(c, 128).outline(0.45)
    img = fig.rgba()
    # At most 16 colours, counting the see-through background as one.
    alpha = img.getchannel("A")
    # The background must not take a palette entry from the figure's dark parts.
    rgb = Image.new("RGB", img.size, RED)
    rgb.paste(img.convert("RGB"), (0, 0), alpha.point(lambda a: 255 if a >= 128 else 0))
    pal = rgb.quantize(colors=15, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    out = pal.convert("RGB").convert("RGBA")
    out.putalpha(alpha.point(lambda a: 255 if a >= 128 else 0))
    data = out.load()
    for y in range(32):
        for x in range(32):
            if data[x, y][3] == 0:
                data[x, y] = (0, 0, 0, 0)
    return out

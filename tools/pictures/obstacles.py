"""The obstacles: the tailed creature that drifts about, the hedgehog, the jaws
and the skull and crossbones that stay where they are."""
import math

from raster import BLACK, Canvas, Figure, darker, lighter, mix, sphere

CREATURE_KEY = (181, 206, 214)

HIDE = (198, 152, 56)
SPOT = (236, 112, 26)
LEGS = (112, 72, 26)


def creature(frame):
    """Seen from above, facing right, tail to the left: 19 x 20."""
    c = Canvas(19, 20, 8)
    swing = (-1.6, 1.6)[frame]
    # Legs first, so the body covers their roots.
    for x, lean in ((6.0, -1), (11.5, 1)):
        k = lean * (1 if frame == 0 else -1) * 1.8
        c.line([(x, 9.5), (x + k, 3.0), (x + k * 1.5, 0.9)], 1.5, LEGS)
        c.line([(x, 10.5), (x - k, 17.0), (x - k * 1.5, 19.1)], 1.5, LEGS)
    # Short pointed tail.
    c.polygon([(6.5, 6.6), (0.1, 9.9 + swing), (6.5, 13.4)],
              lambda x, y: mix(HIDE, darker(HIDE, 0.7), abs(y - 10) / 4))
    body = (4.0, 3.8, 15.0, 16.2)
    c.ellipse(body, sphere(body, HIDE, amb=0.62, gain=0.5, shine=0.35))
    clip = c.ellipse_mask(body)
    for sx, sy, r in ((6.2, 6.6, 1.5), (9.6, 9.8, 1.7), (6.0, 12.8, 1.4), (11.6, 6.2, 1.2),
                      (12.0, 13.4, 1.2)):
        c.ellipse((sx - r, sy - r, sx + r, sy + r), SPOT, clip)
    headbox = (11.6, 5.4, 18.9, 14.6)
    c.ellipse(headbox, sphere(headbox, lighter(HIDE, 0.12), amb=0.62, gain=0.5, shine=0.4))
    fig = Figure.from_canvas(c).outline(0.5)
    eye = (18, 16, 14)
    for y in (7, 12):
        fig.set(15, y, eye)
        fig.set(16, y, eye)
    fig.set(16, 7, (240, 240, 230))
    fig.set(16, 12, (240, 240, 230))
    return fig


def creature_pictures():
    out = {}
    right = [creature(0), creature(1)]
    turns = {
        ("HinderBild", "HinderBild2"): None,
        ("HinderBild13", "HinderBild14"): "mirror",
        ("HinderBild9", "HinderBild10"): "ccw",
        ("HinderBild11", "HinderBild12"): "cw",
    }
    for names, turn in turns.items():
        for name, fig in zip(names, right):
            f = fig.transformed(turn) if turn else fig
            out[name] = f.image(CREATURE_KEY)
    return out


SPINE = (96, 64, 40)
SPINE_TIP = (196, 170, 130)
FACE = (222, 186, 138)


def hedgehog(frame):
    """Seen from the side, facing right: 20 x 13."""
    c = Canvas(20, 13, 8)
    # Feet under the body.
    feet = ((4.5, 8.5), (6.0, 10.5))[frame]
    for fx in feet + (feet[0] + 7.0,):
        c.ellipse((fx - 1.3, 10.2, fx + 1.3, 12.9), (70, 46, 30))
    # Spiny back: a dome with a ragged edge.
    pts = []
    n = 22
    cx, cy = 8.2, 10.5
    for i in range(n + 1):
        a = math.pi * (1.0 - i / n)
        r = 1.0 if i % 2 == 0 else 0.8
        pts.append((cx + 8.0 * r * math.cos(a), cy - 10.4 * r * math.sin(a)))
    pts.append((cx + 8.0, 11.2))
    pts.append((cx - 8.0, 11.2))
    c.polygon(pts, lambda x, y: mix(lighter(SPINE, 0.25), darker(SPINE, 0.75), (y - 1) / 10))
    clip = c.polygon_mask(pts)
    for i in range(1, n, 2):
        a = math.pi * (1.0 - (i - 1) / n)
        x, y = cx + 7.6 * math.cos(a), cy - 9.8 * math.sin(a)
        c.line([(cx + 3.5 * math.cos(a), cy - 4.5 * math.sin(a)), (x, y)], 0.55, darker(SPINE, 0.55), clip)
        c.ellipse((x - 0.6, y - 0.6, x + 0.6, y + 0.6), SPINE_TIP, clip)
    # Face and snout.
    c.polygon([(12.5, 3.6), (16.5, 5.2), (19.9, 7.8), (19.4, 9.0), (15.5, 10.8), (12.0, 10.8)],
              lambda x, y: mix(lighter(FACE, 0.2), darker(FACE, 0.8), (y - 3.6) / 7.2))
    c.ellipse((11.2, 7.0, 13.6, 9.6), (208, 150, 110))
    fig = Figure.from_canvas(c).outline(0.5)
    fig.set(19, 8, (20, 16, 14))
    fig.set(19, 7, (20, 16, 14))
    fig.set(15, 6, (16, 14, 14))
    fig.set(15, 5, (240, 240, 230))
    return fig


JAW = (30, 30, 34)
FANG = (250, 248, 240)
THROAT = (122, 18, 24)


def jaws(frame):
    """Black jaws with curved white fangs: 20 x 16; frame 2 opens wider."""
    c = Canvas(20, 16, 8)
    mid = 8.0
    reach = (6.4, 7.8)[frame]    # how far the jaws' backs stand from the middle
    opening = (2.4, 4.4)[frame]  # half the gap between them
    n = 24

    def arch(x):
        return math.sin(math.pi * min(1.0, max(0.0, x / 20.0)))

    def outer(x):
        return reach * arch(x) ** 0.45

    def inner(x):
        return opening * arch(x) ** 0.8

    xs = [20.0 * i / n for i in range(n + 1)]
    upper = [(x, mid - outer(x)) for x in xs] + [(x, mid - inner(x)) for x in reversed(xs)]
    lower = [(x, mid + outer(x)) for x in xs] + [(x, mid + inner(x)) for x in reversed(xs)]
    throat = [(x, mid - inner(x)) for x in xs] + [(x, mid + inner(x)) for x in reversed(xs)]
    c.polygon(throat, lambda x, y: mix(THROAT, (60, 8, 12), abs(y - mid) / 4))

    def fang(x, length, bend, down, width):
        sgn = 1 if down else -1
        root = mid - sgn * inner(x)
        tip = (x + bend, root + sgn * length)
        w = width / 2
        pts = [(x - w, root - sgn * 0.8), (x + w, root - sgn * 0.8),
               (x + w * 0.7 + bend * 0.5, root + sgn * length * 0.6), tip,
               (x - w * 0.5 + bend * 0.7, root + sgn * length * 0.55)]
        c.polygon(pts, lambda px, py: mix(FANG, (190, 184, 170), abs(py - root) / (length + 1)))

    fang(5.2, opening * 1.35, 1.6, True, 3.0)
    fang(14.8, opening * 1.35, -1.6, True, 3.0)
    fang(10.0, opening * 0.6, 0.0, True, 1.8)
    fang(8.0, opening * 0.9, 0.9, False, 2.4)
    fang(12.0, opening * 0.9, -0.9, False, 2.4)
    c.polygon(upper, lambda x, y: mix((66, 66, 74), JAW, min(1.0, y / 4.0)))
    c.polygon(lower, lambda x, y: mix(JAW, (16, 16, 18), min(1.0, (y - mid) / 8)))
    fig = Figure.from_canvas(c)
    # A grey rim so the black jaws stand out on dark ground.
    edges = [(x, y) for y in range(fig.h) for x in range(fig.w)
             if fig.is_edge(x, y) and max(fig.px[y][x]) < 100]
    for x, y in edges:
        fig.px[y][x] = (92, 92, 100)
    return fig


BONE = (238, 232, 212)
SOCKET = (26, 20, 20)

SKULL_FACE = [
    "....................",
    "....................",
    "....................",
    ".......sss..sss.....",
    "......ssss..ssss....",
    "......sggs..sggs....",
    ".......ss....ss.....",
    ".........s.s........",
    "........sssss.......",
    "........t.t.t.......",
    "....................",
]


def skull(frame):
    """Skull and crossbones: 20 x 15; in frame 2 the eyes glow."""
    c = Canvas(20, 15, 8)
    bone = lambda x, y: mix(BONE, (182, 172, 146), min(1.0, max(0.0, (y - 2) / 13)))
    for a, b in (((2.2, 2.4), (17.8, 12.8)), ((17.8, 2.4), (2.2, 12.8))):
        c.line([a, b], 2.2, bone)
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln, dx / ln
        for (x, y) in (a, b):
            for k in (-1, 1):
                kx, ky = x + nx * k * 1.1, y + ny * k * 1.1
                c.ellipse((kx - 1.3, ky - 1.3, kx + 1.3, ky + 1.3), bone)
    head = (4.8, 0.2, 15.2, 10.0)
    c.ellipse(head, sphere(head, BONE, amb=0.72, gain=0.36, shine=0.2))
    jaw = (6.8, 6.8, 13.2, 11.2)
    c.ellipse(jaw, sphere(jaw, BONE, amb=0.7, gain=0.36, shine=0.1))
    fig = Figure.from_canvas(c).outline(0.5, toward=(40, 30, 20), amount=0.3)
    glow = (236, 40, 24) if frame else SOCKET
    fig.grid(SKULL_FACE, {"s": SOCKET, "g": glow, "t": (120, 106, 86)})
    return fig


def still_pictures():
    return {
        "HinderBild3": hedgehog(0).image(BLACK),
        "HinderBild4": hedgehog(1).image(BLACK),
        "HinderBild5": jaws(0).image(BLACK),
        "HinderBild7": jaws(1).image(BLACK),
        "Hinderbild6": skull(0).image(BLACK),
        "HinderBild8": skull(1).image(BLACK),
    }

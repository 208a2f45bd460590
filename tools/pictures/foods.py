"""The ten foods, each drawn into a box so one drawing serves every size:
small in the middle of its picture, large filling it, and larger still on the
title and high-score pictures."""
import math

from raster import BLACK, Canvas, Figure, darker, lighter, mix, ramp, sphere

LEAF = (70, 160, 50)
STEM = (110, 75, 35)
NEAR_BLACK = (22, 16, 14)


class Box:
    """Maps 0..1 coordinates onto a rectangle of real pixels."""

    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.w, self.h = x1 - x0, y1 - y0

    def p(self, u, v):
        return (self.x0 + u * self.w, self.y0 + v * self.h)

    def b(self, u0, v0, u1, v1):
        return (self.x0 + u0 * self.w, self.y0 + v0 * self.h,
                self.x0 + u1 * self.w, self.y0 + v1 * self.h)

    def pts(self, uv):
        return [self.p(u, v) for u, v in uv]

    def px(self, frac):
        """A length given as a fraction of the box's width, in pixels."""
        return frac * self.w


def leaf(c, bx, base, tip, width, colour=LEAF):
    """A pointed leaf from base to tip (0..1 coordinates), with a midrib."""
    (u0, v0), (u1, v1) = base, tip
    # The normal in real pixels, turned back into box fractions.
    x0, y0 = bx.p(u0, v0)
    x1, y1 = bx.p(u1, v1)
    lx, ly = x1 - x0, y1 - y0
    ln = math.hypot(lx, ly) or 1
    nx, ny = -ly / ln * width / 2, lx / ln * width / 2
    mx, my = x0 + lx * 0.45, y0 + ly * 0.45
    pts = [(x0, y0), (mx + nx, my + ny), (x1, y1), (mx - nx, my - ny)]
    shade = lambda x, y: mix(colour, lighter(colour, 0.5),
                             max(0.0, min(1.0, 0.5 - ((x - mx) * 0.8 + (y - my)) / (ln + 1e-3))))
    c.polygon(pts, shade)
    if ln > 5:
        c.line([(x0, y0), (x0 + lx * 0.8, y0 + ly * 0.8)], 0.5, darker(colour, 0.7))


def pineapple(c, bx):
    body = bx.b(0.06, 0.36, 0.94, 1.0)
    gold = (228, 168, 40)
    c.ellipse(body, sphere(body, gold, amb=0.55, gain=0.55))
    clip = c.ellipse_mask(body)
    # Crossed rows of scales.
    step = 0.24
    k = -1.0
    while k < 2.2:
        c.line(bx.pts([(k, 0.36), (k + 0.9, 1.0)]), bx.px(0.045), (150, 92, 22), clip)
        c.line(bx.pts([(k + 0.9, 0.36), (k, 1.0)]), bx.px(0.045), (150, 92, 22), clip)
        k += step
    # Crown of spiky leaves.
    for base, tip, w in (((0.5, 0.4), (0.14, 0.08), 0.2), ((0.5, 0.4), (0.86, 0.08), 0.2),
                         ((0.5, 0.4), (0.3, 0.0), 0.2), ((0.5, 0.4), (0.7, 0.0), 0.2),
                         ((0.5, 0.4), (0.5, -0.02), 0.24), ((0.5, 0.42), (0.02, 0.26), 0.18),
                         ((0.5, 0.42), (0.98, 0.26), 0.18)):
        leaf(c, bx, base, tip, bx.px(w), (40, 140, 40))


def banana(c, bx):
    yellow = (248, 214, 52)
    n = 24

    def spine(t):
        return (0.62 - 0.44 * math.sin(math.pi * t) ** 1.1, 0.04 + 0.92 * t)

    def half(t):
        return 0.27 * math.sin(math.pi * t) ** 0.6

    left, right = [], []
    for i in range(n + 1):
        t = i / n
        u, v = spine(t)
        h = half(t)
        left.append((u - h, v))
        right.append((u + h * 0.75, v))
    outline = bx.pts(left + right[::-1])

    def shade(x, y):
        t = min(1.0, max(0.0, ((y - bx.y0) / bx.h - 0.04) / 0.92))
        u, _ = spine(t)
        h = half(t) + 1e-3
        k = ((x - bx.x0) / bx.w - u) / h  # -1 outer edge .. +0.75 inner edge
        col = ramp([(-1.0, lighter(yellow, 0.25)), (-0.3, yellow), (0.35, (222, 176, 30)),
                    (0.8, (176, 128, 22))], k)
        if t < 0.1 or t > 0.92:
            col = mix(col, (120, 86, 30), 0.75)
        return col

    c.polygon(outline, shade)
    # Ridge along the fruit.
    ridge = [bx.p(spine(i / 12)[0] + half(i / 12) * 0.35, spine(i / 12)[1]) for i in range(2, 11)]
    c.line(ridge, bx.px(0.04), (210, 165, 30))
    # Stalk at the top, tip at the bottom.
    c.line(bx.pts([(0.6, 0.07), (0.72, 0.0)]), bx.px(0.13), (112, 92, 40))
    c.ellipse(bx.b(0.56, 0.95, 0.66, 1.0), (70, 50, 24))


def red_berry(c, bx):
    red = (206, 30, 64)
    body = bx.b(0.06, 0.2, 0.94, 1.0)
    c.ellipse(body, sphere(body, darker(red, 0.8), amb=0.6, gain=0.45, shine=0.0))
    clip = c.ellipse_mask(body)
    r = 0.13
    rows = 5
    for j in range(rows):
        v = 0.3 + j * 0.16
        off = 0.0 if j % 2 == 0 else r
        u = 0.1 + off
        while u < 0.95:
            d = bx.b(u - r, v - r * bx.w / bx.h, u + r, v + r * bx.w / bx.h)
            lit = sphere(body, red, amb=0.55, gain=0.6, shine=0.0)
            cx, cy = (d[0] + d[2]) / 2, (d[1] + d[3]) / 2
            base = lit(cx, cy)
            c.ellipse(d, sphere(d, base, amb=0.6, gain=0.5, shine=0.6, power=6), clip)
            u += 2 * r
    # Green husk on top.
    for tip in ((0.18, 0.16), (0.82, 0.16), (0.36, 0.0), (0.64, 0.0), (0.5, 0.3)):
        leaf(c, bx, (0.5, 0.18), tip, bx.px(0.16), (60, 150, 50))
    c.line(bx.pts([(0.5, 0.16), (0.52, 0.0)]), bx.px(0.08), STEM)


def strawberry(c, bx):
    red = (230, 36, 42)
    n = 30
    pts = [(0.5 + 0.48 * math.cos(math.pi * i / n), 0.3 - 0.12 * math.sin(math.pi * i / n))
           for i in range(n + 1)]
    lower = []
    for i in range(n + 1):
        t = i / n  # from the left shoulder down to the point and up to the right
        a = math.pi * t
        u = 0.5 - 0.48 * math.cos(a) * (1 - 0.25 * math.sin(a) ** 4)
        v = 0.3 + 0.68 * math.sin(a) ** 1.6
        lower.append((u, v))
    shape = bx.pts(pts + lower)
    lit = sphere(bx.b(0.0, 0.14, 1.0, 1.05), red, amb=0.55, gain=0.55, shine=0.5)
    c.polygon(shape, lit)
    clip = c.polygon_mask(shape)
    # Seeds.
    seed = (252, 232, 150)
    step = max(0.2, 3.2 / bx.w)
    j = 0
    v = 0.38
    while v < 0.9:
        off = step / 2 if j % 2 else 0.0
        u = 0.2 + off
        while u < 0.85:
            x, y = bx.p(u, v)
            s = max(0.45, bx.px(0.03))
            c.ellipse((x - s, y - s * 1.4, x + s, y + s * 1.4), seed, clip)
            u += step
        v += step * bx.w / bx.h * 1.1
        j += 1
    # Leaves on top.
    for tip in ((0.02, 0.28), (0.98, 0.28), (0.22, 0.05), (0.78, 0.05), (0.36, 0.34), (0.64, 0.34)):
        leaf(c, bx, (0.5, 0.17), tip, bx.px(0.18), (52, 148, 46))
    c.line(bx.pts([(0.5, 0.18), (0.54, 0.0)]), bx.px(0.1), (74, 120, 40))


def cherries(c, bx):
    red = (214, 22, 40)
    a = bx.b(0.0, 0.54, 0.56, 0.98)
    b = bx.b(0.44, 0.6, 1.0, 1.0)
    stalk = (96, 120, 40)
    w = max(0.9, bx.px(0.07))
    c.line([bx.p(0.3, 0.6), bx.p(0.34, 0.3), bx.p(0.5, 0.1), bx.p(0.6, 0.04)], w, stalk)
    c.line([bx.p(0.72, 0.64), bx.p(0.7, 0.36), bx.p(0.64, 0.14), bx.p(0.6, 0.04)], w, stalk)
    leaf(c, bx, (0.62, 0.05), (0.98, 0.16), bx.px(0.22))
    c.ellipse(a, sphere(a, red))
    c.ring(a, max(0.6, bx.px(0.04)), (110, 10, 20))
    c.ellipse(b, sphere(b, red))
    c.ring(b, max(0.6, bx.px(0.04)), (110, 10, 20))


def orange(c, bx):
    col = (250, 146, 22)
    body = bx.b(0.02, 0.08, 0.98, 1.0)
    c.ellipse(body, sphere(body, col, amb=0.55, gain=0.55, shine=0.45))
    clip = c.ellipse_mask(body)
    # Dimpled peel.
    dot = (214, 110, 12)
    for j, v in enumerate((0.3, 0.48, 0.66, 0.84)):
        for i in range(5):
            u = 0.16 + i * 0.17 + (0.08 if j % 2 else 0)
            x, y = bx.p(u, v)
            s = max(0.35, bx.px(0.025))
            c.ellipse((x - s, y - s, x + s, y + s), dot, clip)
    c.ellipse(bx.b(0.44, 0.08, 0.56, 0.16), (110, 120, 40))
    leaf(c, bx, (0.52, 0.1), (0.9, 0.0), bx.px(0.24))


def grapes(c, bx):
    green = (160, 206, 76)
    r = 0.16
    ry = r * bx.w / bx.h
    c.line(bx.pts([(0.5, 0.3), (0.48, 0.08), (0.56, 0.0)]), max(0.9, bx.px(0.07)), STEM)
    leaf(c, bx, (0.48, 0.08), (0.1, 0.02), bx.px(0.2))
    rows = [(0.38, (0.17, 0.5, 0.83)), (0.62, (0.33, 0.67)), (0.8, (0.5,))]
    for v, us in rows:
        for u in us:
            d = bx.b(u - r, v - ry, u + r, v + ry)
            c.ellipse(d, sphere(d, green, amb=0.45, gain=0.65, shine=0.7, power=8))
            c.ring(d, max(0.6, bx.px(0.045)), (62, 100, 26))


def pear_shape(bx):
    pts = []
    n = 48
    for i in range(n):
        a = 2 * math.pi * i / n
        ca, sa = math.cos(a), math.sin(a)
        # Narrow neck at the top, round belly at the bottom.
        if sa < 0:
            top = -sa
            width = 0.5 - 0.27 * top ** 1.3
            v = 0.6 - 0.46 * top
        else:
            width = 0.5
            v = 0.6 + 0.4 * sa
        pts.append((0.5 + width * ca, v))
    return bx.pts(pts)


def pear(c, bx):
    col = (196, 208, 72)
    shape = pear_shape(bx)
    lit = sphere(bx.b(0.0, 0.12, 1.0, 1.0), col, amb=0.58, gain=0.55, shine=0.45)

    def shade(x, y):
        base = lit(x, y)
        # A little blush low on the right.
        u, v = (x - bx.x0) / bx.w, (y - bx.y0) / bx.h
        blush = max(0.0, 1 - math.hypot(u - 0.72, v - 0.72) / 0.3)
        return mix(base, (214, 120, 50), 0.35 * blush)

    c.polygon(shape, shade)
    c.line(bx.pts([(0.5, 0.16), (0.54, 0.06), (0.62, 0.0)]), max(0.9, bx.px(0.08)), STEM)
    leaf(c, bx, (0.56, 0.07), (0.96, 0.04), bx.px(0.24))


def watermelon(c, bx):
    rind = (44, 130, 46)
    outer = bx.b(0.0, -1.0, 1.0, 1.0)
    top = c.polygon_mask(bx.pts([(-0.1, 0.0), (1.1, 0.0), (1.1, 1.1), (-0.1, 1.1)]))
    c.ellipse(outer, rind, top)
    c.ellipse(bx.b(0.03, -0.93, 0.97, 0.93), (214, 238, 160), top)
    inner = bx.b(0.07, -0.82, 0.93, 0.82)
    flesh = (234, 52, 62)
    c.ellipse(inner, lambda x, y: mix(lighter(flesh, 0.2), darker(flesh, 0.8),
                                      (y - bx.y0) / bx.h), top)
    clip = c.ellipse_mask(inner)
    for u, v in ((0.3, 0.25), (0.5, 0.3), (0.7, 0.25), (0.4, 0.55), (0.6, 0.55), (0.2, 0.12), (0.8, 0.12)):
        x, y = bx.p(u, v)
        s = max(0.5, bx.px(0.035))
        c.ellipse((x - s, y - s * 1.5, x + s, y + s * 1.5), NEAR_BLACK, clip)


def apple(c, bx):
    red = (218, 28, 34)
    body = bx.b(0.0, 0.16, 1.0, 1.0)
    lit = sphere(body, red, amb=0.5, gain=0.62, shine=0.55)
    c.ellipse(bx.b(0.0, 0.18, 0.64, 0.98), lit)
    c.ellipse(bx.b(0.36, 0.18, 1.0, 0.98), lit)
    c.ellipse(bx.b(0.12, 0.3, 0.88, 1.0), lit)
    # Dimple where the stalk sits.
    c.ellipse(bx.b(0.4, 0.18, 0.6, 0.3), darker(red, 0.55))
    c.line(bx.pts([(0.5, 0.26), (0.5, 0.1), (0.58, 0.0)]), max(0.9, bx.px(0.08)), STEM)
    leaf(c, bx, (0.54, 0.1), (0.94, 0.02), bx.px(0.26))


FOODS = [
    # first, second, size, drawing
    ("p11", "P21", (20, 33), pineapple),
    ("p12", "p22", (20, 34), banana),
    ("p13", "p23", (20, 19), red_berry),
    ("p14", "p24", (20, 25), strawberry),
    ("p15", "p25", (20, 25), cherries),
    ("p16", "p26", (20, 20), orange),
    ("p17", "p27", (20, 16), grapes),
    ("p18", "p28", (20, 32), pear),
    ("p19", "p29", (20, 14), watermelon),
    ("p20", "p30", (20, 22), apple),
]

# How much of its picture a food fills in its first, small picture; the short,
# wide fruit keep a little more so that their grapes and seeds still show.
SMALL = {"p17": 0.72, "p19": 0.72, "p13": 0.68}


def fruit_figure(draw, w, h, box, ss=8):
    c = Canvas(w, h, ss)
    draw(c, box)
    return Figure.from_canvas(c).outline(0.55)


def food_pictures():
    out = {}
    for first, second, (w, h), draw in FOODS:
        k = SMALL.get(first, 0.6)
        sw, sh = w * k, h * k
        x0, y0 = (w - sw) / 2, (h - sh) / 2
        out[first] = fruit_figure(draw, w, h, Box(x0, y0, x0 + sw, y0 + sh)).image(BLACK)
        out[second] = fruit_figure(draw, w, h, Box(0, 0, w, h)).image(BLACK)
    return out


def soft_fruit(draw, w, h, ss=6):
    """A fruit as a soft-edged RGBA picture, for the large screen pictures."""
    c = Canvas(w, h, ss)
    draw(c, Box(0.5, 0.5, w - 0.5, h - 0.5))
    return c.shrink()

"""Drawing helpers shared by the picture makers.

Small figures are drawn as shapes on a supersampled, transparent canvas, shrunk
to their real size and then cut out with a hard edge: the game leaves out one
exact colour, so a figure's edge may not fade into its background. The edge
pixels are darkened afterwards, which gives every figure a clean outline that
reads on the moss.
"""
import math

from PIL import Image, ImageDraw

BLACK = (0, 0, 0)


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(round(v))


def mix(a, b, t):
    """Colour a moved towards colour b by t (0..1)."""
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def scale(c, f):
    return tuple(clamp(v * f) for v in c)


def darker(c, f=0.55):
    return scale(c, f)


def lighter(c, t=0.4):
    return mix(c, (255, 255, 255), t)


def ramp(stops, t):
    """Colour at t (0..1) along a list of (position, colour) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 1.0)
    return stops[-1][1]


_LIGHT = (-0.48, -0.62, 0.62)
_LN = math.sqrt(sum(v * v for v in _LIGHT))
LIGHT = tuple(v / _LN for v in _LIGHT)


def sphere(box, base, amb=0.48, gain=0.62, shine=0.55, power=14):
    """Shading of a ball filling box, lit from the upper left."""
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    rx, ry = max((x1 - x0) / 2, 1e-3), max((y1 - y0) / 2, 1e-3)

    def fn(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        r2 = nx * nx + ny * ny
        nz = math.sqrt(1 - r2) if r2 < 1 else 0.0
        d = max(0.0, nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2])
        c = scale(base, amb + gain * d)
        s = d ** power * shine
        return mix(c, (255, 255, 255), s)

    return fn


def flat(colour):
    return lambda x, y: colour


class Canvas:
    """A figure of w x h pixels drawn at ss times its size."""

    def __init__(self, w, h, ss=8):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))

    # Shapes give a mask in supersampled pixels; coordinates are real pixels.
    def _new_mask(self):
        return Image.new("L", self.img.size, 0)

    def _p(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def ellipse_mask(self, box, width=None):
        m = self._new_mask()
        s = self.ss
        b = [box[0] * s, box[1] * s, box[2] * s - 1, box[3] * s - 1]
        d = ImageDraw.Draw(m)
        if width is None:
            d.ellipse(b, fill=255)
        else:
            d.ellipse(b, outline=255, width=max(1, int(round(width * s))))
        return m

    def polygon_mask(self, pts):
        m = self._new_mask()
        ImageDraw.Draw(m).polygon(self._p(pts), fill=255)
        return m

    def line_mask(self, pts, width):
        m = self._new_mask()
        w = max(1, int(round(width * self.ss)))
        d = ImageDraw.Draw(m)
        d.line(self._p(pts), fill=255, width=w, joint="curve")
        r = w / 2
        for x, y in self._p([pts[0], pts[-1]]):
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def paint(self, mask, colour, clip=None):
        """Lay colour (an RGB tuple or a function of real x, y) through mask."""
        if clip is not None:
            from PIL import ImageChops
            mask = ImageChops.multiply(mask, clip)
        bbox = mask.getbbox()
        if not bbox:
            return
        x0, y0, x1, y1 = bbox
        w, h = x1 - x0, y1 - y0
        if callable(colour):
            s = self.ss
            mdata = mask.crop(bbox).load()
            layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
            px = layer.load()
            for j in range(h):
                fy = (y0 + j + 0.5) / s
                for i in range(w):
                    a = mdata[i, j]
                    if a:
                        r, g, b = colour((x0 + i + 0.5) / s, fy)
                        px[i, j] = (r, g, b, a)
        else:
            layer = Image.new("RGBA", (w, h), tuple(colour) + (255,))
            layer.putalpha(mask.crop(bbox))
        self.img.alpha_composite(layer, (x0, y0))

    # Convenience forms.
    def ellipse(self, box, colour, clip=None):
        self.paint(self.ellipse_mask(box), colour, clip)

    def ring(self, box, width, colour, clip=None):
        self.paint(self.ellipse_mask(box, width), colour, clip)

    def polygon(self, pts, colour, clip=None):
        self.paint(self.polygon_mask(pts), colour, clip)

    def line(self, pts, width, colour, clip=None):
        self.paint(self.line_mask(pts, width), colour, clip)

    def shrink(self):
        """The figure at its real size, RGBA with soft edges."""
        return self.img.resize((self.w, self.h), Image.BOX)


class Figure:
    """A figure at its real size: colours, and which pixels belong to it."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[None] * w for _ in range(h)]

    @classmethod
    def from_canvas(cls, canvas, threshold=120):
        return cls.from_rgba(canvas.shrink(), threshold)

    @classmethod
    def from_rgba(cls, img, threshold=120):
        f = cls(*img.size)
        data = img.load()
        for y in range(f.h):
            for x in range(f.w):
                r, g, b, a = data[x, y]
                if a >= threshold:
                    f.px[y][x] = (r, g, b)
        return f

    def copy(self):
        f = Figure(self.w, self.h)
        f.px = [row[:] for row in self.px]
        return f

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def is_edge(self, x, y):
        if self.px[y][x] is None:
            return False
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if self.get(x + dx, y + dy) is None:
                return True
        return False

    def outline(self, factor=0.5, toward=(12, 8, 6), amount=0.25):
        """Darken every pixel on the figure's silhouette."""
        edges = [(x, y) for y in range(self.h) for x in range(self.w) if self.is_edge(x, y)]
        for x, y in edges:
            self.px[y][x] = mix(scale(self.px[y][x], factor), toward, amount)
        return self

    def overlay(self, other, dx=0, dy=0):
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y][x]
                if c is not None:
                    self.set(x + dx, y + dy, c)
        return self

    def grid(self, rows, colours, dx=0, dy=0):
        """Lay pixel art: rows of characters, '.' or ' ' leave a pixel as it is."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in ". ":
                    continue
                c = colours[ch]
                self.set(i + dx, j + dy, c)
        return self

    def map(self, fn):
        f = Figure(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                c = self.px[y][x]
                f.px[y][x] = None if c is None else fn(x, y, c)
        return f

    def transformed(self, kind):
        """Mirrored or turned: 'mirror', 'cw', 'ccw', 'flip'."""
        w, h = self.w, self.h
        if kind == "mirror":
            f = Figure(w, h)
            for y in range(h):
                for x in range(w):
                    f.px[y][x] = self.px[y][w - 1 - x]
        elif kind == "flip":
            f = Figure(w, h)
            for y in range(h):
                f.px[y] = self.px[h - 1 - y][:]
        elif kind == "cw":
            f = Figure(h, w)
            for y in range(w):
                for x in range(h):
                    f.px[y][x] = self.px[h - 1 - x][y]
        elif kind == "ccw":
            f = Figure(h, w)
            for y in range(w):
                for x in range(h):
                    f.px[y][x] = self.px[x][w - 1 - y]
        else:
            raise ValueError(kind)
        return f

    def image(self, key):
        """RGB picture with the left-out colour everywhere outside the figure.

        A figure pixel that happens to equal the key is moved off it by one step,
        so only the background is ever left out."""
        img = Image.new("RGB", (self.w, self.h), key)
        data = img.load()
        for y in range(self.h):
            for x in range(self.w):
                c = self.px[y][x]
                if c is None:
                    continue
                if tuple(c) == tuple(key):
                    c = safe_near(key)
                data[x, y] = tuple(c)
        return img

    def rgba(self):
        img = Image.new("RGBA", (self.w, self.h), (0, 0, 0, 0))
        data = img.load()
        for y in range(self.h):
            for x in range(self.w):
                c = self.px[y][x]
                if c is not None:
                    data[x, y] = tuple(c) + (255,)
        return img


def safe_near(key):
    if key == BLACK:
        return (16, 16, 16)
    return tuple(v - 1 if v > 0 else v + 1 for v in key)


def no_black(fig, floor=(16, 16, 16)):
    """Raise the darkest pixels of a figure on black to near-black."""
    def f(x, y, c):
        if max(c) < 14:
            return floor
        return c
    return fig.map(f)


def on_key(img_rgba, key):
    """Composite a soft RGBA picture onto a flat colour (for opaque pictures)."""
    base = Image.new("RGBA", img_rgba.size, tuple(key) + (255,))
    base.alpha_composite(img_rgba)
    return base.convert("RGB")


def limit_colours(img, n, key=None):
    """The picture with at most n colours, the left-out colour kept exact.

    Only the figure's own pixels are reduced, so the left-out colour keeps its
    place and no figure pixel falls onto it."""
    if len(img.getcolors(1 << 20)) <= n:
        return img
    src = img.load()
    w, h = img.size
    fill = None
    if key is not None:
        for y in range(h):
            for x in range(w):
                if src[x, y] != key:
                    fill = src[x, y]
                    break
            if fill:
                break
    work = img.copy()
    wd = work.load()
    if key is not None:
        for y in range(h):
            for x in range(w):
                if wd[x, y] == key:
                    wd[x, y] = fill
    room = n - 1 if key is not None else n
    out = work.quantize(colors=room, method=Image.Quantize.MEDIANCUT,
                        dither=Image.Dither.NONE).convert("RGB")
    od = out.load()
    if key is not None:
        for y in range(h):
            for x in range(w):
                if src[x, y] == key:
                    od[x, y] = key
                elif od[x, y] == key:
                    od[x, y] = safe_near(key)
    return out

"""Reads the end-to-end scripts' screenshots: 8-bit PPM files of the whole
Xvfb screen with the 800 x 600 game screen centred on it.

As a program: python3 screen.py QUESTION SHOT [ARGS], one answer on stdout.
  heads SHOT            cells of the playfield where a red head shows, "x,y" each
  lives SHOT            how many lives the top bar shows (0 to 4)
  shows SHOT PIC X Y    exit 0 if cell (X, Y) shows PIC over the bare ground
  pixel SHOT X Y        the colour at a point of the screen as "r,g,b"
  foods SHOT            cells of the playfield, "x,y" each, where a food shows
                        (either of its two pictures), but on the top row and
                        the rows of the red heads
  entry SHOT            "LIVES FIELD BOX": the lives (as for lives), the name
                        field ("white" while a name is due, "grey" while
                        closed, "none" while hidden) and whether a message
                        box shows ("message" or "clear")
Pictures are read from PICTURES (a folder of PPM copies of the game's
pictures, made by lib.sh).
"""
import os
import sys

CELL = 20
# Colours that only one kind of picture has (every picture of the game was
# searched for them): the ghost's pale green, and two of the red heads.
GHOST = bytes((140, 165, 123))
RED_HEAD = (bytes((200, 32, 20)), bytes((44, 6, 6)))


class Shot:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self._read(path, data)

    @classmethod
    def of_pixels(cls, width, height, data):
        """A shot of plain RGB rows: the page's canvas, the game screen alone."""
        shot = cls.__new__(cls)
        shot._place(width, height, data)
        return shot

    def _read(self, path, data):
        fields, at = [], 0
        while len(fields) < 4:
            while data[at : at + 1].isspace():
                at += 1
            if data[at : at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end : end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or fields[3] != b"255":
            sys.exit(f"{path}: not an 8-bit PPM")
        self._place(int(fields[1]), int(fields[2]), data[at + 1 :])

    def _place(self, width, height, data):
        self.width, self.height, self.data = width, height, data
        # The game screen is centred; the playfield lies 52 below its top.
        self.gx = self.width // 2 - 400
        self.gy = self.height // 2 - 300
        self.fx, self.fy = self.gx, self.gy + 52

    def rgb(self, x, y):
        o = (y * self.width + x) * 3
        return self.data[o : o + 3]

    def row(self, x, y, w):
        """w pixels of a screen row from (x, y), as bytes."""
        o = (y * self.width + x) * 3
        return self.data[o : o + 3 * w]

    def field_row(self, x, y, w):
        return self.row(self.fx + x, self.fy + y, w)

    def count(self, colours, x, y, w, h, game=False):
        """Pixels of any of the colours in a rectangle of the playfield (of
        the game screen with game=True)."""
        ox, oy = (self.gx, self.gy) if game else (self.fx, self.fy)
        n = 0
        for r in range(h):
            line = self.row(ox + x, oy + y + r, w)
            for c in colours:
                n += sum(1 for i in find_all(line, c))
        return n

    def cell(self, x, y):
        """A 20 x 20 cell of the playfield, row by row."""
        return [self.field_row(x, y + r, CELL) for r in range(CELL)]


def find_all(line, colour):
    """Pixel indexes in a row of pixels where the colour stands."""
    at = line.find(colour)
    while at >= 0:
        if at % 3 == 0:
            yield at // 3
            at = line.find(colour, at + 3)
        else:
            at = line.find(colour, at + 1)


class Picture:
    """One of the game's pictures; its bottom-left colour is left out."""

    cache = {}

    def __init__(self, name):
        folder = os.environ.get("PICTURES", "")
        shot = Shot(os.path.join(folder, name + ".ppm"))
        self.width, self.height, self.data = shot.width, shot.height, shot.data
        self.key = self.rgb(0, self.height - 1)
        # (x, y) -> colour of every pixel that is drawn.
        self.opaque = {}
        for y in range(self.height):
            for x in range(self.width):
                c = self.rgb(x, y)
                if c != self.key:
                    self.opaque[(x, y)] = c

    def rgb(self, x, y):
        o = (y * self.width + x) * 3
        return self.data[o : o + 3]

    @classmethod
    def named(cls, name):
        if name not in cls.cache:
            cls.cache[name] = Picture(name)
        return cls.cache[name]


def ground(x, y):
    """Cell (x, y) of the bare playfield: the ground picture there."""
    back = Picture.named("back")
    return [back.data[((y + r) * back.width + x) * 3 :][: 3 * CELL] for r in range(CELL)]


def shows(shot, name, x, y):
    """Cell (x, y) shows the picture over the bare ground and nothing else."""
    want = [bytearray(r) for r in ground(x, y)]
    pic = Picture.named(name)
    for (px, py), c in pic.opaque.items():
        if px < CELL and py < CELL:
            want[py][3 * px : 3 * px + 3] = c
    return [bytes(r) for r in want] == shot.cell(x, y)


def bare(shot, x, y):
    return ground(x, y) == shot.cell(x, y)


def drawn_over(shot, name, x, y):
    """Every drawn pixel of the picture, put at (x, y) on the playfield,
    shows (but those outside the playfield), whatever lies under its
    left-out parts: a picture drawn over everything else there is found so
    even on a crowded cell."""
    pic = Picture.named(name)
    return all(
        shot.rgb(shot.fx + x + px, shot.fy + y + py) == c
        for (px, py), c in pic.opaque.items()
        if 0 <= x + px < 800 and 0 <= y + py < 540
    )


def smoke(shot, x, y):
    """Which smoke frame, 1 to 4, cell (x, y) shows; 0 for none. The smoke
    is drawn over every sprite of the playfield but the pause label and the
    help panel, and no frame's drawn pixels match another's."""
    found = [k for k in (1, 2, 3, 4) if drawn_over(shot, f"expl{k}", x, y)]
    if len(found) > 1:
        sys.exit(f"smoke frames {found} all match at ({x}, {y})")
    return found[0] if found else 0


def heads(shot):
    """{(x, y): pixels} for the cells where a red head shows at least ten of
    its own colours (a head has about fifty; what may be drawn over it
    covers fewer)."""
    cells = {}
    for y in range(540):
        line = shot.field_row(0, y, 800)
        for c in RED_HEAD:
            for x in find_all(line, c):
                k = (x // CELL * CELL, y // CELL * CELL)
                cells[k] = cells.get(k, 0) + 1
    return {k: n for k, n in cells.items() if n >= 10}


FOOD_PICTURES = [f"p{n}" for n in range(11, 21)] + ["P21"] + [f"p{n}" for n in range(22, 31)]


def foods(shot):
    """Cells where a food shows, small or large, whatever lies over the
    rest of the cell; not on the top row, where a watched replay says so,
    nor on a head's row, where the worm of a board just started crawls over
    the foods (and eats them) at its own time in each shot."""
    rows = {0} | {y for _, y in heads(shot)}
    return sorted(
        (x, y)
        for y in range(0, 540, CELL)
        if y not in rows
        for x in range(0, 800, CELL)
        if any(drawn_over(shot, name, x, y) for name in FOOD_PICTURES)
    )


def ghost_left(shot, top, bottom):
    """The leftmost column of the playfield between rows top and bottom
    (pixels) that shows the ghost's pale green; None where there is none."""
    xs = [x for y in range(top, bottom) for x in find_all(shot.field_row(0, y, 800), GHOST)]
    return min(xs) if xs else None


# The four lives pictures of the top bar, in game-screen pixels: the lives
# panel stands at (76, 5) in the top bar, which lies 18 below the screen's
# top, and holds its pictures at lefts 2, 25, 48, 71 and top 2.
LIVES_AT = [(76 + left, 18 + 5 + 2) for left in (2, 25, 48, 71)]


def lives(shot):
    """Lives shown in a game with the red worm: each shows the head's
    picture, a lost one a ghost's (and on the title screen the panel is
    hidden)."""
    return sum(1 for x, y in LIVES_AT if shot.count(RED_HEAD, x, y, 20, 20, game=True) >= 10)


# The name field (game screen 496,496, 193 x 21) on the high-score panel:
# two points of it and one of the panel's face beside it, so that no sprite
# of the playfield passes for them (the panel is drawn over the playfield).
FIELD_AT = [(496 + 100, 496 + 10), (496 + 180, 496 + 15)]
PANEL_FACE_AT = (448 + 10, 176 + 300)
FACE = bytes((192, 192, 192))
WHITE = bytes((255, 255, 255))
# A message box is centred on the game screen and at least 240 wide; its
# navy title bar crosses these three columns somewhere in these rows.
NAVY = bytes((0, 0, 128))
BOX_COLUMNS = (300, 400, 500)
BOX_ROWS = range(100, 300)


def game_rgb(shot, x, y):
    return shot.rgb(shot.gx + x, shot.gy + y)


def field(shot):
    a, b = (game_rgb(shot, x, y) for x, y in FIELD_AT)
    if a != b or game_rgb(shot, *PANEL_FACE_AT) != FACE:
        return "none"
    return "white" if a == WHITE else "grey" if a == FACE else "none"


def message(shot):
    return any(all(game_rgb(shot, x, y) == NAVY for x in BOX_COLUMNS) for y in BOX_ROWS)


def main(argv):
    question, shot = argv[1], Shot(argv[2])
    if question == "heads":
        print(" ".join(f"{x},{y}" for x, y in sorted(heads(shot))))
    elif question == "lives":
        print(lives(shot))
    elif question == "shows":
        return 0 if shows(shot, argv[3], int(argv[4]), int(argv[5])) else 1
    elif question == "entry":
        print(lives(shot), field(shot), "message" if message(shot) else "clear")
    elif question == "foods":
        print(" ".join(f"{x},{y}" for x, y in foods(shot)))
    elif question == "pixel":
        print(",".join(str(b) for b in shot.rgb(int(argv[3]), int(argv[4]))))
    else:
        sys.exit(f"screen.py: no question {question}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

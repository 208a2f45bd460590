#!/usr/bin/env python3
"""Makes the Windows program's icon file from the game's own icon:
make_icon.py assets/pictures/Icon.png out.ico

The desktop's 32 x 32 picture at the sizes Windows asks a program for: 16
and 24 for the title bar and small lists, 32 and 48 for the desktop and the
folder view, 64 and 256 for large icons and screens of high density, and 20
and 40, the small icon and the desktop's at 125 % and 250 % scaling (which
Windows would otherwise scale from another size, blurred). Each
size is drawn as the game draws a screen that does not fit a whole scale:
every pixel repeated by the smallest whole number that reaches the size,
then averaged down the rest of the way, so only the seams between two
pixels blend. The sizes up to 64 are stored as bitmaps, 256 as a PNG, as
Windows reads them.

Python's own library only, so the build needs nothing more; the same
picture always gives the same bytes.
"""
import struct
import sys
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
# Stored as PNG from this size on: a 256 x 256 bitmap would be 256 KB.
PNG_FROM = 256


def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG file")
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(data):
    """(width, height, rows of (r, g, b, a) pixels) of an 8-bit RGB or RGBA
    picture, or one with a palette."""
    header = None
    palette = []
    alphas = b""
    packed = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            packed += body
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 3: 1, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise SystemExit("only 8-bit RGB, RGBA or palette pictures without interlacing")
    raw = zlib.decompress(packed)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        row = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, corner)) & 255
        previous = row
        pixels = []
        for x in range(width):
            p = row[x * channels:(x + 1) * channels]
            if colour == 6:
                pixels.append(tuple(p))
            elif colour == 2:
                pixels.append((p[0], p[1], p[2], 255))
            else:
                r, g, b = palette[p[0]]
                pixels.append((r, g, b, alphas[p[0]] if p[0] < len(alphas) else 255))
        rows.append(pixels)
    return width, height, rows


def scaled(width, height, rows, size):
    """The picture at size x size: repeated by a whole number, then each
    output pixel the mean of what it covers, weighted by coverage and by
    alpha, so a transparent pixel lends no colour to its neighbour."""
    whole = -(-size // min(width, height))
    big_w, big_h = width * whole, height * whole

    def spans(big, small):
        # For each output pixel, the big pixels it covers and how much of each.
        out = []
        for o in range(small):
            lo, hi = o * big / small, (o + 1) * big / small
            part = []
            i = int(lo)
            while i < hi:
                cover = min(hi, i + 1) - max(lo, i)
                if cover > 1e-9:
                    part.append((i // whole, cover))
                i += 1
            out.append(part)
        return out

    across, down = spans(big_w, size), spans(big_h, size)
    result = []
    for ys in down:
        line = []
        for xs in across:
            r = g = b = a = weight = 0.0
            for y, wy in ys:
                for x, wx in xs:
                    pr, pg, pb, pa = rows[y][x]
                    w = wx * wy
                    weight += w
                    a += pa * w
                    r += pr * pa * w
                    g += pg * pa * w
                    b += pb * pa * w
            if a > 0:
                line.append((round(r / a), round(g / a), round(b / a), round(a / weight)))
            else:
                line.append((0, 0, 0, 0))
        result.append(line)
    return result


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bitmap(rows):
    """The icon's bitmap form: a header with twice the height, the BGRA
    pixels from the bottom row up, then the 1-bit mask of the transparent
    pixels for readers that ignore alpha."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def icon(width, height, rows):
    images = []
    for size in SIZES:
        picture = scaled(width, height, rows, size)
        images.append((size, png(picture) if size >= PNG_FROM else bitmap(picture)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, body in images:
        side = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    return out + b"".join(body for _, body in images)


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: make_icon.py PICTURE.png OUT.ico")
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_png(f.read())
    data = icon(width, height, rows)
    with open(sys.argv[2], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()

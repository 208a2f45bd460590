#!/usr/bin/env python3
"""The build's PNG reader (assets/embed.py --pixels) on pictures made here:
every row filter, the predictor's ties, few and many colours, and files it
must refuse. The committed pictures are checked against stb by test_assets;
these are the cases they happen not to contain."""
import os
import struct
import sys
import unittest
import zlib

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
import embed  # noqa: E402


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def predictor(a, b, c):
    # The PNG predictor as the format describes it: the nearest of left,
    # up and up-left to left + up - up-left, ties in that order.
    p = a + b - c
    return min((abs(p - a), 0, a), (abs(p - b), 1, b), (abs(p - c), 2, c))[2]


def filtered(rows, bpp, kind):
    out = bytearray()
    prev = bytes(len(rows[0]))
    for row in rows:
        out.append(kind)
        for i, v in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            guess = [0, a, b, (a + b) // 2, predictor(a, b, c)][kind]
            out.append((v - guess) & 255)
        prev = row
    return bytes(out)


def png(width, height, depth, colour, data, extra=b"", interlace=0):
    head = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", head)
        + extra
        + chunk(b"IDAT", zlib.compress(data))
        + chunk(b"IEND", b"")
    )


def read_form(form):
    tag, w, h, n, _ = struct.unpack("<4sHHHH", form[:12])
    assert tag == b"VPIX"
    body = form[12:]
    if n == 0:
        return w, h, [bytes(body[i : i + 4]) for i in range(0, len(body), 4)]
    palette = [bytes(body[4 * i : 4 * i + 4]) for i in range(n)]
    return w, h, [palette[i] for i in body[4 * n :]]


class PixelsOfMadePictures(unittest.TestCase):
    def test_every_filter_reads_back_the_same_rgb_pixels_ties_included(self):
        # The second row's second pixel ties the predictor: its red between
        # up and up-left (up wins), its green between left and up-left
        # (left wins).
        rows = [
            bytes([10, 20, 20, 30, 10, 10, 90, 100, 110]),
            bytes([0, 40, 40, 70, 80, 90, 0, 255, 7]),
            bytes([200, 1, 2, 3, 250, 5, 128, 128, 128]),
        ]
        want = [r[i : i + 3] + b"\xff" for r in rows for i in range(0, 9, 3)]
        self.assertEqual((predictor(0, 30, 10), predictor(40, 10, 20)), (30, 40))
        for kind in range(5):
            form = embed.picture_pixels(png(3, 3, 8, 2, filtered(rows, 3, kind)))
            self.assertEqual(read_form(form), (3, 3, want), "filter %d" % kind)

    def test_many_colours_are_kept_a_pixel_each_and_few_as_a_palette(self):
        many = [bytes([x, y, x ^ y, 255 if x else 0]) for y in range(17) for x in range(17)]
        rows = [b"".join(many[y * 17 : y * 17 + 17]) for y in range(17)]
        form = embed.picture_pixels(png(17, 17, 8, 6, filtered(rows, 4, 4)))
        self.assertEqual(struct.unpack("<H", form[8:10])[0], 0)
        self.assertEqual(read_form(form), (17, 17, many))
        few = [bytes([9, 9, 9, 0]), bytes([1, 2, 3, 255])] * 2
        form = embed.picture_pixels(png(2, 2, 8, 6, filtered([b"".join(few[:2])] * 2, 4, 1)))
        self.assertEqual(struct.unpack("<H", form[8:10])[0], 2)
        self.assertEqual(read_form(form), (2, 2, few))

    def test_a_palette_picture_of_one_bit_keeps_its_colours_and_clearness(self):
        palette = chunk(b"PLTE", bytes([1, 2, 3, 200, 100, 50])) + chunk(b"tRNS", bytes([0]))
        # Ten pixels 1 0 1 1 0 0 1 0 / 1 1, the first byte's high bit first.
        data = filtered([bytes([0b10110010, 0b11000000])], 1, 0)
        w, h, px = read_form(embed.picture_pixels(png(10, 1, 1, 3, data, palette)))
        on, off = bytes([200, 100, 50, 255]), bytes([1, 2, 3, 0])
        self.assertEqual((w, h), (10, 1))
        self.assertEqual(px, [on, off, on, on, off, off, on, off, on, on])

    def test_an_eight_bit_grey_sheet_is_its_own_coverage(self):
        form = embed.picture_pixels(png(3, 2, 8, 0, b"\0\0\x80\xff" + b"\2\x10\x20\x30"))
        self.assertEqual(form[:12], b"VPIX\3\0\2\0\0\1\0\0")
        self.assertEqual(form[12 : 12 + 1024], b"".join(bytes([i, i, i, 255]) for i in range(256)))
        # The second row is Up-filtered: each byte adds the one above.
        self.assertEqual(form[12 + 1024 :], bytes([0x00, 0x80, 0xFF, 0x10, 0xA0, 0x2F]))

    def test_what_the_build_cannot_read_stops_it(self):
        good = png(1, 1, 8, 2, b"\0\1\2\3")
        damaged = bytearray(good)
        damaged[-13] ^= 1  # the pixel chunk's check sum
        for what, data in [
            ("not a PNG", b"GIF89a"),
            ("damaged chunk", bytes(damaged)),
            ("cut short", good[:40]),
            ("interlaced", png(1, 1, 8, 2, b"\0\1\2\3", interlace=1)),
            ("16-bit", png(1, 1, 16, 2, b"\0" + bytes(6))),
            ("grey at 4 bits", png(1, 1, 4, 0, b"\0\x70")),
            ("grey with a clear colour", png(1, 1, 8, 0, b"\0\7", chunk(b"tRNS", b"\0\7"))),
            ("outside the palette", png(1, 1, 8, 3, b"\0\5", chunk(b"PLTE", bytes(3)))),
            ("short pixel data", png(2, 1, 8, 2, b"\0\1\2\3")),
        ]:
            with self.assertRaises(embed.BadPicture, msg=what):
                embed.picture_pixels(data)


if __name__ == "__main__":
    unittest.main()

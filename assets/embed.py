#!/usr/bin/env python3
"""Writes one asset file as a C++ source holding its bytes.

    embed.py [--pixels | --head] INPUT OUTPUT.cpp SYMBOL

The bytes become a const array in string-literal chunks (compilers read
these far faster than brace lists of numbers), so they land in read-only,
file-backed memory and a sound can play straight from them. The array ends
in one extra zero byte that is not counted in SYMBOL_size.

With --pixels, INPUT is a PNG and what is embedded is its pixels, in the
form tk::Picture::fromPixels reads (engine/toolkit/Picture.h): "VPIX", width,
height and palette size as 16-bit little-endian numbers, a zero pad, the
palette as RGBA, then one index byte a pixel; or with no palette, RGBA a
pixel. Reading that at start-up costs a table look-up a pixel, where
inflating the PNG costs many times more. An 8-bit grey PNG (a glyph sheet)
gets the palette of the 256 greys, so its index bytes are its coverage.

With --head, INPUT is a WAV file and what is embedded is its head: the file
cut off where its samples start, with their CRC-32 in a "vcrc" chunk before
the data chunk (engine/audio/Wav.h, decodeWavHead). The page's music comes
so, its samples loaded as a file of their own after the first frame.
"""
import os
import struct
import sys
import zlib

CHUNK = 96  # input bytes per line of the output


def escaped_table():
    table = []
    for b in range(256):
        c = chr(b)
        # Printable ASCII as itself, except what a literal would read
        # otherwise; the rest as three-digit octal, which never swallows
        # a digit that follows it.
        if 32 <= b < 127 and c not in '\\"?':
            table.append(c)
        else:
            table.append("\\%03o" % b)
    return table


class BadPicture(Exception):
    pass


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise BadPicture("not a PNG file")
    pos = 8
    while pos + 12 <= len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length : pos + 12 + length])
        if len(body) != length or zlib.crc32(kind + body) != crc:
            raise BadPicture("chunk %r is damaged" % kind)
        yield kind, body
        if kind == b"IEND":
            return
        pos += 12 + length
    raise BadPicture("no end")


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, height, row_bytes, bpp):
    """The scanlines of a non-interlaced picture, filters undone."""
    if len(raw) != height * (row_bytes + 1):
        raise BadPicture("the pixel data has the wrong length")
    rows = []
    prev = bytearray(row_bytes)
    for y in range(height):
        start = y * (row_bytes + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1 : start + 1 + row_bytes])
        if kind == 1:
            for i in range(bpp, row_bytes):
                row[i] = (row[i] + row[i - bpp]) & 255
        elif kind == 2:
            for i in range(row_bytes):
                row[i] = (row[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(row_bytes):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(row_bytes):
                left = row[i - bpp] if i >= bpp else 0
                up_left = prev[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + paeth(left, prev[i], up_left)) & 255
        elif kind != 0:
            raise BadPicture("unknown filter %d" % kind)
        rows.append(row)
        prev = row
    return rows


def picture_pixels(data):
    """A PNG's pixels in the embedded form."""
    header = palette = alphas = None
    idat = bytearray()
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            idat += body
    if header is None:
        raise BadPicture("no header")
    width, height, depth, colour, _, _, interlace = header
    if not (0 < width < 65536 and 0 < height < 65536):
        raise BadPicture("size %dx%d" % (width, height))
    if interlace:
        raise BadPicture("interlaced; save it without")
    try:
        raw = zlib.decompress(bytes(idat))
    except zlib.error as e:
        raise BadPicture("pixel data: %s" % e)

    if colour == 3 and depth in (1, 2, 4, 8):
        if palette is None or len(palette) % 3:
            raise BadPicture("no palette")
        n = len(palette) // 3
        alphas = alphas or b""
        rgba = bytearray()
        for i in range(n):
            rgba += palette[3 * i : 3 * i + 3] + bytes([alphas[i] if i < len(alphas) else 255])
        rows = unfilter(raw, height, (width * depth + 7) // 8, 1)
        indices = bytearray()
        per_byte = 8 // depth
        for row in rows:
            if depth == 8:
                indices += row
            else:
                mask = (1 << depth) - 1
                for x in range(width):
                    shift = 8 - depth * (x % per_byte + 1)
                    indices.append((row[x // per_byte] >> shift) & mask)
        if indices and max(indices) >= n:
            raise BadPicture("a pixel is outside the palette")
        return struct.pack("<4sHHHH", b"VPIX", width, height, n, 0) + bytes(rgba) + bytes(indices)

    if colour == 0 and depth == 8 and alphas is None:
        # Grey, as the glyph sheets are: a palette of the 256 greys, so the
        # index bytes are the coverage itself.
        rows = unfilter(raw, height, width, 1)
        greys = b"".join(bytes([i, i, i, 255]) for i in range(256))
        return struct.pack("<4sHHHH", b"VPIX", width, height, 256, 0) + greys + b"".join(rows)

    if colour in (2, 6) and depth == 8 and alphas is None:
        channels = 3 if colour == 2 else 4
        rows = unfilter(raw, height, width * channels, channels)
        pixels = bytearray()
        for row in rows:
            if channels == 4:
                pixels += row
            else:
                for x in range(0, len(row), 3):
                    pixels += row[x : x + 3] + b"\xff"
        # Few colours: a palette of them, a quarter of the size.
        colours = {}
        for i in range(0, len(pixels), 4):
            colours.setdefault(bytes(pixels[i : i + 4]), len(colours))
            if len(colours) > 256:
                return struct.pack("<4sHHHH", b"VPIX", width, height, 0, 0) + bytes(pixels)
        indices = bytes(colours[bytes(pixels[i : i + 4])] for i in range(0, len(pixels), 4))
        head = struct.pack("<4sHHHH", b"VPIX", width, height, len(colours), 0)
        return head + b"".join(colours) + indices

    raise BadPicture(
        "colour type %d at %d bits; the build reads palette pictures, 8-bit grey, RGB or RGBA"
        % (colour, depth)
    )


def wav_head(data):
    """A WAV file's chunks before its samples, their CRC-32 and the data
    chunk's header, which still says how long they are."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    pos, kept = 12, bytearray()
    while pos + 8 <= len(data):
        kind = data[pos : pos + 4]
        (size,) = struct.unpack("<I", data[pos + 4 : pos + 8])
        if kind == b"data":
            samples = data[pos + 8 : pos + 8 + size]
            if len(samples) != size:
                raise ValueError("the data chunk is cut short")
            kept += b"vcrc" + struct.pack("<II", 4, zlib.crc32(samples))
            kept += data[pos : pos + 8]
            # The RIFF size counts the samples that are left out.
            riff = 4 + len(kept) + size + (size & 1)
            return b"RIFF" + struct.pack("<I", riff) + b"WAVE" + bytes(kept)
        kept += data[pos : pos + 8 + size + (size & 1)]
        pos += 8 + size + (size & 1)
    raise ValueError("no data chunk")


def main():
    args = sys.argv[1:]
    pixels = args[:1] == ["--pixels"]
    head = args[:1] == ["--head"]
    if pixels or head:
        args = args[1:]
    if len(args) != 3:
        sys.exit("usage: embed.py [--pixels | --head] INPUT OUTPUT.cpp SYMBOL")
    src, out, symbol = args
    with open(src, "rb") as f:
        data = f.read()
    if pixels:
        try:
            data = picture_pixels(data)
        except BadPicture as e:
            sys.exit("%s: %s" % (src, e))
    if head:
        try:
            data = wav_head(data)
        except ValueError as e:
            sys.exit("%s: %s" % (src, e))
    table = escaped_table()
    lines = [
        "// Generated from %s by assets/embed.py.\n" % os.path.basename(src),
        "#include <cstddef>\n",
        "extern const std::size_t %s_size = %d;\n" % (symbol, len(data)),
        "alignas(16) extern const unsigned char %s[] =\n" % symbol,
    ]
    for i in range(0, len(data), CHUNK):
        lines.append('"' + "".join(map(table.__getitem__, data[i : i + CHUNK])) + '"\n')
    if not data:
        lines.append('""\n')
    lines.append(";\n")
    # Written beside and renamed, so a stopped build never leaves half a file.
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.writelines(lines)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()

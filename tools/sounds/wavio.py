"""Plain RIFF/WAVE PCM files: one 16-byte fmt chunk, one data chunk.

The game's sound bank fixes each sound's format and its exact number of
data bytes, so the writer takes that size and refuses anything else.
"""

import struct
import sys
from array import array


def pcm_bytes(channels, bits, frames):
    """Turn frames of floats in -1..1 (one list per channel) into PCM bytes.

    8-bit PCM is unsigned with silence at 128; 16-bit is signed little-endian.
    """
    n = len(frames[0])
    if any(len(ch) != n for ch in frames) or len(frames) != channels:
        raise ValueError("every channel needs the same number of frames")
    if bits == 8:
        out = bytearray(n * channels)
        for c, ch in enumerate(frames):
            j = c
            for i in range(n):
                v = int(round(ch[i] * 127.0)) + 128
                out[j] = 0 if v < 0 else 255 if v > 255 else v
                j += channels
        return bytes(out)
    if bits == 16:
        out = array("h", bytes(2 * n * channels))
        for c, ch in enumerate(frames):
            j = c
            for i in range(n):
                v = int(round(ch[i] * 32767.0))
                out[j] = -32768 if v < -32768 else 32767 if v > 32767 else v
                j += channels
        if sys.byteorder != "little":
            out.byteswap()
        return out.tobytes()
    raise ValueError("only 8- and 16-bit PCM")


def wav_bytes(rate, channels, bits, data):
    """A whole WAVE file around the PCM data, with the pad byte an odd data
    chunk needs (counted in the RIFF size, not in the data size)."""
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    pad = b"\x00" if len(data) % 2 else b""
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(data)) + data + pad)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write_wav(path, rate, channels, bits, data_bytes, frames):
    data = pcm_bytes(channels, bits, frames)
    if len(data) != data_bytes:
        raise ValueError("%s: %d data bytes, the bank wants %d"
                         % (path, len(data), data_bytes))
    with open(path, "wb") as f:
        f.write(wav_bytes(rate, channels, bits, data))


def read_wav(path):
    """(rate, channels, bits, data) of a file written by write_wav; raises
    ValueError on anything but a plain PCM file with exactly two chunks."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[0:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError("%s: not RIFF/WAVE" % path)
    riff_size = struct.unpack("<I", raw[4:8])[0]
    if riff_size + 8 != len(raw):
        raise ValueError("%s: RIFF size %d, file %d bytes"
                         % (path, riff_size, len(raw)))
    if raw[12:16] != b"fmt " or struct.unpack("<I", raw[16:20])[0] != 16:
        raise ValueError("%s: fmt chunk must come first, 16 bytes" % path)
    tag, channels, rate, byte_rate, block, bits = struct.unpack(
        "<HHIIHH", raw[20:36])
    if tag != 1 or block != channels * bits // 8 or byte_rate != rate * block:
        raise ValueError("%s: not plain PCM" % path)
    if raw[36:40] != b"data":
        raise ValueError("%s: data chunk must follow fmt" % path)
    size = struct.unpack("<I", raw[40:44])[0]
    end = 44 + size + (size % 2)
    if end != len(raw):
        raise ValueError("%s: data chunk of %d bytes does not end the file"
                         % (path, size))
    return rate, channels, bits, raw[44:44 + size]


def samples(channels, bits, data):
    """Decoded samples as floats in -1..1, one list per channel."""
    if bits == 8:
        return [[(b - 128) / 127.0 for b in data[c::channels]]
                for c in range(channels)]
    a = array("h")
    a.frombytes(data)
    if sys.byteorder != "little":
        a.byteswap()
    return [[v / 32767.0 for v in a[c::channels]] for c in range(channels)]

#!/usr/bin/env python3
"""Check the sound files against the bank: format, exact data size, a
healthy level, a quick start and a clean end; the title music must also
join its own start without a click.

Run from the repository root:  python3 tools/sounds/check_sounds.py
Exits non-zero and names every problem it finds.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import wavio  # noqa: E402

SOUND_DIR = os.path.join(HERE, "..", "..", "assets", "sounds")

# name: (rate, channels, bits, data bytes)
BANK = {
    "Whoosh3": (22050, 1, 8, 5120),
    "Hit_i": (11025, 1, 8, 3584),
    "Speed_en": (11025, 1, 8, 13713),
    "Speed_re": (11025, 1, 8, 10322),
    "Bikebell": (22050, 1, 8, 30720),
    "tick": (44100, 2, 16, 13104),
    "Die_a": (11025, 1, 8, 6490),
    "Slurp": (44100, 2, 16, 80716),
    "Masken": (22050, 1, 8, 262144),
    "sunfun": (22050, 1, 8, 4234171),
}
LOOPS = {"sunfun"}
TUNES = {"Masken", "sunfun"}


def problems_of(name, path):
    rate, channels, bits, size = BANK[name]
    try:
        got = wavio.read_wav(path)
    except (OSError, ValueError) as e:
        return [str(e)]
    out = []
    if got[:3] != (rate, channels, bits):
        out.append("format %s, the bank wants %s" % (got[:3], (rate, channels, bits)))
        return out
    data = got[3]
    if len(data) != size:
        out.append("%d data bytes, the bank wants %d" % (len(data), size))
    chans = wavio.samples(channels, bits, data)
    lsb = 1.0 / (127.0 if bits == 8 else 32767.0)
    peak = max(max(abs(v) for v in ch) for ch in chans)
    if peak < 0.75:
        out.append("peak %.2f: too quiet" % peak)
    if peak > 0.995:
        out.append("peak %.3f: touches full scale" % peak)
    mono = [sum(vs) / channels for vs in zip(*chans)]
    rms = math.sqrt(sum(v * v for v in mono) / len(mono))
    if rms < 0.03:
        out.append("RMS %.3f: next to silent" % rms)
    if name not in TUNES:
        first = next(i for i, v in enumerate(mono) if abs(v) >= 0.1 * peak)
        if first > 0.006 * rate:
            out.append("starts only after %.1f ms" % (1000.0 * first / rate))
    for ch in chans:
        if abs(ch[-1]) > 2 * lsb or abs(ch[0]) > 2 * lsb:
            out.append("does not begin and end on silence")
            break
    # A click is a jump far bigger than the sound's own steps near the end.
    tail = int(0.003 * rate)
    for ch in chans:
        steps = [abs(ch[i] - ch[i - 1]) for i in range(len(ch) - tail, len(ch))]
        if max(steps) > 0.1:
            out.append("ends with a jump of %.2f" % max(steps))
            break
    if name in LOOPS:
        ch = chans[0]
        seam = abs(ch[0] - ch[-1])
        near = max(abs(ch[i] - ch[i - 1])
                   for i in list(range(1, tail)) + list(range(len(ch) - tail, len(ch))))
        if seam > max(near, 2 * lsb):
            out.append("the loop seam jumps by %.3f" % seam)
    return out


def stats(name, path):
    rate, channels, bits, size = BANK[name]
    r, c, b, data = wavio.read_wav(path)
    chans = wavio.samples(c, b, data)
    peak = max(max(abs(v) for v in ch) for ch in chans)
    mono = [sum(vs) / c for vs in zip(*chans)]
    rms = math.sqrt(sum(v * v for v in mono) / len(mono))
    return len(data), len(data) / (c * b // 8) / r, peak, rms


def main(argv):
    names = argv[1:] or list(BANK)
    bad = 0
    for name in names:
        path = os.path.join(SOUND_DIR, name + ".wav")
        found = problems_of(name, path)
        if found:
            bad += 1
            for p in found:
                print("%s: %s" % (name, p))
        else:
            size, seconds, peak, rms = stats(name, path)
            print("%-9s ok  %8d bytes  %8.3f s  peak %.3f  RMS %.3f"
                  % (name, size, seconds, peak, rms))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

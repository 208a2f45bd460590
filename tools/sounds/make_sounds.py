#!/usr/bin/env python3
"""Synthesize the game's ten sounds into assets/sounds/.

Run from the repository root:  python3 tools/sounds/make_sounds.py
Optionally name sounds to make only those:  ... make_sounds.py tick Slurp

Everything is computed from fixed seeds, so a rerun writes the same bytes.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # leave no caches in the source tree

import check_sounds  # noqa: E402
import effects  # noqa: E402
import masken  # noqa: E402
import sunfun  # noqa: E402
import wavio  # noqa: E402

OUT_DIR = os.path.join(HERE, "..", "..", "assets", "sounds")

# The bank in index order: name, rate, channels, bits, data bytes, maker.
SOUNDS = [
    ("Whoosh3", 22050, 1, 8, 5120, effects.whoosh),
    ("Hit_i", 11025, 1, 8, 3584, effects.hit),
    ("Speed_en", 11025, 1, 8, 13713, effects.speed_up),
    ("Speed_re", 11025, 1, 8, 10322, effects.speed_down),
    ("Bikebell", 22050, 1, 8, 30720, effects.bell),
    ("tick", 44100, 2, 16, 13104, effects.tick),
    ("Die_a", 11025, 1, 8, 6490, effects.die),
    ("Slurp", 44100, 2, 16, 80716, effects.slurp),
    ("Masken", 22050, 1, 8, 262144, masken.build),
    ("sunfun", 22050, 1, 8, 4234171, sunfun.build),
]


def frames_of(channels, bits, data_bytes):
    return data_bytes // (channels * bits // 8)


def make(entry, out_dir):
    name, rate, channels, bits, data_bytes, maker = entry
    n = frames_of(channels, bits, data_bytes)
    frames = maker(rate, n)
    if len(frames) != channels or any(len(ch) != n for ch in frames):
        raise ValueError("%s: maker gave the wrong shape" % name)
    path = os.path.join(out_dir, name + ".wav")
    wavio.write_wav(path, rate, channels, bits, data_bytes, frames)
    return path


def main(argv):
    wanted = set(argv[1:])
    unknown = wanted - {s[0] for s in SOUNDS}
    if unknown:
        sys.exit("no such sound: " + ", ".join(sorted(unknown)))
    os.makedirs(OUT_DIR, exist_ok=True)
    made = []
    for entry in SOUNDS:
        if wanted and entry[0] not in wanted:
            continue
        t0 = time.time()
        path = make(entry, OUT_DIR)
        made.append(entry[0])
        print("%-9s %8d bytes  %5.1f s  %s" % (
            entry[0], entry[4], time.time() - t0, os.path.relpath(path)))
    print("checking:")
    return check_sounds.main([""] + made)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

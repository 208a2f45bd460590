#!/usr/bin/env python3
"""A replay file with its head changed as a forger would change it, the check
sum made good again: forge_replay.py IN OUT FIELD=VALUE...

FIELD is score, level, events, digest (hex), end (1 to 5) or name (the
name's text, empty for none); start_grows=N moves N bytes of the events
into the start, which no game's start then holds; events_cut=1 leaves the
start with no event after it."""
import struct
import sys
import zlib

MAGIC = b"V4REPLAY"
HEAD = 52
# Where each number stands in the head, and how wide it is.
FIELDS = {
    "end": (16, "<B"),
    "events": (20, "<I"),
    "digest": (24, "<Q"),
    "score": (32, "<i"),
    "level": (36, "<i"),
    "start": (40, "<I"),
    "stream": (44, "<I"),
}


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append(v & 0x7F | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def read_varint(data, at):
    v = shift = 0
    while True:
        b = data[at]
        at += 1
        v |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return v, at


def unpack(packed):
    """The start and the events as the game packed them (runs and copies)."""
    out = bytearray()
    at = 0
    while at < len(packed):
        token, at = read_varint(packed, at)
        if not token & 1:
            n = (token >> 1) + 1
            out += packed[at : at + n]
            at += n
        else:
            n = (token >> 1) + 3
            back, at = read_varint(packed, at)
            start = len(out) - back - 1
            for k in range(n):
                out.append(out[start + k])
    return bytes(out)


def cut_events(body, program):
    """The body with its start alone, packed as one run."""
    name = struct.unpack_from("<H", body, 18)[0]
    start, stream, size = struct.unpack_from("<III", body, 40)
    at = HEAD + program + name
    raw = unpack(bytes(body[at : at + size]))[:start]
    packed = varint((len(raw) - 1) << 1) + raw
    struct.pack_into("<III", body, 40, start, 0, len(packed))
    return body[:at] + packed


def forge(data, changes):
    if data[: len(MAGIC)] != MAGIC:
        sys.exit("not a replay")
    body = bytearray(data[:-4])
    program = body[17]
    for field, value in changes:
        if field == "name":
            old = struct.unpack_from("<H", body, 18)[0]
            at = HEAD + program
            new = value.encode("utf-8")
            body[at : at + old] = new
            struct.pack_into("<H", body, 18, len(new))
        elif field == "start_grows":
            for name, sign in (("start", 1), ("stream", -1)):
                at, fmt = FIELDS[name]
                was = struct.unpack_from(fmt, body, at)[0]
                struct.pack_into(fmt, body, at, was + sign * int(value))
        elif field == "events_cut":
            body = cut_events(body, program)
        elif field in FIELDS:
            at, fmt = FIELDS[field]
            struct.pack_into(fmt, body, at, int(value, 16) if field == "digest" else int(value))
        else:
            sys.exit("no such field: " + field)
    return bytes(body) + struct.pack("<I", zlib.crc32(bytes(body)))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    changes = [arg.split("=", 1) for arg in sys.argv[3:]]
    with open(sys.argv[2], "wb") as f:
        f.write(forge(data, changes))


if __name__ == "__main__":
    main()

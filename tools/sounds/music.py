"""Writing music down and playing it into a sample buffer.

A melody is a line of tokens NOTE:LENGTH, the length in eighth notes
("E5:2" is a quarter-note E5, "-:4" a half rest, "F#4:3" a dotted quarter).
Chords are names such as "C", "Am", "G7", "F#dim"; bass lines, arpeggios
and drums are generated from them bar by bar.
"""

import math

import dsp

_NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

_QUALITY = {
    "": (0, 4, 7),
    "m": (0, 3, 7),
    "7": (0, 4, 7, 10),
    "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11),
    "dim": (0, 3, 6),
    "sus4": (0, 5, 7),
    "6": (0, 4, 7, 9),
}


def note_number(name):
    """MIDI number of a name such as C4 (60), F#5 or Bb3."""
    pc = _NOTE[name[0].upper()]
    i = 1
    while i < len(name) and name[i] in "#b":
        pc += 1 if name[i] == "#" else -1
        i += 1
    octave = int(name[i:])
    return 12 * (octave + 1) + pc


def melody(text, start=0.0, transpose=0):
    """[(beat, beats, midi)] of a melody line; rests leave gaps."""
    out = []
    beat = start
    for tok in text.split():
        name, _, length = tok.partition(":")
        beats = float(length) / 2.0
        if name != "-":
            out.append((beat, beats, note_number(name) + transpose))
        beat += beats
    return out


def melody_length(text):
    """Beats covered by a melody line."""
    return sum(float(t.partition(":")[2]) for t in text.split()) / 2.0


def chord(name, transpose=0):
    """(root pitch class, intervals) of a chord name."""
    root = _NOTE[name[0]]
    i = 1
    while i < len(name) and name[i] in "#b":
        root += 1 if name[i] == "#" else -1
        i += 1
    return (root + transpose) % 12, _QUALITY[name[i:]]


def chord_tones(name, low, high, transpose=0):
    """Every MIDI note of the chord between low and high inclusive."""
    root, ivs = chord(name, transpose)
    pcs = {(root + iv) % 12 for iv in ivs}
    return [m for m in range(low, high + 1) if m % 12 in pcs]


def harmony_below(notes, chords_at, transpose=0, min_gap=3):
    """A second voice under a melody: for each note, the nearest tone of the
    chord sounding then that lies at least min_gap semitones lower."""
    out = []
    for beat, beats, m in notes:
        name = chords_at(beat)
        tones = chord_tones(name, m - 12, m - min_gap, transpose)
        if tones:
            out.append((beat, beats, tones[-1]))
    return out


class Track:
    """Notes of one instrument on one bus: (beat, beats, midi, velocity)."""

    def __init__(self, instrument, bus="dry", legato=0.92):
        self.instrument = instrument
        self.bus = bus
        self.legato = legato
        self.notes = []

    def add(self, notes, velocity=1.0, legato=None):
        for n in notes:
            beat, beats, m = n[0], n[1], n[2]
            vel = n[3] if len(n) > 3 else 1.0
            self.notes.append((beat, beats * (legato or self.legato), m,
                               vel * velocity))


class Song:
    """Tracks and drum hits on a beat grid, rendered into named buses and
    mixed down. Sounds that ring past the end wrap to the start when the
    song is a loop."""

    def __init__(self, rate, bpm, length_samples):
        self.rate = rate
        self.bpm = bpm
        self.length = length_samples
        self.samples_per_beat = rate * 60.0 / bpm
        self.tracks = []
        self.hits = []  # (beat, sound samples, gain, bus)

    def at(self, beat):
        return int(round(beat * self.samples_per_beat))

    def track(self, instrument, bus="dry", legato=0.92):
        t = Track(instrument, bus, legato)
        self.tracks.append(t)
        return t

    def hit(self, beat, sound, gain=1.0, bus="drums"):
        self.hits.append((beat, sound, gain, bus))

    def render(self, tail_seconds=4.0):
        total = self.length + int(tail_seconds * self.rate)
        buses = {}

        def bus(name):
            if name not in buses:
                buses[name] = [0.0] * total
            return buses[name]

        for t in self.tracks:
            b = bus(t.bus)
            for beat, beats, m, vel in t.notes:
                gate = max(1, int(beats * self.samples_per_beat))
                dsp.mix_into(b, t.instrument.note(m, gate), self.at(beat), vel)
        for beat, sound, gain, name in self.hits:
            dsp.mix_into(bus(name), sound, self.at(beat), gain)
        return buses


def echo(x, delay, feedback, wet, damping_cutoff, rate):
    """A feedback delay: each repeat is quieter and a little darker."""
    out = list(x)
    if delay <= 0:
        return out
    n = len(x)
    # Work a delay-length block at a time: the repeat of a block depends
    # only on blocks already finished. The damping filter keeps its state
    # from block to block.
    a = 1.0 - math.exp(-2.0 * math.pi * damping_cutoff / rate)
    y = 0.0
    start = delay
    while start < n:
        end = min(n, start + delay)
        prev = out[start - delay:end - delay]
        for i, v in enumerate(prev):
            y += a * (v - y)
            prev[i] = y
        out[start:end] = [p + feedback * q for p, q in zip(out[start:end], prev)]
        start = end
    return [a + wet * (b - a) for a, b in zip(x, out)]


def wrap(x, length):
    """Fold everything after length back onto the start (for a loop)."""
    out = x[:length]
    tail = x[length:]
    for i in range(0, len(tail), length):
        dsp.mix_into(out, tail[i:i + length], 0)
    return out


def mixdown(buses, gains):
    n = len(next(iter(buses.values())))
    out = [0.0] * n
    for name, sig in buses.items():
        dsp.mix_into(out, sig, 0, gains.get(name, 1.0))
    return out


def master(x, rate, loop=False, cutoff=7500.0, level=0.8):
    """The last stage of a tune: a gentle low-pass against 8-bit harshness,
    a level that puts the loud passages near full scale, and a soft limit so
    the rare peaks bend instead of clipping. A loop's filter starts from the
    state its own end leaves, so the seam stays smooth."""
    if loop:
        lead_in = int(0.05 * rate)
        y = dsp.lowpass(x[-lead_in:] + x, cutoff, rate)[lead_in:]
    else:
        y = dsp.lowpass(x, cutoff, rate)
    mags = sorted(abs(v) for v in y[::7])
    loud = mags[int(0.9995 * (len(mags) - 1))]
    if loud == 0.0:
        raise ValueError("the tune is silent")
    y = dsp.scale(y, level / loud)
    return dsp.soft_limit(y, knee=0.72, ceiling=0.985)

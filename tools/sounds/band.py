"""The little band both tunes are played by, and the accompaniment patterns
it knows: bass lines, arpeggios, chord stabs and drum grooves, made from a
chord per bar."""

from instruments import DrumKit, Instrument
import music


class Band:
    def __init__(self, rate, seed):
        self.rate = rate
        # The lead: a thin pulse with a singing vibrato.
        self.lead = Instrument(rate, "pulse", duty=0.25, attack=0.006,
                               decay=0.12, sustain=0.72, release=0.07,
                               vibrato_depth=0.22, vibrato_delay=0.16,
                               vibrato_rate=5.6, cutoff=5200.0, glide=0.25)
        # A rounder, flute-like lead for the contrasting sections.
        self.flute = Instrument(rate, "square", attack=0.02, decay=0.15,
                                sustain=0.8, release=0.12, vibrato_depth=0.3,
                                vibrato_delay=0.12, vibrato_rate=5.0,
                                cutoff=2600.0, mix2=0.35, shape2="triangle",
                                detune=6.0)
        # A soft triangle voice for harmonies and the quiet bridge.
        self.soft = Instrument(rate, "triangle", attack=0.015, decay=0.2,
                               sustain=0.75, release=0.12, vibrato_depth=0.18,
                               vibrato_delay=0.2, cutoff=4000.0)
        self.bass = Instrument(rate, "triangle", attack=0.003, decay=0.12,
                               sustain=0.55, release=0.04, cutoff=1400.0,
                               mix2=0.25, shape2="pulse", duty2=0.5)
        self.arp = Instrument(rate, "pulse", duty=0.125, attack=0.002,
                              decay=0.07, sustain=0.25, release=0.03,
                              cutoff=3800.0)
        self.stab = Instrument(rate, "pulse", duty=0.33, attack=0.003,
                               decay=0.09, sustain=0.35, release=0.05,
                               cutoff=3000.0)
        self.pad = Instrument(rate, "triangle", attack=0.25, decay=0.4,
                              sustain=0.8, release=0.5, vibrato_depth=0.08,
                              vibrato_delay=0.3, vibrato_rate=4.0,
                              mix2=0.5, detune=9.0, cutoff=2500.0)
        self.bell = Instrument(rate, "triangle", attack=0.002, decay=0.35,
                               sustain=0.0, release=0.3, cutoff=6000.0,
                               mix2=0.3, shape2="square", detune=1200.0)
        self.kit = DrumKit(rate, seed)


# Bass patterns over one 4/4 bar: (beat, beats, which) where which picks a
# chord tone: "r" root, "5" fifth, "8" octave, "3" third.
BASS_STYLES = {
    "bounce": [(0, 0.5, "r"), (0.5, 0.5, "8"), (1, 0.5, "r"), (1.5, 0.5, "8"),
               (2, 0.5, "r"), (2.5, 0.5, "8"), (3, 0.5, "5"), (3.5, 0.5, "8")],
    "walk": [(0, 1, "r"), (1, 1, "5"), (2, 1, "8"), (3, 1, "3")],
    "root": [(0, 1.5, "r"), (1.5, 0.5, "r"), (2, 1.5, "5"), (3.5, 0.5, "r")],
    "long": [(0, 3.5, "r"), (3.5, 0.5, "5")],
    "drive": [(0, 0.5, "r"), (0.5, 0.25, "r"), (0.75, 0.25, "r"),
              (1, 0.5, "8"), (1.5, 0.5, "r"), (2, 0.5, "5"), (2.5, 0.25, "5"),
              (2.75, 0.25, "5"), (3, 0.5, "8"), (3.5, 0.5, "5")],
    "half": [(0, 2, "r"), (2, 2, "5")],
}


def bass_line(name, style, bar_beat, low=36, transpose=0):
    """One bar of bass for chord name starting at beat bar_beat."""
    root, ivs = music.chord(name, transpose)
    r = low + (root - low) % 12
    third = r + ivs[1]
    fifth = r + 7 if 7 in ivs else r + ivs[2]
    pick = {"r": r, "5": fifth, "8": r + 12, "3": third}
    return [(bar_beat + b, d, pick[w]) for b, d, w in BASS_STYLES[style]]


def arpeggio(name, bar_beat, low, step=0.25, beats=4.0, pattern=(0, 1, 2, 3, 2, 1),
             transpose=0):
    """A running arpeggio of chord tones from low upwards."""
    tones = music.chord_tones(name, low, low + 24, transpose)[:6]
    out = []
    i = 0
    b = 0.0
    while b < beats - 1e-9:
        out.append((bar_beat + b, step, tones[pattern[i % len(pattern)] % len(tones)]))
        b += step
        i += 1
    return out


def stabs(name, bar_beat, low, offbeats=(0.5, 1.5, 2.5, 3.5), length=0.25,
          transpose=0):
    """Short chords on the off-beats."""
    tones = music.chord_tones(name, low, low + 12, transpose)[:3]
    return [(bar_beat + b, length, m) for b in offbeats for m in tones]


def pad(name, bar_beat, low, beats=4.0, transpose=0):
    tones = music.chord_tones(name, low, low + 12, transpose)[:3]
    return [(bar_beat, beats, m) for m in tones]


# Drum grooves: a lane per drum, a character per sixteenth; a digit is the
# strength (1 soft .. 9 full), "." nothing.
GROOVES = {
    "basic": {"kick": "9.......9.6.....", "snare": "....9.......9...",
              "hat": "6.4.6.4.6.4.6.4."},
    "busy": {"kick": "9.....6.9.6.....", "snare": "....9.......9..4",
             "hat": "6363636363636363"},
    "open": {"kick": "9.......9.6.....", "snare": "....9.......9...",
             "hat": "5...5...5...5...", "open": "..6...6...6...6."},
    "half": {"kick": "9...............", "snare": "........8.......",
             "hat": "4.3.4.3.4.3.4.3.", "shaker": "..4...4...4...4."},
    "hats": {"hat": "5.3.5.3.5.3.5.3."},
    "light": {"kick": "8.......8.......", "hat": "5.3.5.3.5.3.5.3."},
    "fill": {"kick": "9.......9.......", "snare": "....9...7.7.9999",
             "hat": "6.4.6.4.........", "tom_hi": "..........7....."},
    "toms": {"kick": "9...............", "snare": "....8...........",
             "tom_hi": "........8.7.....", "tom_mid": "............8.7.",
             "tom_lo": "..............8."},
    "build1": {"kick": "9...9...9...9...", "snare": "....8.......8...",
               "hat": "5.5.5.5.5.5.5.5."},
    "build2": {"kick": "9...9...9...9...", "snare": "6...7...8...9...",
               "hat": "5555555555555555"},
    "build3": {"kick": "9...9...9...9...", "snare": "5.6.6.7.7.8.8.9.",
               "hat": "6666666666666666"},
    "build4": {"kick": "9...9...9.......", "snare": "6666777788889999",
               "tom_lo": "..............9."},
    "shaker": {"shaker": "5.3.5.3.5.3.5.3.", "kick": "6..............."},
}


def groove(song, kit, name, bar_beat, gain=1.0, crash=False):
    """Put one bar of a groove into the song."""
    for lane, steps in GROOVES[name].items():
        for i, ch in enumerate(steps):
            if ch != ".":
                song.hit(bar_beat + i * 0.25, kit.sounds[lane],
                         gain * int(ch) / 9.0)
    if crash:
        song.hit(bar_beat, kit.sounds["crash"], 0.8 * gain)


def segments(entry):
    """A bar of the chord chart: "C" fills the bar, "Dm/G" splits it."""
    parts = entry.split("/")
    beats = 4.0 / len(parts)
    return [(i * beats, beats, p) for i, p in enumerate(parts)]


def chart_lookup(chart, first_bar_beat=0.0):
    """chords_at(beat) for a chart of bar entries starting at a beat."""
    def chords_at(beat):
        bar = int((beat - first_bar_beat) // 4)
        bar = max(0, min(len(chart) - 1, bar))
        inside = beat - first_bar_beat - 4 * bar
        for off, beats, name in segments(chart[bar]):
            if off <= inside < off + beats:
                return name
        return segments(chart[bar])[-1][2]
    return chords_at


def bass_bar(entry, style, bar_beat, low=36, transpose=0):
    out = []
    for off, beats, name in segments(entry):
        for b, d, m in bass_line(name, style, bar_beat, low, transpose):
            if off <= b - bar_beat < off + beats:
                out.append((b, min(d, bar_beat + off + beats - b), m))
    return out


def arp_bar(entry, bar_beat, low, step=0.25, pattern=(0, 1, 2, 3, 2, 1),
            transpose=0):
    out = []
    for off, beats, name in segments(entry):
        out += arpeggio(name, bar_beat + off, low, step, beats, pattern, transpose)
    return out


def stabs_bar(entry, bar_beat, low, length=0.25, transpose=0):
    out = []
    for off, beats, name in segments(entry):
        offs = [b for b in (0.5, 1.5, 2.5, 3.5) if off <= b < off + beats]
        out += stabs(name, bar_beat, low, offs, length, transpose)
    return out


def pad_bar(entry, bar_beat, low, transpose=0):
    out = []
    for off, beats, name in segments(entry):
        out += pad(name, bar_beat + off, low, beats, transpose)
    return out

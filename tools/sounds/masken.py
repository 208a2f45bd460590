"""The start tune: a short, cheerful fanfare of six bars and a final chord.

Bars 1 to 3 climb the same little figure over C, F and G, bar 4 answers,
bars 5 and 6 run up to the leading note, and the tune lands on the tonic
with a cymbal and a sparkle that rings out to the end.
"""

import band
import dsp
import music

BPM = 150
KEY = 5  # written in C, played in F

CHART = ["C", "F", "G", "C", "Am", "F/G", "C"]

MELODY = (
    "C5:1 E5:1 G5:1 E5:1 C6:2 G5:2 "
    "A5:1 G5:1 F5:1 A5:1 C6:2 A5:2 "
    "B5:1 A5:1 G5:1 B5:1 D6:2 B5:2 "
    "C6:3 B5:1 C6:2 G5:2 "
    "E6:2 D6:1 C6:1 A5:2 C6:2 "
    "F5:1 A5:1 C6:1 F6:1 D6:1 B5:1 G5:1 B5:1 "
    "C6:8"
)

SPARKLE = "C6:1 E6:1 G6:1 C7:5"


def build(rate, n):
    b = band.Band(rate, seed=800)
    song = music.Song(rate, BPM, n)
    kit = b.kit
    lead = song.track(b.lead, bus="lead", legato=0.9)
    lead.add(music.melody(MELODY, 0.0, KEY))
    # The final note rings: hold it over the whole last bar.
    lead.notes[-1] = (24.0, 4.3, lead.notes[-1][2], 1.0)
    harm = song.track(b.soft, bus="harmony", legato=0.9)
    chords_at = band.chart_lookup(CHART)
    notes = music.melody(MELODY, 0.0, KEY)
    harm.add([x for x in music.harmony_below(notes, chords_at, KEY) if x[0] >= 12.0])
    harm.notes[-1] = (24.0, 4.3, harm.notes[-1][2], 1.0)

    bass = song.track(b.bass, bus="bass", legato=0.85)
    arp = song.track(b.arp, bus="arp", legato=0.9)
    stab = song.track(b.stab, bus="stab")
    for bar, entry in enumerate(CHART[:6]):
        at = bar * 4.0
        bass.add(band.bass_bar(entry, "drive" if bar == 5 else "bounce", at,
                               36, KEY))
        arp.add(band.arp_bar(entry, at, 60, 0.25, transpose=KEY),
                0.5 + 0.06 * bar)
        if bar >= 4:
            stab.add(band.stabs_bar(entry, at, 62, transpose=KEY), 0.6)
        groove = {0: "basic", 5: "fill"}.get(bar, "busy")
        band.groove(song, kit, groove, at, 0.9, crash=(bar == 0))

    # The landing: a held chord, a deep root, a cymbal and a rising sparkle.
    end = 24.0
    bass.add([(end, 4.0, music.note_number("C2") + KEY)], legato=1.0)
    bass.add([(end, 4.0, music.note_number("C3") + KEY)], 0.6, legato=1.0)
    chord = song.track(b.pad, bus="pad", legato=1.0)
    chord.add([(end, 4.0, m) for m in (60 + KEY, 64 + KEY, 67 + KEY, 72 + KEY)])
    song.hit(end, kit.sounds["crash"], 0.9)
    song.hit(end, kit.sounds["kick"], 1.0)
    song.hit(end, kit.sounds["snare"], 0.7)
    bell = song.track(b.bell, bus="bell", legato=1.0)
    bell.add(music.melody(SPARKLE, end + 0.5, KEY), 0.8)

    buses = song.render(tail_seconds=1.0)
    buses["lead"] = music.echo(buses["lead"], int(0.3 * rate), 0.28, 1.0,
                               2500.0, rate)
    mix = music.mixdown(buses, {"lead": 0.55, "harmony": 0.22, "bass": 0.5,
                                "arp": 0.16, "stab": 0.12, "pad": 0.2,
                                "bell": 0.3, "drums": 0.42})
    mix = dsp.fit(mix, n)
    # The last chord dies away over the closing second.
    fade = int(1.1 * rate)
    for j in range(fade):
        mix[n - fade + j] *= (1.0 - j / fade) ** 1.5
    out = music.master(mix, rate)
    return [dsp.fade_out(out, int(0.01 * rate))]

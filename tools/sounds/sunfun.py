"""The title music: 96 bars at 120 beats a minute, exactly 192 seconds, made
to loop.

  bars  1-8   intro    arpeggio alone, then bass and hats, then a hint of
                       the tune over light drums
  bars  9-24  A        the theme on the pulse lead, bouncing bass
  bars 25-40  B        a flute-like second tune, walking bass, off-beat chords
  bars 41-56  A'       the theme dressed up: running notes, a harmony voice
  bars 57-64  bridge   in A minor, half-time drums, a soft voice with echo
  bars 65-72  build    rising figures and a drum build-up
  bars 73-88  A''      the theme in full: doubled lead, harmony, busy drums
  bars 89-96  outro    the theme's head fades into the arpeggio the intro
                       began with, so the end runs straight into the start

Everything is written in C and played in D.
"""

import band
import dsp
import music

KEY = 2

INTRO = ["C", "Am", "F", "G", "C", "Am", "F", "G7"]
A_CHART = ["C", "G", "Am", "F", "C", "F", "G", "C",
           "C", "G", "Am", "F", "F", "G", "Dm/G", "C"]
B_CHART = ["F", "G", "Em", "Am", "Dm", "G", "C", "C7",
           "F", "G", "Em", "A7", "Dm", "G", "F", "G"]
BRIDGE = ["Am", "F", "C", "G", "Am", "F", "Dm", "E",
          "F", "G", "Em", "Am", "Dm", "Em", "F", "G"]
OUTRO = ["C", "Am", "F", "G", "C", "Am", "F", "G"]

CHART = INTRO + A_CHART + B_CHART + A_CHART + BRIDGE + A_CHART + OUTRO
assert len(CHART) == 96

INTRO_HINT = "E5:4 G5:4 A5:4 E5:4 F5:4 A5:4 G5:4 F5:2 D5:2"

THEME = (
    # first phrase
    "G4:1 C5:1 E5:2 G5:2 E5:1 C5:1 "
    "D5:3 B4:1 G4:4 "
    "A4:1 C5:1 E5:2 A5:2 G5:1 E5:1 "
    "F5:3 E5:1 D5:2 C5:2 "
    "E5:1 E5:1 G5:2 C6:2 B5:1 A5:1 "
    "A5:3 G5:1 F5:2 A5:2 "
    "G5:2 F5:1 E5:1 D5:2 B4:2 "
    "C5:6 -:2 "
    # second phrase, climbing higher before it comes home
    "G4:1 C5:1 E5:2 G5:2 E5:1 C5:1 "
    "D5:3 B4:1 G4:2 B4:1 D5:1 "
    "C5:1 E5:1 A5:2 C6:2 B5:1 A5:1 "
    "A5:3 G5:1 F5:2 D5:2 "
    "A5:1 C6:1 A5:1 F5:1 C6:2 A5:2 "
    "B5:1 D6:1 B5:1 G5:1 D6:2 B5:2 "
    "A5:2 F5:1 A5:1 G5:2 B5:2 "
    "C6:6 -:2"
)

B_TUNE = (
    "C6:4 A5:2 F5:2 "
    "B5:4 G5:2 D5:2 "
    "E5:2 G5:2 B5:3 A5:1 "
    "A5:6 -:2 "
    "F5:2 A5:2 D6:3 C6:1 "
    "B5:2 A5:2 G5:2 F5:2 "
    "E5:2 G5:2 C6:2 G5:2 "
    "Bb5:4 A5:2 G5:2 "
    "C6:4 A5:2 F5:2 "
    "D6:4 B5:2 G5:2 "
    "G5:2 B5:2 E6:3 D6:1 "
    "C#6:6 -:2 "
    "D6:2 C6:2 A5:2 F5:2 "
    "G5:2 A5:2 B5:2 D6:2 "
    "C6:3 A5:1 F5:2 A5:2 "
    "G5:6 -:2"
)

THEME_VARIED = (
    "G4:1 C5:1 E5:1 F5:1 G5:2 E5:1 C5:1 "
    "D5:2 E5:1 D5:1 B4:1 G4:1 A4:1 B4:1 "
    "A4:1 C5:1 E5:1 G5:1 A5:2 G5:1 E5:1 "
    "F5:2 A5:1 F5:1 E5:1 D5:1 C5:2 "
    "E5:1 F5:1 G5:2 C6:2 D6:1 C6:1 "
    "A5:2 C6:1 A5:1 G5:1 F5:1 A5:2 "
    "G5:1 A5:1 G5:1 F5:1 E5:1 D5:1 B4:2 "
    "C5:4 E5:1 G5:1 C6:2 "
    "E6:2 C6:2 G5:2 E5:2 "
    "D6:3 B5:1 G5:4 "
    "C6:2 A5:2 E5:2 A5:2 "
    "A5:3 G5:1 F5:2 D5:2 "
    "A5:1 C6:1 A5:1 F5:1 C6:2 A5:2 "
    "B5:1 D6:1 B5:1 G5:1 D6:2 B5:2 "
    "A5:2 F5:1 A5:1 G5:2 B5:2 "
    "C6:6 -:2"
)

BRIDGE_TUNE = (
    "E5:4 A5:4 "
    "C6:4 A5:2 F5:2 "
    "G5:6 E5:2 "
    "D5:8 "
    "E5:2 A5:2 C6:2 B5:2 "
    "A5:4 F5:4 "
    "D5:2 F5:2 A5:2 D6:2 "
    "B5:4 G#5:4"
)

BUILD_TUNE = (
    "A5:1 C6:1 A5:1 F5:1 A5:2 C6:2 "
    "B5:1 D6:1 B5:1 G5:1 B5:2 D6:2 "
    "G5:1 B5:1 G5:1 E5:1 G5:2 B5:2 "
    "A5:1 C6:1 A5:1 E5:1 A5:2 C6:2 "
    "F5:2 A5:2 D6:2 F6:2 "
    "E6:2 D6:2 B5:2 G5:2 "
    "A5:2 C6:2 F6:2 E6:2 "
    "D6:4 -:4"
)

OUTRO_TUNE = (
    "G4:1 C5:1 E5:2 G5:4 "
    "-:8 "
    "A4:1 C5:1 F5:2 A5:4 "
    "G5:2 F5:2 D5:4 "
    "C5:8"
)

# Section starts, in bars (0-based).
INTRO_AT, A_AT, B_AT, A2_AT, BRIDGE_AT, BUILD_AT, A3_AT, OUTRO_AT = (
    0, 8, 24, 40, 56, 64, 72, 88)


def beat_of(bar):
    return 4.0 * bar


def check_lengths():
    """Every line must fill its bars exactly, or the sections slide."""
    for text, bars in ((INTRO_HINT, 4), (THEME, 16), (B_TUNE, 16),
                       (THEME_VARIED, 16), (BRIDGE_TUNE, 8), (BUILD_TUNE, 8),
                       (OUTRO_TUNE, 5)):
        got = music.melody_length(text)
        if abs(got - 4 * bars) > 1e-9:
            raise ValueError("a line of %g beats should have %d" % (got, 4 * bars))


def build(rate, n):
    check_lengths()
    b = band.Band(rate, seed=900)
    kit = b.kit
    # The tempo is a hair under 120 so that the 96 bars fill the sound
    # exactly and the loop keeps the beat.
    song = music.Song(rate, 96 * 4 * 60.0 * rate / n, n)
    chords_at = band.chart_lookup(CHART)

    lead = song.track(b.lead, bus="lead", legato=0.9)
    flute = song.track(b.flute, bus="lead", legato=0.95)
    soft = song.track(b.soft, bus="lead", legato=0.95)
    harmony = song.track(b.soft, bus="harmony", legato=0.9)
    double = song.track(b.flute, bus="harmony", legato=0.9)
    bass = song.track(b.bass, bus="bass", legato=0.85)
    arp = song.track(b.arp, bus="arp", legato=0.9)
    stab = song.track(b.stab, bus="stab")
    pad = song.track(b.pad, bus="pad", legato=1.0)
    bell = song.track(b.bell, bus="bell", legato=1.0)

    def mel(text, bar):
        return music.melody(text, beat_of(bar), KEY)

    # Tunes.
    soft.add(mel(INTRO_HINT, INTRO_AT + 4), 0.55)
    theme = mel(THEME, A_AT)
    lead.add(theme)
    flute.add(mel(B_TUNE, B_AT), 0.9)
    varied = mel(THEME_VARIED, A2_AT)
    lead.add(varied)
    harmony.add(music.harmony_below(varied, chords_at, KEY), 0.7)
    soft.add(mel(BRIDGE_TUNE, BRIDGE_AT), 0.9)
    lead.add(mel(BUILD_TUNE, BUILD_AT), 0.85)
    final = mel(THEME, A3_AT)
    lead.add(final)
    double.add([(bt, d, m - 12) for bt, d, m in final], 0.45)
    harmony.add(music.harmony_below(final, chords_at, KEY), 0.6)
    outro = mel(OUTRO_TUNE, OUTRO_AT)
    lead.add(outro[:-1], 0.7)
    soft.add(outro[-1:], 0.6)

    # Accompaniment and drums, bar by bar.
    for bar, entry in enumerate(CHART):
        at = beat_of(bar)
        if bar < A_AT:                                   # intro
            i = bar - INTRO_AT
            arp.add(band.arp_bar(entry, at, 60, transpose=KEY), 0.6 + 0.05 * i)
            pad.add(band.pad_bar(entry, at, 55, KEY), 0.45 + 0.04 * i)
            if i >= 1:
                bass.add(band.bass_bar(entry, "long" if i < 4 else "root", at,
                                       36, KEY), 0.75)
            groove = [None, "shaker", "hats", "hats", "light", "light", "basic",
                      "fill"][i]
            if groove:
                band.groove(song, kit, groove, at, 0.55 + 0.06 * i)
        elif bar < B_AT:                                 # A
            i = bar - A_AT
            bass.add(band.bass_bar(entry, "bounce", at, 36, KEY))
            arp.add(band.arp_bar(entry, at, 60, transpose=KEY), 0.55)
            groove = "fill" if i == 7 else "toms" if i == 15 else "basic"
            band.groove(song, kit, groove, at, 0.9, crash=(i in (0, 8)))
        elif bar < A2_AT:                                # B
            i = bar - B_AT
            bass.add(band.bass_bar(entry, "walk", at, 36, KEY))
            stab.add(band.stabs_bar(entry, at, 60, transpose=KEY), 0.75)
            pad.add(band.pad_bar(entry, at, 55, KEY), 0.45)
            groove = "fill" if i in (7, 15) else "open" if i >= 8 else "busy"
            band.groove(song, kit, groove, at, 0.9, crash=(i in (0, 8)))
        elif bar < BRIDGE_AT:                            # A'
            i = bar - A2_AT
            bass.add(band.bass_bar(entry, "drive", at, 36, KEY))
            arp.add(band.arp_bar(entry, at, 67, pattern=(0, 2, 1, 3, 2, 4),
                                 transpose=KEY), 0.5)
            groove = "fill" if i == 7 else "toms" if i == 15 else "open"
            band.groove(song, kit, groove, at, 0.95, crash=(i in (0, 8)))
        elif bar < BUILD_AT:                             # bridge
            i = bar - BRIDGE_AT
            bass.add(band.bass_bar(entry, "half", at, 33, KEY), 0.9)
            arp.add(band.arp_bar(entry, at, 57, step=0.5, pattern=(0, 1, 2, 1),
                                 transpose=KEY), 0.6)
            pad.add(band.pad_bar(entry, at, 57, KEY), 0.55)
            band.groove(song, kit, "half", at, 0.75, crash=(i == 0))
        elif bar < A3_AT:                                # build-up
            i = bar - BUILD_AT
            bass.add(band.bass_bar(entry, "bounce" if i < 4 else "drive", at,
                                   36, KEY), 0.9 + 0.02 * i)
            arp.add(band.arp_bar(entry, at, 60, transpose=KEY), 0.4 + 0.04 * i)
            groove = ["build1", "build1", "build2", "build2", "build3",
                      "build3", "build3", "build4"][i]
            band.groove(song, kit, groove, at, 0.6 + 0.05 * i)
        elif bar < OUTRO_AT:                             # A''
            i = bar - A3_AT
            bass.add(band.bass_bar(entry, "bounce" if i < 8 else "drive", at,
                                   36, KEY))
            arp.add(band.arp_bar(entry, at, 60, transpose=KEY), 0.55)
            stab.add(band.stabs_bar(entry, at, 60, transpose=KEY), 0.45)
            if i >= 8:
                # A glockenspiel sparkle over the last round of the theme.
                top = music.chord_tones(entry.split("/")[0], 84, 96, KEY)
                bell.add([(at, 1.0, top[0]), (at + 1.5, 1.0, top[1]),
                          (at + 2.5, 1.5, top[2])], 0.5)
            groove = "fill" if i == 7 else "toms" if i == 15 else "busy"
            band.groove(song, kit, groove, at, 1.0, crash=(i in (0, 8)))
        else:                                            # outro
            i = bar - OUTRO_AT
            arp.add(band.arp_bar(entry, at, 60, transpose=KEY), 0.85 - 0.03 * i)
            if i < 7:
                pad.add(band.pad_bar(entry, at, 55, KEY), 0.55 - 0.01 * i)
            else:
                # The last chord ends within its bar, so nothing but the
                # arpeggio runs on into the intro.
                pad.add([(at, 2.5, m) for bt, d, m in band.pad_bar(entry, at, 55, KEY)],
                        0.45)
            if i < 7:
                bass.add(band.bass_bar(entry, "root" if i < 4 else "long", at,
                                       36, KEY), 0.9 - 0.03 * i)
            groove = ["basic", "light", "light", "hats", "hats", "shaker",
                      "shaker", None][i]
            if groove:
                band.groove(song, kit, groove, at, 0.8 - 0.04 * i,
                            crash=(i == 0))

    buses = song.render(tail_seconds=4.0)
    # A dotted-eighth echo on the tunes.
    buses["lead"] = music.echo(buses["lead"], int(0.375 * rate), 0.3, 1.0,
                               2400.0, rate)
    buses["harmony"] = music.echo(buses["harmony"], int(0.375 * rate), 0.2, 1.0,
                                  2000.0, rate)
    mix = music.mixdown(buses, {"lead": 0.5, "harmony": 0.2, "bass": 0.42,
                                "arp": 0.24, "stab": 0.1, "pad": 0.13, "bell": 0.22,
                                "drums": 0.4})
    # Whatever rings past the last beat sounds again over the first ones.
    mix = music.wrap(mix, n)
    out = music.master(mix, rate, loop=True)
    # The seam itself sits on silence, in case the player leaves a gap.
    dsp.fade_in(out, int(0.002 * rate))
    dsp.fade_out(out, int(0.004 * rate))
    return [out]

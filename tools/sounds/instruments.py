"""The music's instruments: band-limited chip waves with envelopes, a little
vibrato and a soft low-pass, and a drum kit made of noise and tones.

Notes are rendered once per (pitch, length) and cached; a score repeats
itself a lot, so most notes cost only the mixing.
"""

import math

import dsp

TABLE_SIZE = 2048
_MASK = TABLE_SIZE - 1
# Harmonic counts a wave table may have; a note takes the largest that
# stays below the Nyquist frequency, so high notes do not alias.
_HARMONIC_STEPS = (1, 2, 3, 4, 6, 8, 11, 16, 22, 32, 45, 64)


def midi_freq(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def _coefficients(shape, duty, k):
    """(sine, cosine) amplitude of harmonic k of a unit wave."""
    if shape == "square":
        return (4.0 / (math.pi * k), 0.0) if k % 2 else (0.0, 0.0)
    if shape == "triangle":
        if k % 2 == 0:
            return (0.0, 0.0)
        sign = 1.0 if (k // 2) % 2 == 0 else -1.0
        return (sign * 8.0 / (math.pi * math.pi * k * k), 0.0)
    if shape == "saw":
        return (2.0 / (math.pi * k) * (1.0 if k % 2 else -1.0), 0.0)
    if shape == "pulse":
        # A pulse high for the first duty of the cycle, DC removed.
        w = 2.0 * math.pi * k * duty
        c = 1.0 / (math.pi * k)
        return (c * (1.0 - math.cos(w)), c * math.sin(w))
    raise ValueError(shape)


_tables = {}


def wave_table(shape, duty, harmonics):
    key = (shape, duty, harmonics)
    t = _tables.get(key)
    if t is None:
        sine = dsp.SINE
        size = dsp.SINE_SIZE
        step = size // TABLE_SIZE
        quarter = size // 4
        t = [0.0] * TABLE_SIZE
        for k in range(1, harmonics + 1):
            s, c = _coefficients(shape, duty, k)
            if s == 0.0 and c == 0.0:
                continue
            for i in range(TABLE_SIZE):
                j = (k * i * step) & (size - 1)
                t[i] += s * sine[j] + c * sine[(j + quarter) & (size - 1)]
        p = dsp.peak(t)
        t = [v / p for v in t]
        _tables[key] = t
    return t


def table_for(shape, duty, freq, rate):
    most = int(0.45 * rate / freq)
    h = 1
    for step in _HARMONIC_STEPS:
        if step <= most:
            h = step
    return wave_table(shape, duty, h)


class Instrument:
    """A chip voice: one or two wave tables, an ADSR envelope, delayed
    vibrato, a one-pole low-pass and an optional quick pitch blip at the
    attack."""

    def __init__(self, rate, shape, duty=0.5, attack=0.005, decay=0.1,
                 sustain=0.7, release=0.08, vibrato_rate=5.5,
                 vibrato_depth=0.0, vibrato_delay=0.2, cutoff=None,
                 detune=0.0, mix2=0.0, shape2=None, duty2=0.5, glide=0.0,
                 gain=1.0):
        self.rate = rate
        self.shape, self.duty = shape, duty
        self.attack, self.decay = attack, decay
        self.sustain, self.release = sustain, release
        self.vibrato_rate = vibrato_rate
        self.vibrato_depth = vibrato_depth  # in semitones
        self.vibrato_delay = vibrato_delay
        self.cutoff = cutoff
        self.detune = detune  # cents of the second oscillator
        self.mix2 = mix2
        self.shape2 = shape2 or shape
        self.duty2 = duty2
        self.glide = glide  # semitones below the note at the attack
        self.gain = gain
        self._cache = {}

    def note(self, midi, gate):
        """One note held for gate samples, plus its release."""
        key = (midi, gate)
        got = self._cache.get(key)
        if got is None:
            got = self._render(midi, gate)
            self._cache[key] = got
        return got

    def _phases(self, freq, n):
        """Table positions of each sample, with vibrato and attack glide."""
        rate = self.rate
        inc = freq * TABLE_SIZE / rate
        depth = self.vibrato_depth
        if depth == 0.0 and self.glide == 0.0:
            return [i * inc for i in range(n)]
        out = [0.0] * n
        ph = 0.0
        delay = int(self.vibrato_delay * rate)
        onset = max(1, int(0.15 * rate))
        vib_inc = self.vibrato_rate * dsp.SINE_SIZE / rate
        sine = dsp.SINE
        mask = dsp.SINE_SIZE - 1
        # Semitone offsets become frequency ratios via 2**(x/12) ~ linear
        # for the small depths used here.
        k = math.log(2.0) / 12.0
        glide_n = max(1, int(0.03 * rate))
        g0 = -self.glide
        for i in range(n):
            semis = 0.0
            if i < glide_n and g0:
                semis = g0 * (1.0 - i / glide_n)
            if depth and i > delay:
                d = depth * min(1.0, (i - delay) / onset)
                semis += d * sine[int((i - delay) * vib_inc) & mask]
            out[i] = ph
            ph += inc * (1.0 + k * semis)
        return out

    def _render(self, midi, gate):
        rate = self.rate
        rel = int(self.release * rate)
        n = gate + rel
        freq = midi_freq(midi)
        tab = table_for(self.shape, self.duty, freq, rate)
        ph = self._phases(freq, n)
        sig = [tab[int(p) & _MASK] for p in ph]
        if self.mix2:
            f2 = freq * 2.0 ** (self.detune / 1200.0)
            tab2 = table_for(self.shape2, self.duty2, f2, rate)
            r = f2 / freq
            m = self.mix2
            sig = [(1.0 - m) * a + m * tab2[int(p * r + 300.0) & _MASK]
                   for a, p in zip(sig, ph)]
        env = dsp.adsr(n, rate, self.attack, self.decay, self.sustain,
                       self.release, gate=gate)
        sig = [a * e for a, e in zip(sig, env)]
        if self.cutoff:
            sig = dsp.lowpass(sig, self.cutoff, rate)
        if self.gain != 1.0:
            sig = dsp.scale(sig, self.gain)
        return sig


class DrumKit:
    """Kick, snare, hats, crash and toms, each rendered once."""

    def __init__(self, rate, seed):
        self.rate = rate
        r = rate
        self.sounds = {
            "kick": self._kick(r),
            "snare": self._snare(r, seed + 1),
            "hat": self._hat(r, seed + 2, 0.028),
            "open": self._hat(r, seed + 3, 0.16),
            "crash": self._crash(r, seed + 4),
            "tom_hi": self._tom(r, 260.0),
            "tom_mid": self._tom(r, 200.0),
            "tom_lo": self._tom(r, 150.0),
            "shaker": self._shaker(r, seed + 5),
        }

    @staticmethod
    def _kick(r):
        n = int(0.26 * r)
        freqs = [48.0 + 110.0 * math.exp(-i / (0.03 * r)) for i in range(n)]
        body = dsp.sine_osc(freqs, r)
        env = dsp.exp_decay(n, r, 0.09)
        click = dsp.multiply(dsp.sine(1200.0, n, r), dsp.exp_decay(n, r, 0.004))
        sig = [b * e + 0.25 * c for b, e, c in zip(body, env, click)]
        return dsp.fade_out(sig, int(0.02 * r))

    @staticmethod
    def _snare(r, seed):
        n = int(0.22 * r)
        hiss = dsp.svf(dsp.noise(n, seed), 3200.0, 0.8, r, "band")
        hiss = dsp.highpass(hiss, 900.0, r)
        hiss = dsp.multiply(hiss, dsp.exp_decay(n, r, 0.055))
        freqs = [180.0 + 60.0 * math.exp(-i / (0.01 * r)) for i in range(n)]
        tone = dsp.multiply(dsp.sine_osc(freqs, r), dsp.exp_decay(n, r, 0.04))
        h = dsp.peak(hiss)
        sig = [0.9 * a / h + 0.55 * b for a, b in zip(hiss, tone)]
        return dsp.fade_out(sig, int(0.02 * r))

    @staticmethod
    def _hat(r, seed, length):
        n = int((length * 4.0 + 0.01) * r)
        s = dsp.highpass(dsp.highpass(dsp.noise(n, seed), 6000.0, r), 5000.0, r)
        s = dsp.multiply(s, dsp.exp_decay(n, r, length))
        s = dsp.normalize(s, 0.7)
        return dsp.fade_out(s, int(0.01 * r))

    @staticmethod
    def _crash(r, seed):
        n = int(1.6 * r)
        s = dsp.highpass(dsp.noise(n, seed), 3500.0, r)
        # A few inharmonic partials give the cymbal its shimmer.
        metal = [0.0] * n
        for f in (3140.0, 4210.0, 5330.0, 6770.0):
            dsp.mix_into(metal, dsp.sine(f, n, r), 0, 0.08)
        s = [a + b for a, b in zip(s, metal)]
        env = dsp.exp_decay(n, r, 0.45)
        s = dsp.multiply(s, env)
        s = dsp.normalize(s, 0.7)
        return dsp.fade_out(s, int(0.2 * r))

    @staticmethod
    def _tom(r, f0):
        n = int(0.3 * r)
        freqs = [f0 * (0.75 + 0.25 * math.exp(-i / (0.05 * r))) for i in range(n)]
        s = dsp.multiply(dsp.sine_osc(freqs, r), dsp.exp_decay(n, r, 0.11))
        return dsp.fade_out(s, int(0.03 * r))

    @staticmethod
    def _shaker(r, seed):
        n = int(0.07 * r)
        s = dsp.svf(dsp.noise(n, seed), 7000.0, 1.0, r, "band")
        env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
        return dsp.normalize(dsp.multiply(s, env), 0.5)

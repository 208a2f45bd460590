"""Small signal helpers shared by the effects and the music.

Signals are plain lists of floats, nominally in -1..1. Everything that
needs chance takes a seed, so every run makes the same sounds.
"""

import math
import random

TWO_PI = 2.0 * math.pi

# One cycle of a sine, used instead of math.sin inside long loops.
SINE_SIZE = 4096
SINE = [math.sin(TWO_PI * i / SINE_SIZE) for i in range(SINE_SIZE)]


def noise(n, seed):
    """White noise in -1..1. Only Random.random() is used: its sequence for
    a given integer seed stays the same across Python versions."""
    r = random.Random(seed)
    rnd = r.random
    return [2.0 * rnd() - 1.0 for _ in range(n)]


def silence(n):
    return [0.0] * n


def exp_decay(n, rate, seconds):
    """exp(-t / seconds) for n samples."""
    k = math.exp(-1.0 / (seconds * rate))
    out = [0.0] * n
    v = 1.0
    for i in range(n):
        out[i] = v
        v *= k
    return out


def ramp(n, start, end):
    if n <= 1:
        return [float(end)] * n
    step = (end - start) / (n - 1)
    return [start + step * i for i in range(n)]


def exp_ramp(n, start, end):
    """A geometric glide from start to end (both > 0), e.g. a pitch sweep."""
    if n <= 1:
        return [float(end)] * n
    k = (end / start) ** (1.0 / (n - 1))
    out = [0.0] * n
    v = start
    for i in range(n):
        out[i] = v
        v *= k
    return out


def adsr(n, rate, attack, decay, sustain, release, gate=None):
    """Attack-decay-sustain-release over n samples; the release starts at
    gate samples (default: n minus the release time)."""
    a = max(1, int(attack * rate))
    d = max(1, int(decay * rate))
    r = max(1, int(release * rate))
    if gate is None:
        gate = max(0, n - r)
    out = [0.0] * n
    level = 0.0
    for i in range(min(n, gate)):
        if i < a:
            level = (i + 1) / a
        elif i < a + d:
            level = 1.0 - (1.0 - sustain) * (i - a + 1) / d
        else:
            level = sustain
        out[i] = level
    held = level
    for i in range(gate, n):
        j = i - gate
        out[i] = held * (1.0 - j / r) if j < r else 0.0
    return out


def multiply(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(a, g):
    return [x * g for x in a]


def mix_into(buf, sig, start, gain=1.0):
    """Add sig*gain into buf from index start, clipped to buf's length."""
    if start >= len(buf):
        return
    if start < 0:
        sig = sig[-start:]
        start = 0
    end = min(len(buf), start + len(sig))
    if end <= start:
        return
    if gain == 1.0:
        buf[start:end] = [x + y for x, y in zip(buf[start:end], sig)]
    else:
        buf[start:end] = [x + gain * y for x, y in zip(buf[start:end], sig)]


def lowpass(x, cutoff, rate):
    """One-pole low-pass; cutoff in Hz (a number or a list per sample)."""
    out = [0.0] * len(x)
    y = 0.0
    if isinstance(cutoff, (int, float)):
        a = 1.0 - math.exp(-TWO_PI * cutoff / rate)
        for i, v in enumerate(x):
            y += a * (v - y)
            out[i] = y
    else:
        w = -TWO_PI / rate
        for i, v in enumerate(x):
            y += (1.0 - math.exp(w * cutoff[i])) * (v - y)
            out[i] = y
    return out


def highpass(x, cutoff, rate):
    """One-pole high-pass: the signal minus its low-passed self."""
    low = lowpass(x, cutoff, rate)
    return [v - l for v, l in zip(x, low)]


def svf(x, cutoff, q, rate, mode="band"):
    """Two-pole state-variable filter (Chamberlin). cutoff is a number or a
    list per sample; q above 0.5 gives a resonant peak. mode: band, low or
    high."""
    n = len(x)
    out = [0.0] * n
    low = band = 0.0
    damp = 1.0 / q
    fixed = isinstance(cutoff, (int, float))
    if fixed:
        f = 2.0 * math.sin(math.pi * min(cutoff, rate / 6.0) / rate)
    lim = rate / 6.0
    for i in range(n):
        if not fixed:
            c = cutoff[i]
            f = 2.0 * math.sin(math.pi * (c if c < lim else lim) / rate)
        low += f * band
        high = x[i] - low - damp * band
        band += f * high
        if mode == "band":
            out[i] = band
        elif mode == "low":
            out[i] = low
        else:
            out[i] = high
    return out


def peak(x):
    return max(abs(min(x)), abs(max(x))) if x else 0.0


def normalize(x, level):
    p = peak(x)
    if p == 0.0:
        raise ValueError("nothing to normalize: the signal is silent")
    return scale(x, level / p)


def soft_limit(x, knee=0.6, ceiling=0.98):
    """Leave quiet samples alone and bend everything above the knee smoothly
    towards the ceiling, so no sample can clip."""
    room = ceiling - knee
    tanh = math.tanh
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        a = v if v >= 0.0 else -v
        if a > knee:
            a = knee + room * tanh((a - knee) / room)
            out[i] = a if v >= 0.0 else -a
        else:
            out[i] = v
    return out


def fade_in(x, n):
    n = min(n, len(x))
    for i in range(n):
        x[i] *= i / n
    return x


def fade_out(x, n):
    """Cosine fade over the last n samples, ending exactly at silence."""
    n = min(n, len(x))
    total = len(x)
    for j in range(n):
        x[total - n + j] *= 0.5 + 0.5 * math.cos(math.pi * (j + 1) / n)
    return x


def fit(x, n):
    """Exactly n samples: cut or pad with silence."""
    return x[:n] if len(x) >= n else x + [0.0] * (n - len(x))


def sine_osc(freqs, rate, phase=0.0):
    """A sine whose frequency follows the list freqs (Hz per sample)."""
    out = [0.0] * len(freqs)
    ph = phase
    k = SINE_SIZE / rate
    tab = SINE
    mask = SINE_SIZE - 1
    for i, f in enumerate(freqs):
        out[i] = tab[int(ph) & mask]
        ph += f * k
    return out


def sine(freq, n, rate, phase=0.0):
    inc = freq * SINE_SIZE / rate
    p0 = phase * SINE_SIZE
    tab = SINE
    mask = SINE_SIZE - 1
    return [tab[int(p0 + i * inc) & mask] for i in range(n)]

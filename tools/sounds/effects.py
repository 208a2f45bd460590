"""The game's short sound effects.

Each maker takes the sample rate and the number of frames the bank gives
the sound and returns one list of floats per channel. Every effect starts
at once (the game cues it on an event) and ends faded to silence.
"""

import math
import random

import dsp


def finish(sig, rate, level=0.92, fade_ms=12.0):
    """Scale to a healthy peak and fade the last milliseconds to silence."""
    dsp.fade_in(sig, int(0.001 * rate))
    sig = dsp.normalize(sig, level)
    return dsp.fade_out(sig, int(fade_ms * rate / 1000.0))


def additive_sweep(freqs, rate, weights):
    """A tone that follows freqs, built from harmonics (weights[k-1] for
    harmonic k); each harmonic fades out as it nears the Nyquist frequency,
    so a fast sweep does not alias."""
    n = len(freqs)
    out = [0.0] * n
    tab = dsp.SINE
    size = dsp.SINE_SIZE
    mask = size - 1
    k_in = size / rate
    top = 0.45 * rate
    ph = 0.0
    for i in range(n):
        f = freqs[i]
        p = int(ph)
        v = 0.0
        for k, w in enumerate(weights, 1):
            fk = f * k
            if fk >= top:
                break
            # Soften the last octave below the limit.
            if fk > 0.5 * top:
                w *= 2.0 - 2.0 * fk / top
            v += w * tab[(p * k) & mask]
        out[i] = v
        ph += f * k_in
    return out


def whoosh(rate, n):
    """Air rushing past: noise through a resonant band that sweeps up and
    back down while the level swells and dies away."""
    t_peak = 0.35 * n
    cut = []
    env = []
    for i in range(n):
        x = i / t_peak
        # Centre frequency rises to 3.2 kHz at the swell, then sinks again.
        cut.append(450.0 + 2750.0 * (x * math.exp(1.0 - x)) ** 1.5)
        # Audible at once, then swelling: the rush is already under way.
        env.append(0.4 + 0.6 * (x ** 0.8) * math.exp(0.8 * (1.0 - x)))
    # Two band-passes in a row make the band narrow enough to hear it move.
    a = dsp.svf(dsp.svf(dsp.noise(n, 101), cut, 2.5, rate, "band"),
                cut, 2.5, rate, "band")
    high = [c * 1.9 for c in cut]
    b = dsp.svf(dsp.svf(dsp.noise(n, 102), high, 3.0, rate, "band"),
                high, 3.0, rate, "band")
    a = dsp.normalize(a, 1.0)
    b = dsp.normalize(b, 1.0)
    rumble = dsp.normalize(dsp.lowpass(dsp.lowpass(dsp.noise(n, 103), 300.0,
                                                   rate), 300.0, rate), 1.0)
    sig = [e * (p + 0.35 * q + 0.3 * r) for e, p, q, r in zip(env, a, b, rumble)]
    return [finish(sig, rate, 0.9, 20.0)]


def hit(rate, n):
    """A head against a stone: a low thud under a sharp crack."""
    freqs = [52.0 + 95.0 * math.exp(-i / (0.025 * rate)) for i in range(n)]
    thud = dsp.multiply(dsp.sine_osc(freqs, rate), dsp.exp_decay(n, rate, 0.075))
    knock = dsp.multiply(dsp.sine(330.0, n, rate),
                         dsp.exp_decay(n, rate, 0.028))
    crack_src = dsp.highpass(dsp.noise(n, 201), 1400.0, rate)
    crack = dsp.svf(crack_src, 2600.0, 1.4, rate, "band")
    crack = [0.6 * a + 0.8 * b for a, b in zip(crack_src, crack)]
    crack = dsp.multiply(crack, dsp.exp_decay(n, rate, 0.011))
    sig = [1.0 * a + 0.45 * b + 0.75 * c for a, b, c in zip(thud, knock, crack)]
    # A touch of saturation makes the thud punchier.
    sig = [math.tanh(1.6 * v) for v in sig]
    return [finish(sig, rate, 0.95, 25.0)]


def speed_sweep(rate, n, f_start, f_end, seed):
    """A motor revving up (f_start < f_end) or winding down: two detuned
    buzzy tones on a gliding pitch with a warble, and a breath of noise."""
    run = n - int(0.06 * rate)
    glide = dsp.exp_ramp(run, f_start, f_end) + [f_end] * (n - run)
    warble = [1.0 + 0.018 * math.sin(2.0 * math.pi * (9.0 + 7.0 * i / n) * i / rate)
              for i in range(n)]
    f1 = [f * w for f, w in zip(glide, warble)]
    f2 = [f * 1.012 for f in f1]
    buzz = [1.0, 0.55, 0.4, 0.28, 0.2, 0.14, 0.1, 0.07]
    a = additive_sweep(f1, rate, buzz)
    b = additive_sweep(f2, rate, buzz)
    air = dsp.svf(dsp.noise(n, seed), [min(4000.0, 2.5 * f) for f in glide],
                  1.2, rate, "band")
    env = dsp.adsr(n, rate, 0.006, 0.05, 0.85, 0.22)
    sig = [e * (0.6 * p + 0.5 * q + 0.35 * r)
           for e, p, q, r in zip(env, a, b, air)]
    sig = dsp.lowpass(sig, 3800.0, rate)
    return [finish(sig, rate, 0.9, 15.0)]


def speed_up(rate, n):
    return speed_sweep(rate, n, 95.0, 1250.0, 301)


def speed_down(rate, n):
    return speed_sweep(rate, n, 1150.0, 80.0, 302)


def bell(rate, n):
    """A thumb bell rung twice: two bright partials (each a close pair that
    beats) and a few fainter ones, struck with a short rattle."""
    strikes = [(0.0, 1.0), (0.03, 0.45), (0.30, 0.95), (0.33, 0.4)]
    partials = [  # (Hz, second of the pair, level, decay seconds)
        (2093.0, 2100.0, 1.0, 0.42),
        (3246.0, 3257.0, 0.7, 0.3),
        (5620.0, 5641.0, 0.22, 0.12),
        (1046.0, 1049.0, 0.12, 0.3),
    ]
    sig = [0.0] * n
    for f_a, f_b, level, tau in partials:
        env = [0.0] * n
        for t0, g in strikes:
            s0 = int(t0 * rate)
            dec = dsp.exp_decay(n - s0, rate, tau)
            # A two-millisecond onset keeps each strike from clicking.
            on = int(0.002 * rate)
            for j in range(min(on, len(dec))):
                dec[j] *= (j + 1) / on
            dsp.mix_into(env, dec, s0, g)
        tone = [a + 0.8 * b for a, b in zip(dsp.sine(f_a, n, rate),
                                             dsp.sine(f_b, n, rate, 0.3))]
        dsp.mix_into(sig, dsp.multiply(tone, env), 0, level)
    click = dsp.highpass(dsp.noise(n, 401), 3000.0, rate)
    click_env = [0.0] * n
    for t0, g in strikes:
        dsp.mix_into(click_env, dsp.exp_decay(int(0.02 * rate), rate, 0.002),
                     int(t0 * rate), g)
    dsp.mix_into(sig, dsp.multiply(click, click_env), 0, 0.5)
    return [finish(sig, rate, 0.92, 180.0)]


def tick(rate, n):
    """A crisp key tick: a very short bright click with a little body."""
    start = int(0.0005 * rate)
    m = n - start
    click = dsp.highpass(dsp.noise(m, 501), 4000.0, rate)
    click = dsp.multiply(click, dsp.exp_decay(m, rate, 0.0012))
    ping = dsp.multiply(dsp.sine(3400.0, m, rate), dsp.exp_decay(m, rate, 0.004))
    body = dsp.multiply(dsp.sine(950.0, m, rate), dsp.exp_decay(m, rate, 0.006))
    sig = [0.0] * start + [0.9 * a + 0.7 * b + 0.5 * c
                           for a, b, c in zip(click, ping, body)]
    sig = finish(sig, rate, 0.85, 10.0)
    return [sig, list(sig)]


def die(rate, n):
    """A worm running into itself: a wobbling tone that falls away."""
    fall = int(0.5 * n)
    freqs = []
    for i in range(n):
        x = i / n
        # Three slumps, each a little lower: a defeated "wah-wah-waah".
        step = min(2, int(x * 3.0))
        inside = x * 3.0 - step
        base = 760.0 * (0.62 ** step) * (1.0 - 0.28 * inside ** 1.4)
        if step == 2:
            base *= 1.0 - 0.45 * inside
        wob = 1.0 + 0.035 * math.sin(2.0 * math.pi * 17.0 * i / rate)
        freqs.append(base * wob)
    # Slide between the slumps instead of jumping.
    k = 1.0 - math.exp(-1.0 / (0.006 * rate))
    f = freqs[0]
    for i, v in enumerate(freqs):
        f += k * (v - f)
        freqs[i] = f
    tone = additive_sweep(freqs, rate, [1.0, 0.0, 0.42, 0.0, 0.25, 0.0, 0.14, 0.08])
    env = []
    for i in range(n):
        x = i / n
        inside = x * 3.0 - min(2, int(x * 3.0))
        # Each slump starts with a push and sags; the last fades out.
        push = math.sin(0.5 * math.pi * min(1.0, inside / 0.12))
        seg = 0.75 + 0.25 * push * math.exp(-inside * 4.0)
        att = min(1.0, i / (0.004 * rate))
        tail = 1.0 if i < fall else max(0.0, 1.0 - (i - fall) / (n - fall)) ** 0.7
        env.append(att * seg * tail)
    sig = dsp.lowpass(dsp.multiply(tone, env), 3000.0, rate)
    return [finish(sig, rate, 0.92, 20.0)]


def slurp(rate, n):
    """Eating: a wet, rising slurp with bubbles and a gulp at the end."""
    rng = random.Random(701)
    t_end = int(0.40 * rate)
    chans = []
    shared = dsp.noise(n, 702)
    for c in range(2):
        own = dsp.noise(n, 703 + c)
        src = [0.8 * a + 0.2 * b for a, b in zip(shared, own)]
        cut = [380.0 * (1800.0 / 380.0) ** min(1.0, i / t_end) for i in range(n)]
        wet = dsp.svf(src, cut, 5.0, rate, "band")
        wet2 = dsp.svf(src, [2.4 * f for f in cut], 4.0, rate, "band")
        chans.append([a + 0.5 * b for a, b in zip(wet, wet2)])
    # The gurgle: the slurp's level flutters unevenly.
    gurgle = [0.0] * n
    pos = 0
    while pos < n:
        length = int(rate * rng.uniform(0.018, 0.04))
        depth = rng.uniform(0.35, 1.0)
        for j in range(min(length, n - pos)):
            gurgle[pos + j] = depth * (0.4 + 0.6 * math.sin(math.pi * j / length))
        pos += length
    env = []
    for i in range(n):
        x = i / t_end
        att = min(1.0, i / (0.005 * rate))
        body = 0.55 + 0.45 * x if x < 1.0 else max(0.0, 1.0 - (x - 1.0) * 7.0)
        env.append(att * body)
    noise_part = [[e * g * v for e, g, v in zip(env, gurgle, ch)] for ch in chans]
    for ch in noise_part:
        p = dsp.peak(ch)
        ch[:] = [v / p for v in ch]
    # Bubbles: short sine chirps that rise with the slurp.
    bubbles = [[0.0] * n, [0.0] * n]
    t = int(0.01 * rate)
    while t < int(0.36 * rate):
        length = int(rate * rng.uniform(0.012, 0.026))
        x = t / t_end
        f0 = rng.uniform(450.0, 700.0) * (1.0 + 1.2 * x)
        freqs = dsp.exp_ramp(length, f0, f0 * rng.uniform(1.4, 1.9))
        blip = dsp.sine_osc(freqs, rate)
        blip = [b * math.sin(math.pi * j / length) ** 2 for j, b in enumerate(blip)]
        pan = rng.uniform(0.2, 0.8)
        g = rng.uniform(0.35, 0.7)
        dsp.mix_into(bubbles[0], blip, t, g * (1.0 - pan) * 2.0)
        dsp.mix_into(bubbles[1], blip, t, g * pan * 2.0)
        t += int(rate * rng.uniform(0.015, 0.04))
    # The gulp: a round low blip as the bite goes down.
    g_start = int(0.36 * rate)
    g_len = int(0.055 * rate)
    gulp = dsp.sine_osc(dsp.exp_ramp(g_len, 260.0, 520.0), rate)
    gulp = [b * math.sin(math.pi * j / g_len) for j, b in enumerate(gulp)]
    out = []
    for c in range(2):
        sig = [0.7 * a + b for a, b in zip(noise_part[c], bubbles[c])]
        dsp.mix_into(sig, gulp, g_start, 0.9)
        # Wet, not hissy: keep the top end down.
        sig = dsp.lowpass(dsp.lowpass(sig, 6000.0, rate), 6000.0, rate)
        sig = [math.tanh(1.3 * v) for v in sig]
        out.append(sig)
    # One gain for both channels keeps the stereo picture.
    p = max(dsp.peak(out[0]), dsp.peak(out[1]))
    return [dsp.fade_out(dsp.fade_in(dsp.scale(ch, 0.92 / p), int(0.001 * rate)),
                         int(0.01 * rate)) for ch in out]

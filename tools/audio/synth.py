"""A small sound synthesiser for the game's effects, standard library only.

A sound is a list of floats in [-1, 1] at RATE samples per second. The
building blocks are oscillators whose frequency may glide, seeded noise,
envelopes, biquad filters and mixing; write_wav stores 16-bit mono PCM.
Everything is deterministic: noise comes from random.Random(seed).
"""

import math
import random
import struct
import wave

RATE = 22050


def n_samples(seconds):
    return max(1, int(round(seconds * RATE)))


def silence(seconds):
    return [0.0] * n_samples(seconds)


def glide(start, end, curve="exp"):
    """A frequency (or any value) moving from start to end over a sound: a
    function of the position t in [0, 1]."""
    if curve == "exp" and start > 0 and end > 0:
        ratio = end / start
        return lambda t: start * ratio ** t
    return lambda t: start + (end - start) * t


def _value(v, t):
    return v(t) if callable(v) else v


def osc(freq, seconds, shape="sine", phase=0.0, duty=0.5):
    """An oscillator: shape sine, square, saw, triangle or pulse. freq is a
    number or a function of t in [0, 1]."""
    count = n_samples(seconds)
    out = [0.0] * count
    p = phase
    for i in range(count):
        f = _value(freq, i / count)
        p += f / RATE
        p -= math.floor(p)
        if shape == "sine":
            out[i] = math.sin(2 * math.pi * p)
        elif shape == "square":
            out[i] = 1.0 if p < 0.5 else -1.0
        elif shape == "pulse":
            out[i] = 1.0 if p < duty else -1.0
        elif shape == "saw":
            out[i] = 2 * p - 1
        elif shape == "triangle":
            out[i] = 4 * abs(p - 0.5) - 1
        else:
            raise ValueError(shape)
    return out


def fm(carrier, ratio, index, seconds):
    """Two-operator FM: a sine carrier whose phase a sine at carrier x ratio
    modulates with the given index (a number or a function of t)."""
    count = n_samples(seconds)
    out = [0.0] * count
    pc = pm = 0.0
    for i in range(count):
        t = i / count
        fc = _value(carrier, t)
        pc += fc / RATE
        pm += fc * ratio / RATE
        out[i] = math.sin(2 * math.pi * pc + _value(index, t) * math.sin(2 * math.pi * pm))
    return out


def noise(seconds, seed, color="white"):
    """Seeded noise: white, pink (approximate) or brown."""
    rnd = random.Random(seed)
    count = n_samples(seconds)
    out = [0.0] * count
    b0 = b1 = b2 = brown = 0.0
    for i in range(count):
        w = rnd.uniform(-1, 1)
        if color == "white":
            out[i] = w
        elif color == "pink":
            b0 = 0.99765 * b0 + w * 0.0990460
            b1 = 0.96300 * b1 + w * 0.2965164
            b2 = 0.57000 * b2 + w * 1.0526913
            out[i] = (b0 + b1 + b2 + w * 0.1848) * 0.25
        elif color == "brown":
            brown = (brown + 0.02 * w) / 1.02
            out[i] = brown * 3.5
        else:
            raise ValueError(color)
    return out


def crackle(seconds, seed, density):
    """Sparse random clicks of random size: debris, sparks, fire."""
    rnd = random.Random(seed)
    out = [0.0] * n_samples(seconds)
    for i in range(len(out)):
        if rnd.random() < density / RATE:
            out[i] = rnd.uniform(-1, 1)
    return out


# ---- envelopes ----

def env_exp(x, decay, attack=0.002):
    """A quick attack then an exponential fall: decay is the time (seconds)
    to fall to 1/e."""
    out = list(x)
    a = n_samples(attack)
    for i in range(len(out)):
        t = i / RATE
        g = math.exp(-t / decay)
        if i < a:
            g *= i / a
        out[i] *= g
    return out


def env_adsr(x, attack, decay, sustain, release):
    """Attack, decay to the sustain level, held, then released over the last
    `release` seconds."""
    out = list(x)
    total = len(out) / RATE
    for i in range(len(out)):
        t = i / RATE
        if t < attack:
            g = t / attack
        elif t < attack + decay:
            g = 1 - (1 - sustain) * (t - attack) / decay
        else:
            g = sustain
        if t > total - release:
            g *= max(0.0, (total - t) / release)
        out[i] *= g
    return out


def env_curve(x, points):
    """A piecewise-linear gain through (time, gain) points."""
    out = list(x)
    j = 0
    for i in range(len(out)):
        t = i / RATE
        while j + 1 < len(points) - 1 and t > points[j + 1][0]:
            j += 1
        (t0, g0), (t1, g1) = points[j], points[min(j + 1, len(points) - 1)]
        if t <= t0:
            g = g0
        elif t >= t1:
            g = g1
        else:
            g = g0 + (g1 - g0) * (t - t0) / (t1 - t0)
        out[i] *= g
    return out


def tremolo(x, rate, depth):
    return [s * (1 - depth * 0.5 * (1 + math.sin(2 * math.pi * rate * i / RATE)))
            for i, s in enumerate(x)]


def fade(x, fade_in=0.002, fade_out=0.01):
    out = list(x)
    a, r = n_samples(fade_in), n_samples(fade_out)
    for i in range(min(a, len(out))):
        out[i] *= i / a
    for i in range(min(r, len(out))):
        out[len(out) - 1 - i] *= i / r
    return out


# ---- filters (biquads after the well-known cookbook formulas) ----

def _biquad(x, b0, b1, b2, a0, a1, a2):
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, s in enumerate(x):
        y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, s, y1, y
        out[i] = y
    return out


def _coefficients(kind, freq, q):
    w = 2 * math.pi * min(freq, RATE * 0.45) / RATE
    alpha = math.sin(w) / (2 * q)
    c = math.cos(w)
    if kind == "low":
        return (1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha
    if kind == "high":
        return (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha
    if kind == "band":
        return alpha, 0.0, -alpha, 1 + alpha, -2 * c, 1 - alpha
    raise ValueError(kind)


def lowpass(x, freq, q=0.707):
    return _biquad(x, *_coefficients("low", freq, q))


def highpass(x, freq, q=0.707):
    return _biquad(x, *_coefficients("high", freq, q))


def bandpass(x, freq, q=1.0):
    return _biquad(x, *_coefficients("band", freq, q))


def sweep_filter(x, kind, freq, q=0.707, block=64):
    """A filter whose cutoff follows freq (a function of t in [0, 1]),
    updated every `block` samples."""
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for start in range(0, len(x), block):
        b0, b1, b2, a0, a1, a2 = _coefficients(kind, freq(start / len(x)), q)
        b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
        for i in range(start, min(start + block, len(x))):
            s = x[i]
            y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, s, y1, y
            out[i] = y
    return out


def distort(x, drive):
    """Soft clipping: warmth at low drive, grit at high."""
    k = math.tanh(drive)
    return [math.tanh(drive * s) / k for s in x]


def echo(x, delay, feedback, count=4):
    d = n_samples(delay)
    out = list(x) + [0.0] * (d * count)
    for i in range(len(x)):
        g = 1.0
        for k in range(1, count + 1):
            g *= feedback
            out[i + d * k] += x[i] * g
    return out


# ---- combining ----

def gain(x, g):
    return [s * g for s in x]


def mix(*parts):
    """Sums (sound, offset seconds, gain) parts, or plain sounds at 0 s and gain 1."""
    norm = [(p, 0.0, 1.0) if isinstance(p, list) else (p[0], p[1], p[2] if len(p) > 2 else 1.0)
            for p in parts]
    length = max(n_samples(off) + len(s) for s, off, _ in norm)
    out = [0.0] * length
    for s, off, g in norm:
        o = n_samples(off) if off > 0 else 0
        for i, v in enumerate(s):
            out[o + i] += v * g
    return out


def ring(x, freq):
    return [s * math.sin(2 * math.pi * freq * i / RATE) for i, s in enumerate(x)]


def normalize(x, peak=0.89):
    top = max(1e-9, max(abs(s) for s in x))
    return [s * peak / top for s in x]


def trim(x, seconds):
    return x[:n_samples(seconds)]


def write_wav(path, x, peak=None):
    """16-bit mono PCM at RATE. With peak, the sound is normalised to it
    first; it is always clipped to [-1, 1]."""
    if peak is not None:
        x = normalize(x, peak)
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in x)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)

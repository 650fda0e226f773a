#!/usr/bin/env python3
"""Makes the game's sound effects with synth.py: the towers' shots and hits,
explosions, the battle's events and the interface click.

    make_effects.py OUT_DIR

writes one 16-bit mono WAV at 22050 Hz per effect into OUT_DIR (the game's
assets/sounds). Each recipe below says what the sound is made of; every
noise is seeded, so the files come out the same each time.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import (bandpass, crackle, distort, echo, env_adsr, env_curve, env_exp,  # noqa: E402
                   fade, fm, gain, glide, highpass, lowpass, mix, noise, osc, ring,
                   sweep_filter, tremolo, write_wav)


def bell(freq, seconds, decay, ratio=3.5, index=2.5, seed_phase=0.0):
    """An FM bell: bright at the strike, purer as it fades."""
    s = fm(freq, ratio, lambda t: index * (1 - t) ** 2, seconds)
    return env_exp(s, decay, attack=0.001)


def thump(start, end, seconds, decay):
    return env_exp(osc(glide(start, end), seconds), decay, attack=0.001)


def burst(seconds, seed, decay, color="white"):
    return env_exp(noise(seconds, seed, color), decay, attack=0.0005)


# ---- the towers' shots ----

def shot_gunjet():
    # A crisp pop: a band of noise over a falling thump, very short so a
    # fast gun stays a rattle.
    crack = bandpass(burst(0.09, 1, 0.012), 2600, 0.8)
    body = thump(190, 70, 0.09, 0.02)
    return fade(mix((crack, 0, 1.4), (body, 0, 0.8)), 0.0005, 0.01)


def shot_slow():
    # A frost pulse: an airy swell of bright noise with a shimmer of high
    # bells and a soft low whoomp.
    air = env_curve(highpass(noise(0.6, 2, "pink"), 3000), [(0, 0), (0.06, 1), (0.6, 0)])
    shimmer = mix(*[(tremolo(env_exp(osc(f, 0.6), 0.18), 17, 0.5), 0.0, 0.25)
                    for f in (2093, 2637, 3136)])
    whoomp = env_exp(osc(glide(240, 110), 0.4), 0.1, attack=0.01)
    return fade(mix((air, 0, 1), (shimmer, 0.01, 1), (whoomp, 0, 0.7)))


def shot_cannon():
    # A cannon's boom: a deep falling sine, a rush of dark noise and the
    # crack of the charge, driven into soft clipping.
    boom = thump(120, 36, 0.7, 0.14)
    rush = lowpass(burst(0.7, 3, 0.09, "brown"), 900)
    crack = highpass(burst(0.05, 4, 0.008), 1500)
    return fade(distort(mix((boom, 0, 1), (rush, 0, 0.9), (crack, 0, 0.5)), 2.0))


def shot_laser():
    # A zap: a falling sawtooth through a closing filter, with a ringing
    # FM edge.
    saw = sweep_filter(osc(glide(2400, 320), 0.22, "saw"), "low", glide(7000, 700), 2.0)
    edge = fm(glide(1800, 500), 1.5, 3.0, 0.22)
    return fade(env_exp(mix((saw, 0, 0.8), (edge, 0, 0.35)), 0.07))


def shot_bomb():
    # A missile leaving its rack: a thump, then a rising whoosh of noise.
    whoosh = sweep_filter(noise(0.6, 5), "band", glide(400, 2600), 1.4)
    whoosh = env_curve(whoosh, [(0, 0), (0.05, 1), (0.25, 0.8), (0.6, 0)])
    kick = thump(95, 48, 0.2, 0.05)
    hiss = highpass(burst(0.4, 6, 0.15), 5000)
    return fade(mix((whoosh, 0, 2.2), (kick, 0, 0.9), (hiss, 0.02, 0.3)))


def shot_sunray():
    # A flare of sunlight: a bright chord that swells and rises a little,
    # over a soft rush of air.
    chord = mix(*[(osc(glide(f, f * 1.06), 0.9, "triangle"), 0, 0.3) for f in (880, 1318.5, 1760)])
    chord = env_curve(chord, [(0, 0), (0.15, 1), (0.45, 0.7), (0.9, 0)])
    air = env_curve(highpass(noise(0.9, 7, "pink"), 2500), [(0, 0), (0.2, 0.8), (0.9, 0)])
    sparkle = crackle(0.9, 8, 60)
    sparkle = env_curve(highpass(sparkle, 4000), [(0, 0), (0.2, 1), (0.9, 0)])
    return fade(mix((chord, 0, 1), (air, 0, 0.5), (sparkle, 0, 1.2)))


def shot_beam():
    # The beam's hum: two detuned sawtooths and a square an octave up,
    # filtered, with a fast tremolo and a thin high whine.
    hum = mix((osc(110, 0.6, "saw"), 0, 0.5), (osc(110.8, 0.6, "saw"), 0, 0.5),
              (osc(220, 0.6, "square"), 0, 0.25))
    hum = tremolo(lowpass(hum, 1500), 30, 0.35)
    whine = gain(osc(glide(1700, 1800), 0.6), 0.12)
    return fade(env_adsr(mix(hum, whine), 0.04, 0.1, 0.8, 0.16))


def shot_raider():
    # A creep's bolt: a small nasal zap.
    s = bandpass(osc(glide(950, 300), 0.18, "pulse", duty=0.3), 1200, 1.2)
    return fade(env_exp(s, 0.05))


# ---- hits and explosions ----

def hit_spark():
    # A bullet's tick on armour: two inharmonic pings and a hiss.
    ping = mix((osc(3200, 0.07), 0, 0.5), (osc(4730, 0.07), 0, 0.35))
    hiss = highpass(burst(0.07, 9, 0.006), 4000)
    return fade(mix((env_exp(ping, 0.012), 0, 1), (hiss, 0, 0.8)))


def explosion_small():
    # A shell bursting: a dark blast, a low thud and a spray of debris.
    blast = lowpass(mix((burst(0.7, 10, 0.12, "brown"), 0, 1), (burst(0.7, 11, 0.05), 0, 0.5)),
                    2000)
    thud = thump(75, 34, 0.7, 0.15)
    debris = lowpass(env_exp(crackle(0.7, 12, 300), 0.25), 5000)
    return fade(distort(mix((blast, 0, 1.2), (thud, 0, 1), (debris, 0.03, 0.7)), 1.5))


def explosion():
    # A bomb: a long low boom, a roar that darkens as it fades and debris
    # falling for a second.
    boom = thump(62, 26, 1.3, 0.3)
    roar = sweep_filter(env_exp(noise(1.3, 13, "brown"), 0.35), "low", glide(3200, 260), 0.8)
    crack = highpass(burst(0.08, 14, 0.012), 1200)
    debris = env_curve(lowpass(crackle(1.3, 15, 160), 3500),
                       [(0, 0), (0.25, 0.9), (0.8, 0.4), (1.3, 0)])
    return fade(distort(mix((boom, 0, 1.1), (roar, 0, 1.6), (crack, 0, 0.6),
                            (debris, 0, 0.8)), 1.8), 0.0005, 0.1)


def hit_laser():
    # A laser's sizzle on its target.
    fizz = tremolo(bandpass(noise(0.25, 16), 5200, 2.0), 60, 0.6)
    tone = osc(glide(1300, 600), 0.25)
    return fade(env_exp(mix((fizz, 0, 1.2), (tone, 0, 0.25)), 0.07))


def hit_frost():
    # Ice cracking: a bright spray of clicks and a glassy ping.
    ice = highpass(env_exp(crackle(0.4, 17, 900), 0.08), 3000)
    ping = env_exp(osc(4186, 0.4, "triangle"), 0.05)
    tinkle = env_exp(osc(5274, 0.4), 0.09)
    return fade(mix((ice, 0, 1.5), (ping, 0, 0.4), (tinkle, 0.05, 0.2)))


def creep_destroyed():
    # A creep going down: a hollow pop and a crunch.
    pop = thump(420, 80, 0.35, 0.05)
    crunch = bandpass(burst(0.35, 18, 0.04), 1200, 0.9)
    bits = lowpass(env_exp(crackle(0.35, 19, 400), 0.1), 4000)
    return fade(mix((pop, 0, 0.9), (crunch, 0, 1.3), (bits, 0.02, 0.6)))


# ---- the battle's events ----

def life_lost():
    # An alarm at the keep: two falling square notes over a heavy thud.
    def note(f, seconds):
        return env_exp(lowpass(osc(f, seconds, "square"), 1800), 0.16, attack=0.005)
    thud = thump(90, 40, 0.5, 0.12)
    return fade(mix((note(329.6, 0.35), 0, 0.45), (note(261.6, 0.45), 0.22, 0.5),
                    (thud, 0, 0.9)), 0.002, 0.05)


def wave_cleared():
    # A bright rising arpeggio with a little echo.
    notes = mix(*[(env_exp(mix((osc(f, 0.45, "triangle"), 0, 0.7), (osc(2 * f, 0.45), 0, 0.2)),
                           0.14), i * 0.11, 1) for i, f in enumerate((523.3, 659.3, 784, 1046.5))])
    return fade(echo(notes, 0.13, 0.3, 3), 0.002, 0.08)


def tower_destroyed():
    # A tower collapsing: a blast, a metal clang and rubble.
    blast = lowpass(burst(1.4, 20, 0.2, "brown"), 1500)
    clang = env_exp(fm(180, 1.41, 4.0, 1.4), 0.35)
    rumble = thump(70, 30, 1.4, 0.4)
    rubble = env_curve(lowpass(crackle(1.4, 21, 220), 3000),
                       [(0, 0), (0.15, 1), (0.9, 0.5), (1.4, 0)])
    return fade(distort(mix((blast, 0, 1.2), (clang, 0.02, 0.35), (rumble, 0, 0.9),
                            (rubble, 0.05, 0.9)), 1.4), 0.001, 0.1)


def tower_built():
    # A tower settling into place: a clunk, then a bell.
    clunk = mix((thump(150, 60, 0.12, 0.04), 0, 1), (bandpass(burst(0.05, 22, 0.006), 2000), 0, 0.8))
    ding = bell(1318.5, 0.55, 0.22)
    return fade(mix((clunk, 0, 1), (ding, 0.08, 0.5)), 0.001, 0.05)


def ability():
    # Power gathering then released: a rising filtered sawtooth, a boom.
    rise = sweep_filter(osc(glide(180, 1500), 0.55, "saw"), "low", glide(400, 6000), 3.0)
    rise = env_curve(rise, [(0, 0), (0.45, 1), (0.55, 0)])
    boom = mix((thump(85, 30, 0.7, 0.18), 0, 1), (lowpass(burst(0.7, 23, 0.15), 2500), 0, 0.9))
    return fade(distort(mix((rise, 0, 0.6), (boom, 0.5, 1)), 1.3), 0.002, 0.1)


def energy_full():
    # Energy at its peak: a shimmering rising chime.
    tones = mix(*[(tremolo(env_exp(osc(f, 0.7), 0.3), 9, 0.3), i * 0.06, 0.3)
                  for i, f in enumerate((1046.5, 1318.5, 1568, 2093))])
    return fade(tones, 0.002, 0.08)


def fps_mode():
    # Taking the gun: a servo's whirr rising, then a visor's click and beep.
    whirr = lowpass(osc(glide(90, 240), 0.45, "saw"), 1200)
    whirr = env_curve(whirr, [(0, 0), (0.06, 1), (0.38, 1), (0.45, 0)])
    click = highpass(burst(0.03, 24, 0.004), 2500)
    beep = env_adsr(osc(1760, 0.12, "square"), 0.002, 0.02, 0.5, 0.03)
    return fade(mix((whirr, 0, 0.5), (click, 0.45, 0.9), (lowpass(beep, 4000), 0.5, 0.2)))


def fps_reload():
    # A magazine out and in: a click, a slide, a heavier clack.
    def click(seed, freq, g):
        c = mix((bandpass(burst(0.05, seed, 0.007), 2500, 3.0), 0, 1),
                (env_exp(osc(freq, 0.05), 0.01), 0, 0.4))
        return gain(c, g)
    slide = env_curve(sweep_filter(noise(0.2, 25), "band", glide(1500, 3000), 2.0),
                      [(0, 0), (0.05, 0.6), (0.2, 0)])
    return fade(mix((click(26, 800, 1), 0, 1), (slide, 0.06, 0.5), (click(27, 520, 1.3), 0.32, 1)))


def fps_switch():
    # Another weapon: a metal slide, a click and a clink.
    slide = env_curve(sweep_filter(noise(0.16, 28), "band", glide(3000, 1200), 2.0),
                      [(0, 0), (0.03, 0.8), (0.16, 0)])
    click = bandpass(burst(0.04, 29, 0.006), 2200, 2.0)
    clink = env_exp(fm(2400, 1.9, 1.5, 0.15), 0.04)
    return fade(mix((slide, 0, 0.7), (click, 0.18, 1.2), (clink, 0.19, 0.3)))


def perk():
    # A perk bought: a coin-like double chime.
    return fade(mix((bell(1568, 0.6, 0.18, ratio=2.0, index=3.0), 0, 0.5),
                    (bell(2093, 0.6, 0.22, ratio=2.0, index=3.0), 0.1, 0.5)), 0.001, 0.05)


# ---- named items of the sound bank ----

def creep_end():
    # A creep slipping into the keep: a dark rush and the door's thud.
    rush = env_curve(sweep_filter(noise(0.8, 30, "pink"), "low", glide(300, 2400), 1.0),
                     [(0, 0), (0.3, 1), (0.45, 0.3), (0.8, 0)])
    door = mix((thump(110, 45, 0.4, 0.08), 0, 1), (lowpass(burst(0.3, 31, 0.03), 1200), 0, 0.7))
    return fade(mix((rush, 0, 0.9), (door, 0.32, 1)), 0.002, 0.05)


def building():
    # Building: three hammer knocks and a ratchet.
    knocks = []
    for i, f in enumerate((520, 560, 500)):
        knock = mix((bandpass(burst(0.12, 32 + i, 0.012), 1800, 4.0), 0, 1.4),
                    (env_exp(osc(f, 0.12), 0.02), 0, 0.5))
        knocks.append((knock, i * 0.19, 1))
    ratchet = env_curve(highpass(crackle(0.3, 35, 90), 1500), [(0, 1), (0.3, 0)])
    return fade(mix(*knocks, (ratchet, 0.5, 0.8)), 0.001, 0.05)


def upgrade():
    # An upgrade: a rising square sweep and two bell notes on top.
    sweep = sweep_filter(osc(glide(300, 1200), 0.5, "square"), "low", glide(800, 5000), 1.5)
    sweep = env_curve(sweep, [(0, 0), (0.05, 0.6), (0.45, 0.6), (0.5, 0)])
    return fade(mix((sweep, 0, 0.35), (bell(1568, 0.5, 0.16), 0.42, 0.45),
                    (bell(2093, 0.5, 0.2), 0.5, 0.45)), 0.002, 0.05)


def sell():
    # Coins: a handful of bright clinks at uneven times.
    import random
    rnd = random.Random(36)
    parts = []
    for i in range(7):
        freq = rnd.uniform(2400, 4200)
        parts.append((env_exp(fm(freq, 1.41, 1.2, 0.12), 0.035), rnd.uniform(0, 0.32),
                      rnd.uniform(0.5, 1.0)))
    return fade(mix(*parts), 0.001, 0.05)


def click():
    # The interface's soft tick.
    tick = env_exp(osc(1500, 0.04), 0.006, attack=0.0005)
    hiss = highpass(burst(0.04, 37, 0.002), 3000)
    return fade(mix((tick, 0, 1), (hiss, 0, 0.5)), 0.0005, 0.005)


# name, recipe, peak level (louder events, quieter rapid shots)
EFFECTS = [
    ("shot_gunjet", shot_gunjet, 0.55),
    ("shot_slow", shot_slow, 0.5),
    ("shot_cannon", shot_cannon, 0.8),
    ("shot_laser", shot_laser, 0.5),
    ("shot_bomb", shot_bomb, 0.6),
    ("shot_sunray", shot_sunray, 0.55),
    ("shot_beam", shot_beam, 0.5),
    ("shot_raider", shot_raider, 0.4),
    ("hit_spark", hit_spark, 0.35),
    ("explosion_small", explosion_small, 0.8),
    ("explosion", explosion, 0.9),
    ("hit_laser", hit_laser, 0.35),
    ("hit_frost", hit_frost, 0.4),
    ("creep_destroyed", creep_destroyed, 0.5),
    ("life_lost", life_lost, 0.75),
    ("wave_cleared", wave_cleared, 0.6),
    ("tower_destroyed", tower_destroyed, 0.85),
    ("tower_built", tower_built, 0.6),
    ("ability", ability, 0.8),
    ("energy_full", energy_full, 0.55),
    ("fps_mode", fps_mode, 0.55),
    ("fps_reload", fps_reload, 0.6),
    ("fps_switch", fps_switch, 0.5),
    ("perk", perk, 0.55),
    ("creep_end", creep_end, 0.7),
    ("building", building, 0.6),
    ("upgrade", upgrade, 0.6),
    ("sell", sell, 0.5),
    ("click", click, 0.4),
]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: make_effects.py OUT_DIR [NAME...]")
    out = sys.argv[1]
    only = set(sys.argv[2:])
    os.makedirs(out, exist_ok=True)
    for name, recipe, peak in EFFECTS:
        if not only or name in only:
            write_wav(os.path.join(out, name + ".wav"), recipe(), peak=peak)


if __name__ == "__main__":
    main()

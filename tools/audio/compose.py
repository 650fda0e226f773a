#!/usr/bin/env python3
"""Composes the game's music as MIDI files: three battle tracks and three
short stingers (victory, defeat, new wave). Standard library only; the
melodies come from a seeded random walk over each chord's tones, so the same
script always writes the same notes.

    compose.py OUT_DIR

writes OUT_DIR/battle1.mid ... battle3.mid, victory.mid, lose.mid and
new_wave.mid, which make_all.sh renders with fluidsynth.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from midi import Song  # noqa: E402

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
DRUMS = 9  # the General MIDI percussion channel
KICK, SNARE, SIDE, HAT, CRASH, RIDE = 36, 38, 37, 42, 49, 51
TOM_LOW, TOM_FLOOR, TOM_MID = 41, 43, 47

# General MIDI programs (0-based).
STRINGS, STRINGS2, PIZZ, HARP, TIMPANI, CHOIR = 48, 49, 45, 46, 47, 52
TRUMPET, TROMBONE, HORN, BRASS, FLUTE, OBOE, CLARINET = 56, 57, 60, 61, 73, 68, 71
CELLO, CONTRABASS, VIOLIN, ORCH_HIT, GLOCK = 42, 43, 40, 55, 9


def pitch(name):
    """'C4' is 60; sharps with '#', flats with 'b'."""
    letter, rest = name[0], name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NAMES[letter] + shift


def chord(root, quality="m"):
    """Pitch classes of a triad (or seventh) on the root name ('D', 'Bb')."""
    base = pitch(root + "4") % 12
    steps = {"m": (0, 3, 7), "M": (0, 4, 7), "m7": (0, 3, 7, 10), "7": (0, 4, 7, 10),
             "sus": (0, 5, 7), "dim": (0, 3, 6)}[quality]
    return [(base + s) % 12 for s in steps]


def parse_chords(text):
    """'Dm Bb F C' -> [(root, quality)]: a trailing m is minor, 7 a seventh."""
    out = []
    for token in text.split():
        if token.endswith("m7"):
            out.append((token[:-2], "m7"))
        elif token.endswith("7"):
            out.append((token[:-1], "7"))
        elif token.endswith("sus"):
            out.append((token[:-3], "sus"))
        elif token.endswith("dim"):
            out.append((token[:-3], "dim"))
        elif token.endswith("m"):
            out.append((token[:-1], "m"))
        else:
            out.append((token, "M"))
    return out


def voiced(classes, low, high):
    """Every pitch of the classes between low and high."""
    return [p for p in range(low, high + 1) if p % 12 in classes]


def near(classes, target, low, high):
    """The pitch of the classes nearest the target within [low, high] (the
    range grows upwards to a full octave when it holds none)."""
    options = voiced(classes, low, max(high, low + 11))
    return min(options, key=lambda p: (abs(p - target), p))


def close_voicing(classes, around):
    """A close chord (root, third, fifth in some inversion) near `around`."""
    notes = []
    for c in classes[:3]:
        p = around - ((around - c) % 12)
        if p < around - 6:
            p += 12
        notes.append(p)
    return sorted(notes)


def scale_of(key_root, minor=True):
    steps = (0, 2, 3, 5, 7, 8, 10) if minor else (0, 2, 4, 5, 7, 9, 11)
    base = pitch(key_root + "4") % 12
    return [(base + s) % 12 for s in steps]


RHYTHMS = [
    [1, 1, 1, 1],
    [1.5, 0.5, 1, 1],
    [1, 0.5, 0.5, 2],
    [2, 1, 1],
    [0.5, 0.5, 1, 0.5, 0.5, 1],
    [1, 1, 2],
    [1.5, 0.5, 2],
    [0.75, 0.25, 1, 1, 1],
]


def melody_phrase(rnd, chords, scale, low, high, start_pitch, rhythms, cadence_tonic=None):
    """Notes (beat in phrase, length, pitch) over one bar per chord. Strong
    beats take a chord tone near the last note, others step along the scale."""
    notes = []
    current = start_pitch
    for bar, (root, quality) in enumerate(chords):
        classes = chord(root, quality)
        pattern = rnd.choice(rhythms)
        if bar == len(chords) - 1:
            pattern = [2, 2] if rnd.random() < 0.5 else [1, 3]
        beat = 0.0
        for k, length in enumerate(pattern):
            strong = beat in (0.0, 2.0)
            if bar == len(chords) - 1 and k == len(pattern) - 1 and cadence_tonic is not None:
                current = near([cadence_tonic], current, low, high)
            elif strong:
                current = near(classes, current + rnd.choice((-3, -1, 0, 2, 4)), low, high)
            else:
                options = voiced(scale, low, high)
                index = min(range(len(options)), key=lambda i: abs(options[i] - current))
                index = max(0, min(len(options) - 1, index + rnd.choice((-2, -1, -1, 1, 1, 2))))
                current = options[index]
            notes.append((bar * 4 + beat, length, current))
            beat += length
    return notes


def place(track, notes, offset, velocity, legato=0.95, octave=0, accent=8):
    for beat, length, p in notes:
        v = velocity + (accent if beat % 4 == 0 else 0)
        track.note(offset + beat, length * legato, p + 12 * octave, v)


def bars(chords_text, repeat=1):
    return parse_chords(chords_text) * repeat


def crescendo(track, start, length, low, high):
    steps = 8
    for i in range(steps + 1):
        track.control(start + length * i / steps, 11, low + (high - low) * i / steps)


# ---- battle 1: a march in D minor ----

def battle1(path):
    rnd = random.Random(101)
    song = Song("Hold the Line", 104)
    strings = song.track("Strings", 0, STRINGS, volume=92, pan=54, reverb=70)
    horn = song.track("Horns", 1, HORN, volume=104, pan=44, reverb=60)
    brass = song.track("Brass", 2, BRASS, volume=96, pan=80, reverb=60)
    bass = song.track("Basses", 3, CONTRABASS, volume=100, pan=64, reverb=40)
    cello = song.track("Cellos", 4, CELLO, volume=88, pan=70, reverb=50)
    timp = song.track("Timpani", 5, TIMPANI, volume=108, pan=64, reverb=60)
    drums = song.track("Snare", DRUMS, 0, volume=82, pan=64, reverb=40)
    scale = scale_of("D")

    intro = bars("Dm Dm Bb A")
    a = bars("Dm Bb F C Dm Bb Gm A")
    b = bars("Gm Dm Bb F Gm Dm Eb A")
    outro = bars("Dm Bb A Dm")
    form = [("intro", intro), ("a", a), ("b", b), ("a2", a), ("outro", outro)]

    theme = melody_phrase(rnd, a[:4], scale, pitch("A3"), pitch("D5"), pitch("D4"), RHYTHMS[:6])
    answer = melody_phrase(rnd, a[4:], scale, pitch("A3"), pitch("D5"), theme[-1][2], RHYTHMS[:6],
                           cadence_tonic=pitch("A4") % 12)
    bridge = melody_phrase(rnd, b, scale, pitch("D4"), pitch("F5"), pitch("G4"), RHYTHMS,
                           cadence_tonic=pitch("E4") % 12)

    beat = 0
    for name, chords in form:
        for i, (root, quality) in enumerate(chords):
            classes = chord(root, quality)
            at = beat + i * 4
            loud = name in ("b", "a2")
            strings.chord(at, 4, close_voicing(classes, pitch("A4")), 70 if loud else 58)
            low = near(classes[:1], pitch("D2"), pitch("A1"), pitch("G2"))
            # The basses' march: root, root, fifth, root in eighths and quarters.
            if name == "intro" and i < 2:
                bass.note(at, 4, low, 80)
            else:
                for k, (off, length, step) in enumerate(
                        [(0, 1, 0), (1, 0.5, 0), (1.5, 0.5, 7), (2, 1, 0), (3, 1, 7)]):
                    bass.note(at + off, length * 0.9, low + step, 92 if k in (0, 3) else 76)
            if name != "intro":
                cello.chord(at, 2, [low + 12, low + 19], 64)
                cello.chord(at + 2, 2, [low + 12, low + 19], 58)
            # Timpani on one and three, a roll into each section.
            tonic = near(classes[:1], pitch("D2"), pitch("A1"), pitch("F2"))
            timp.note(at, 0.5, tonic, 100 if i % 4 == 0 else 84)
            timp.note(at + 2, 0.5, tonic + 7 if tonic + 7 <= pitch("A2") else tonic, 80)
            if i == len(chords) - 1 and name != "outro":
                for r in range(8):
                    timp.note(at + 3 + r * 0.125, 0.12, pitch("A1"), 60 + r * 6)
            # Snare: the march pattern, a fill at every fourth bar.
            if name != "intro":
                pattern = [0, 1, 1.5, 2, 3, 3.5] if i % 4 != 3 else [0, 1, 2, 2.5, 3, 3.25, 3.5, 3.75]
                for k, off in enumerate(pattern):
                    drums.note(at + off, 0.25, SNARE, 96 if off in (0, 2) else 64 + k * 2)
                drums.note(at, 0.5, KICK, 90)
            if i == 0 and name in ("a", "b", "a2"):
                drums.note(at, 2, CRASH, 100)
        if name == "a":
            place(horn, theme, beat, 92)
            place(horn, answer, beat + 16, 92)
        elif name == "b":
            place(brass, bridge, beat, 100)
            place(horn, bridge, beat, 74, octave=-1)
        elif name == "a2":
            place(horn, theme, beat, 100)
            place(brass, theme, beat, 80, octave=1, legato=0.6)
            place(horn, answer, beat + 16, 100)
            place(brass, answer, beat + 16, 80, octave=1, legato=0.6)
        elif name == "outro":
            horn.note(beat + 8, 8, pitch("A3"), 90)
            horn.note(beat + 12, 4, pitch("D4"), 96)
            brass.chord(beat + 12, 4, [pitch("D4"), pitch("F4"), pitch("A4")], 96)
            timp.note(beat + 12, 0.5, pitch("D2"), 120)
            for r in range(16):
                timp.note(beat + 13 + r * 0.125, 0.12, pitch("D2"), 70 + r * 3)
        beat += 4 * len(chords)
    song.save(path)


# ---- battle 2: a driving siege in E minor ----

def battle2(path):
    rnd = random.Random(202)
    song = Song("Siege Engines", 132)
    ostinato = song.track("Staccato strings", 0, STRINGS2, volume=96, pan=50, reverb=50)
    choir = song.track("Choir", 1, CHOIR, volume=84, pan=64, reverb=90)
    brass = song.track("Brass", 2, BRASS, volume=100, pan=78, reverb=60)
    trombone = song.track("Trombones", 3, TROMBONE, volume=96, pan=40, reverb=60)
    bass = song.track("Basses", 4, CONTRABASS, volume=104, pan=64, reverb=30)
    hits = song.track("Hits", 5, ORCH_HIT, volume=80, pan=64, reverb=70)
    timp = song.track("Timpani", 6, TIMPANI, volume=104, pan=64, reverb=60)
    drums = song.track("War drums", DRUMS, 0, volume=96, pan=64, reverb=50)
    scale = scale_of("E")

    intro = bars("Em Em Em Em")
    a = bars("Em C G D Em C Am B")
    b = bars("C D Em Em C D B7 B7")
    brk = bars("Am Em Am B")
    outro = bars("Em C B Em")
    form = [("intro", intro), ("a", a), ("b", b), ("break", brk), ("a2", a), ("b2", b),
            ("outro", outro)]
    riff = melody_phrase(rnd, a[:4], scale, pitch("E4"), pitch("E5"), pitch("B4"), RHYTHMS[2:])
    riff2 = melody_phrase(rnd, a[4:], scale, pitch("E4"), pitch("E5"), riff[-1][2], RHYTHMS[2:],
                          cadence_tonic=pitch("B4") % 12)
    call = melody_phrase(rnd, b, scale, pitch("G4"), pitch("G5"), pitch("C5"), RHYTHMS,
                         cadence_tonic=pitch("F#4") % 12)

    beat = 0
    for name, chords in form:
        for i, (root, quality) in enumerate(chords):
            classes = chord(root, quality)
            at = beat + i * 4
            low = near(classes[:1], pitch("E2"), pitch("B1"), pitch("A2"))
            # The engine of the piece: sixteenths on the root, accents 3-3-2.
            if name != "break":
                for s in range(16):
                    accent = s in (0, 3, 6, 8, 11, 14)
                    p = low + 12 if s % 8 != 6 else low + 19
                    ostinato.note(at + s * 0.25, 0.18, p, 92 if accent else 58)
            for off in (0, 1.5, 3):
                bass.note(at + off, 0.4, low, 100 if off == 0 else 86)
            if name not in ("intro",):
                choir.chord(at, 4, close_voicing(classes, pitch("E4")),
                            72 if name in ("b", "b2", "break") else 56)
            # War drums: toms and kick in a galloping figure.
            for off, note, v in ((0, KICK, 110), (0.75, TOM_LOW, 84), (1, TOM_FLOOR, 96),
                                 (2, KICK, 104), (2.5, TOM_LOW, 80), (2.75, TOM_LOW, 86),
                                 (3, TOM_FLOOR, 100), (3.5, TOM_MID, 78)):
                if name == "break" and note != KICK:
                    continue
                drums.note(at + off, 0.25, note, v)
            if name in ("b", "b2"):
                drums.note(at + 1, 0.25, SNARE, 90)
                drums.note(at + 3, 0.25, SNARE, 96)
            timp.note(at, 0.5, near(classes[:1], pitch("E2"), pitch("B1"), pitch("G2")), 96)
            if i == 0 and name != "intro":
                drums.note(at, 2, CRASH, 104)
                hits.chord(at, 1, close_voicing(classes, pitch("E4")), 96)
        if name == "a":
            place(trombone, riff, beat, 92, octave=-1)
            place(trombone, riff2, beat + 16, 92, octave=-1)
        elif name in ("b", "b2"):
            place(brass, call, beat, 104)
            if name == "b2":
                place(trombone, call, beat, 88, octave=-1)
        elif name == "a2":
            place(brass, riff, beat, 98)
            place(brass, riff2, beat + 16, 98)
            place(trombone, riff, beat, 84, octave=-1)
            place(trombone, riff2, beat + 16, 84, octave=-1)
        elif name == "break":
            crescendo(choir, beat, 16, 70, 127)
            for r in range(32):
                timp.note(beat + 12 + r * 0.125, 0.12, pitch("B1"), 50 + r * 2)
        elif name == "outro":
            brass.chord(beat + 12, 4, [pitch("E4"), pitch("G4"), pitch("B4")], 110)
            trombone.chord(beat + 12, 4, [pitch("E3"), pitch("B3")], 104)
            hits.chord(beat + 12, 1, [pitch("E4"), pitch("G4"), pitch("B4")], 110)
            timp.note(beat + 12, 1, pitch("E2"), 124)
        beat += 4 * len(chords)
    song.save(path)


# ---- battle 3: a calmer watch in A minor ----

def battle3(path):
    rnd = random.Random(303)
    song = Song("Dusk on the Walls", 88)
    harp = song.track("Harp", 0, HARP, volume=96, pan=46, reverb=80)
    flute = song.track("Flute", 1, FLUTE, volume=98, pan=72, reverb=80)
    oboe = song.track("Oboe", 2, OBOE, volume=92, pan=56, reverb=80)
    pad = song.track("Strings", 3, STRINGS2, volume=80, pan=64, reverb=90)
    pizz = song.track("Pizzicato", 4, PIZZ, volume=96, pan=82, reverb=60)
    horn = song.track("Horn", 5, HORN, volume=80, pan=36, reverb=80)
    drums = song.track("Percussion", DRUMS, 0, volume=60, pan=64, reverb=70)
    scale = scale_of("A")

    intro = bars("Am F Am F")
    a = bars("Am F C G Am F E E")
    b = bars("F G C Am Dm G E7 E7")
    outro = bars("Am F E Am")
    form = [("intro", intro), ("a", a), ("b", b), ("a2", a), ("outro", outro)]
    theme = melody_phrase(rnd, a[:4], scale, pitch("E5"), pitch("A6"), pitch("A5"), RHYTHMS)
    answer = melody_phrase(rnd, a[4:], scale, pitch("E5"), pitch("A6"), theme[-1][2], RHYTHMS,
                           cadence_tonic=pitch("G#5") % 12)
    song_b = melody_phrase(rnd, b, scale, pitch("D4"), pitch("D5"), pitch("A4"), RHYTHMS,
                           cadence_tonic=pitch("B4") % 12)

    beat = 0
    for name, chords in form:
        for i, (root, quality) in enumerate(chords):
            classes = chord(root, quality)
            at = beat + i * 4
            # Harp: a rising and falling arpeggio in eighths.
            tones = voiced(classes, pitch("A3"), pitch("E5"))[:6]
            figure = tones + tones[-2:0:-1]
            for s in range(8):
                harp.note(at + s * 0.5, 1.2, figure[s % len(figure)], 70 if s % 4 else 84)
            low = near(classes[:1], pitch("A2"), pitch("E2"), pitch("D3"))
            if name != "intro":
                pizz.note(at, 0.5, low, 90)
                pizz.note(at + 2, 0.5, low + 7, 78)
                pizz.note(at + 3, 0.5, low + 12, 70)
                drums.note(at + 1, 0.2, 82, 50)  # shaker
                drums.note(at + 3, 0.2, 82, 56)
            pad.chord(at, 4, close_voicing(classes, pitch("E4")), 54 if name != "b" else 64)
            if i == 0 and name in ("b", "outro"):
                drums.note(at, 2, 81, 70)  # open triangle
        if name == "a":
            place(flute, theme, beat, 84)
            place(flute, answer, beat + 16, 84)
        elif name == "b":
            place(oboe, song_b, beat, 88)
            horn.note(beat + 24, 8, pitch("E3"), 70)
        elif name == "a2":
            place(flute, theme, beat, 90)
            place(oboe, theme, beat, 66, octave=-1)
            place(flute, answer, beat + 16, 90)
            place(oboe, answer, beat + 16, 66, octave=-1)
        elif name == "outro":
            flute.note(beat + 12, 4, pitch("A5"), 80)
            horn.chord(beat + 12, 4, [pitch("A2"), pitch("E3")], 70)
        beat += 4 * len(chords)
    song.save(path)


# ---- stingers ----

def victory(path):
    song = Song("Victory", 120)
    trumpet = song.track("Trumpets", 0, TRUMPET, volume=112, pan=60, reverb=70)
    brass = song.track("Brass", 1, BRASS, volume=104, pan=70, reverb=70)
    trombone = song.track("Trombones", 2, TROMBONE, volume=100, pan=50, reverb=70)
    timp = song.track("Timpani", 3, TIMPANI, volume=110, pan=64, reverb=70)
    drums = song.track("Cymbal", DRUMS, 0, volume=90, pan=64, reverb=70)
    for k, p in enumerate(("G4", "G4", "G4")):
        trumpet.note(k / 3, 0.3, pitch(p), 96)
    trumpet.note(1, 0.9, pitch("C5"), 108)
    trumpet.note(2, 0.5, pitch("E5"), 104)
    trumpet.note(2.5, 0.5, pitch("D5"), 100)
    trumpet.note(3, 3, pitch("G5"), 116)
    brass.chord(3, 3, [pitch("C4"), pitch("E4"), pitch("G4"), pitch("C5")], 104)
    trombone.chord(1, 2, [pitch("C3"), pitch("G3")], 96)
    trombone.chord(3, 3, [pitch("C3"), pitch("G3"), pitch("E4")], 104)
    timp.note(1, 0.5, pitch("C2"), 110)
    for r in range(12):
        timp.note(2 + r / 12, 0.1, pitch("G1"), 60 + r * 4)
    timp.note(3, 1, pitch("C2"), 124)
    drums.note(3, 3, CRASH, 110)
    song.save(path)


def lose(path):
    song = Song("Defeat", 72)
    horn = song.track("Horns", 0, HORN, volume=108, pan=54, reverb=80)
    strings = song.track("Strings", 1, STRINGS, volume=100, pan=64, reverb=90)
    trombone = song.track("Trombones", 2, TROMBONE, volume=96, pan=74, reverb=80)
    timp = song.track("Timpani", 3, TIMPANI, volume=110, pan=64, reverb=80)
    for k, p in enumerate(("G4", "F#4", "F4")):
        horn.note(k * 0.75, 0.7, pitch(p), 96 - k * 4)
    horn.note(2.25, 2.5, pitch("E4"), 84)
    strings.chord(0, 2.25, [pitch("C3"), pitch("G3"), pitch("Eb4")], 70)
    strings.chord(2.25, 2.5, [pitch("C3"), pitch("Ab3"), pitch("C4"), pitch("Eb4")], 76)
    trombone.chord(2.25, 2.5, [pitch("C2"), pitch("C3")], 90)
    timp.note(0, 0.5, pitch("C2"), 100)
    timp.note(2.25, 1, pitch("C2"), 118)
    song.save(path)


def new_wave(path):
    song = Song("New Wave", 100)
    horn = song.track("War horn", 0, TROMBONE, volume=116, pan=64, reverb=90)
    horn2 = song.track("Horns", 1, HORN, volume=100, pan=52, reverb=90)
    timp = song.track("Timpani", 2, TIMPANI, volume=112, pan=64, reverb=80)
    drums = song.track("Drums", DRUMS, 0, volume=100, pan=64, reverb=70)
    horn.note(0, 1.4, pitch("D3"), 110)
    horn.note(1.5, 0.4, pitch("A3"), 104)
    horn.note(2, 1.5, pitch("D4"), 116)
    horn2.chord(2, 1.5, [pitch("D3"), pitch("A3")], 96)
    for off, note, v in ((0, TOM_FLOOR, 110), (0.5, TOM_FLOOR, 90), (1, TOM_LOW, 100),
                         (1.5, TOM_LOW, 104), (1.75, TOM_LOW, 110), (2, KICK, 120)):
        drums.note(off, 0.25, note, v)
    drums.note(2, 1.5, CRASH, 100)
    timp.note(0, 0.5, pitch("D2"), 110)
    timp.note(2, 1, pitch("D2"), 124)
    song.save(path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: compose.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in (("battle1", battle1), ("battle2", battle2), ("battle3", battle3),
                       ("victory", victory), ("lose", lose), ("new_wave", new_wave)):
        make(os.path.join(out, name + ".mid"))


if __name__ == "__main__":
    main()

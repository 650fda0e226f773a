"""Writes Standard MIDI Files (format 1) with the standard library only.

A Song holds a tempo and tracks; a track is a channel with an instrument
(General MIDI program) and a list of notes in beats. save() writes the file
bytes: header chunk, a tempo track, then one chunk per track.
"""

import struct

TICKS = 480  # per beat


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name, channel, program, volume=100, pan=64, reverb=50):
        self.name = name
        self.channel = channel
        self.program = program
        self.volume = volume
        self.pan = pan
        self.reverb = reverb
        self.notes = []  # (start beat, length in beats, pitch, velocity)
        self.controls = []  # (beat, controller, value)

    def note(self, start, length, pitch, velocity=90):
        self.notes.append((start, length, int(pitch), max(1, min(127, int(velocity)))))

    def chord(self, start, length, pitches, velocity=80):
        for p in pitches:
            self.note(start, length, p, velocity)

    def control(self, beat, controller, value):
        self.controls.append((beat, controller, max(0, min(127, int(value)))))

    def events(self):
        ch = self.channel
        ev = []  # (tick, order, bytes): note-offs before note-ons at one tick
        ev.append((0, 0, bytes([0xC0 | ch, self.program])))
        ev.append((0, 0, bytes([0xB0 | ch, 7, self.volume])))
        ev.append((0, 0, bytes([0xB0 | ch, 10, self.pan])))
        ev.append((0, 0, bytes([0xB0 | ch, 91, self.reverb])))
        for beat, controller, value in self.controls:
            ev.append((int(round(beat * TICKS)), 1, bytes([0xB0 | ch, controller, value])))
        for start, length, pitch, velocity in self.notes:
            on = int(round(start * TICKS))
            off = max(on + 1, int(round((start + length) * TICKS)) - 1)
            ev.append((on, 2, bytes([0x90 | ch, pitch, velocity])))
            ev.append((off, 0, bytes([0x80 | ch, pitch, 0])))
        ev.sort(key=lambda e: (e[0], e[1]))
        return ev


def _chunk(kind, data):
    return kind + struct.pack(">I", len(data)) + data


def _track_bytes(name, events):
    data = bytearray()
    encoded = name.encode("ascii")
    data += b"\x00\xff\x03" + _varlen(len(encoded)) + encoded
    last = 0
    for tick, _, message in events:
        data += _varlen(tick - last) + message
        last = tick
    data += b"\x00\xff\x2f\x00"
    return _chunk(b"MTrk", bytes(data))


class Song:
    def __init__(self, title, bpm):
        self.title = title
        self.bpm = bpm
        self.tracks = []

    def track(self, *args, **kwargs):
        t = Track(*args, **kwargs)
        self.tracks.append(t)
        return t

    def save(self, path):
        tempo = int(round(60_000_000 / self.bpm))
        tempo_events = [(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
                        (0, 0, b"\xff\x58\x04\x04\x02\x18\x08")]
        chunks = [_chunk(b"MThd", struct.pack(">HHH", 1, len(self.tracks) + 1, TICKS)),
                  _track_bytes(self.title, tempo_events)]
        chunks += [_track_bytes(t.name, t.events()) for t in self.tracks]
        with open(path, "wb") as f:
            f.write(b"".join(chunks))

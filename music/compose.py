#!/usr/bin/python3
"""Writes the game's music and jingles as General MIDI files, and tracks.json, the list the build renders.

    /usr/bin/python3 music/compose.py [OUTDIR]      (default: the folder of this script)

Each piece is a score: melodies written out note by note, chords per bar, and accompaniment patterns that
play those chords (picked guitar, banjo rolls, boom-chick bass, stride piano, brushed drums). A looping piece
ends on a turnaround into its own beginning; its MIDI file runs a few seconds past the loop point so the
renderer catches the last notes' tails and folds them into the start (assets/README.md).
Deterministic: the same script writes the same bytes."""

import json
import os
import random
import sys

import mido

TPB = 480  # ticks per beat
TAIL_BEATS = 8  # silence after the loop point, for release and reverb tails

NOTE_NAMES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}

# General MIDI programs (numbered from 0) and drum keys.
STEEL_GUITAR, NYLON_GUITAR, CLEAN_GUITAR = 25, 24, 27
ACOUSTIC_BASS, PIZZ = 32, 45
FLUTE, WHISTLE, OCARINA, CLARINET = 73, 78, 79, 71
HARMONICA, ACCORDION, FIDDLE, BANJO = 22, 21, 110, 105
PIANO, HONKY_TONK, GLOCK, MARIMBA, CELESTA, HARP = 0, 3, 9, 12, 8, 46
TRUMPET, TROMBONE, TUBA, MUTED_TRUMPET, BRASS = 56, 57, 58, 59, 61
KICK, SIDE_STICK, SNARE, CLAP, CLOSED_HAT, PEDAL_HAT, OPEN_HAT = 36, 37, 38, 39, 42, 44, 46
CRASH, RIDE, TAMBOURINE, COWBELL, SHAKER, HI_WOOD, LO_WOOD, TRIANGLE = 49, 51, 54, 56, 70, 76, 77, 81


def pitch(name):
    """'f#5' -> MIDI note number (C4 = 60)."""
    letter, rest = name[0], name[1:]
    value = NOTE_NAMES[letter]
    while rest and rest[0] in "#b":
        value += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + value


def chord_tones(symbol):
    """'F#m7' -> pitch classes, root first."""
    root = NOTE_NAMES[symbol[0].lower()]
    rest = symbol[1:]
    if rest[:1] in ("#", "b"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    minor = rest.startswith("m")
    third = 3 if minor else 4
    tones = [0, third, 7]
    if rest.endswith("7"):
        tones.append(10)
    return [(root + t) % 12 for t in tones]


def near(pc, around):
    """The note of pitch class `pc` closest to MIDI note `around`."""
    best = around - ((around - pc) % 12)
    return best if around - best <= 6 else best + 12


class Score:
    """Notes on channels at beat positions; written out as a type-1 MIDI file, one track per channel."""

    def __init__(self, name, bpm, seed, swing=0.0):
        self.name = name
        self.bpm = bpm
        self.swing = swing  # how late an off-beat eighth falls, as a share of an eighth
        self.rng = random.Random(seed)
        self.events = {}  # channel -> list of (tick, order, message)
        self.programs = {}
        self.volumes = {}
        self.pans = {}
        self.reverbs = {}

    def instrument(self, channel, program, volume=100, pan=64, reverb=40):
        self.programs[channel] = program
        self.volumes[channel] = volume
        self.pans[channel] = pan
        self.reverbs[channel] = reverb

    def tick(self, beat):
        whole, frac = divmod(beat, 1.0)
        if self.swing and abs(frac - 0.5) < 1e-6:
            frac = 0.5 + self.swing * 0.5
        return int(round((whole + frac) * TPB))

    def note(self, channel, beat, beats, note, velocity, humanise=True):
        if humanise and channel != 9:
            beat += self.rng.uniform(-0.012, 0.012)
            velocity += self.rng.randint(-6, 6)
        velocity = max(1, min(127, velocity))
        start = max(0, self.tick(beat))
        end = max(start + 1, self.tick(beat + beats) - 12)
        ev = self.events.setdefault(channel, [])
        ev.append((start, 1, mido.Message("note_on", channel=channel, note=note, velocity=velocity)))
        ev.append((end, 0, mido.Message("note_off", channel=channel, note=note, velocity=0)))

    def bend(self, channel, beat, value):
        self.events.setdefault(channel, []).append(
            (self.tick(beat), 2, mido.Message("pitchwheel", channel=channel, pitch=value)))

    def melody(self, channel, start, line, velocity, octave_shift=0):
        """Plays 'd5/1 e5/.5 r/2 ...' from `start`; returns the beat after its last note."""
        beat = start
        for token in line.split():
            name, length = token.split("/")
            length = float(length)
            if name != "r":
                accent = 8 if abs(beat % 2) < 1e-6 else 0
                self.note(channel, beat, length, pitch(name) + 12 * octave_shift, velocity + accent)
            beat += length
        return beat

    def write(self, path, end_beat, loop_beat=None):
        if loop_beat is not None:
            # Notes that end with the loop ring on a little past it, so the piece flows into its beginning
            # instead of stopping for a breath before it.
            loop_tick = int(loop_beat * TPB)
            for events in self.events.values():
                for k, (tick, order, msg) in enumerate(events):
                    if msg.type == "note_off" and loop_tick - TPB // 8 <= tick <= loop_tick:
                        events[k] = (loop_tick + TPB // 4, order, msg)
        midi = mido.MidiFile(type=1, ticks_per_beat=TPB)
        meta = mido.MidiTrack()
        meta.append(mido.MetaMessage("track_name", name=self.name, time=0))
        meta.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(self.bpm), time=0))
        meta.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
        meta.append(mido.MetaMessage("end_of_track", time=int(end_beat * TPB)))
        midi.tracks.append(meta)
        for channel in sorted(self.events):
            track = mido.MidiTrack()
            if channel != 9:
                track.append(mido.Message("program_change", channel=channel, program=self.programs[channel], time=0))
            for control, value in ((7, self.volumes.get(channel, 100)), (10, self.pans.get(channel, 64)),
                                   (91, self.reverbs.get(channel, 40)), (93, 0)):
                track.append(mido.Message("control_change", channel=channel, control=control, value=value, time=0))
            now = 0
            for tick, _, msg in sorted(self.events[channel], key=lambda e: (e[0], e[1])):
                track.append(msg.copy(time=tick - now))
                now = tick
            track.append(mido.MetaMessage("end_of_track", time=max(0, int(end_beat * TPB) - now)))
            midi.tracks.append(track)
        midi.save(path)


# Accompaniment: each plays one bar (four beats) of a chord from `beat`.

def boom_chick_bass(s, ch, beat, chord, velocity, walk_to=None):
    tones = chord_tones(chord)
    root = near(tones[0], 40)
    fifth = near(tones[2], root - 5) if near(tones[2], root - 5) < root else near(tones[2], root - 5) - 12
    s.note(ch, beat, 0.9, root, velocity)
    if walk_to is None:
        s.note(ch, beat + 2, 0.9, fifth if fifth >= 28 else fifth + 12, velocity - 8)
    else:
        # A walk up to the next chord's root over beats 3 and 4.
        target = near(chord_tones(walk_to)[0], root + 3)
        step = 1 if target > root else -1
        s.note(ch, beat + 2, 0.9, root + 2 * step if abs(target - root) > 2 else root, velocity - 6)
        s.note(ch, beat + 3, 0.9, target - step, velocity - 4)


def picked_guitar(s, ch, beat, chord, velocity):
    """Alternating bass and a picked pattern, Travis style."""
    tones = chord_tones(chord)
    bass = [near(tones[0], 50), near(tones[2], 47)]
    upper = sorted(near(t, 62) for t in tones[:3])
    pattern = [(0, bass[0]), (0.5, upper[2]), (1, upper[0]), (1.5, upper[1]),
               (2, bass[1]), (2.5, upper[2]), (3, upper[0]), (3.5, upper[1])]
    for at, n in pattern:
        s.note(ch, beat + at, 0.9 if at % 1 == 0 else 0.5, n, velocity - (0 if at % 1 == 0 else 10))


def strummed_guitar(s, ch, beat, chord, velocity):
    """Chops on two and four, the strings hit a few milliseconds apart."""
    tones = chord_tones(chord)
    voicing = sorted(near(t, 57 + i * 4) for i, t in enumerate(tones[:3] + [tones[0]]))
    for at in (1, 3):
        for i, n in enumerate(voicing):
            s.note(ch, beat + at + i * 0.015, 0.35, n, velocity - i * 3, humanise=False)


def banjo_roll(s, ch, beat, chord, velocity, top=None):
    """A forward roll: thumb, index, middle across eight eighths (3-3-2)."""
    tones = chord_tones(chord)
    low, mid, high = near(tones[0], 55), near(tones[1], 62), near(tones[2], 67)
    if top is not None:
        high = top
    order = [low, mid, high, low, mid, high, low, high]
    for i, n in enumerate(order):
        s.note(ch, beat + i * 0.5, 0.5, n, velocity - (0 if i in (0, 3, 6) else 10))


def stride_piano(s, ch, beat, chord, velocity):
    tones = chord_tones(chord)
    root = near(tones[0], 41)
    fifth = near(tones[2], 41)
    mid = sorted(near(t, 60 + i * 3) for i, t in enumerate(tones[1:] + [tones[0]]))
    for at, low in ((0, root), (2, fifth)):
        s.note(ch, beat + at, 0.8, low, velocity)
    for at in (1, 3):
        for n in mid:
            s.note(ch, beat + at, 0.45, n, velocity - 14)


def pad(s, ch, beat, chord, velocity, beats=4):
    for i, t in enumerate(chord_tones(chord)[:3]):
        s.note(ch, beat, beats - 0.1, near(t, 60 + i * 4), velocity - i * 4)


def counter_line(s, ch, beat, chord, velocity, state):
    """Two half notes on chord tones, each moving as little as it can from the last."""
    for half in (0, 2):
        candidates = [near(t, state["last"]) for t in chord_tones(chord)[:3]]
        candidates = [c for c in candidates if c != state["last"]] or candidates
        n = min(candidates, key=lambda c: abs(c - state["last"]))
        s.note(ch, beat + half, 1.9, n, velocity)
        state["last"] = n


def glock_sparkle(s, ch, beat, chord, velocity):
    tones = chord_tones(chord)
    for i, at in enumerate((0, 0.5, 1.5, 3)):
        s.note(ch, beat + at, 0.5, near(tones[i % 3], 84), velocity - i * 6)


# Drums: one bar each.

def drums_brush(s, beat, velocity):
    for i in range(8):
        s.note(9, beat + i * 0.5, 0.25, SHAKER, velocity - (0 if i % 2 == 0 else 14))
    for at in (1, 3):
        s.note(9, beat + at, 0.25, SIDE_STICK, velocity - 8)
    s.note(9, beat, 0.25, KICK, velocity - 18)


def drums_train(s, beat, velocity, fill=False):
    """The train beat: snare eighths, accents on two and four, kick on one and three."""
    for i in range(8):
        accent = i in (2, 6)
        s.note(9, beat + i * 0.5, 0.25, SNARE, velocity if accent else velocity - 34)
    for at in (0, 2):
        s.note(9, beat + at, 0.25, KICK, velocity - 14)
    for i in range(4):
        s.note(9, beat + i + 0.5, 0.25, CLOSED_HAT, velocity - 18)
    if fill:
        for i in range(4):
            s.note(9, beat + 3 + i * 0.25, 0.25, SNARE, velocity - 20 + i * 6)


def drums_shuffle(s, beat, velocity):
    for i in range(8):
        s.note(9, beat + i * 0.5, 0.25, RIDE if i % 2 == 0 else CLOSED_HAT, velocity - 20 - (i % 2) * 8)
    for at in (1, 3):
        s.note(9, beat + at, 0.25, SNARE, velocity - 6)
    for at in (0, 2.5 if velocity > 80 else 2):
        s.note(9, beat + at, 0.25, KICK, velocity - 16)


def drums_claps(s, beat, velocity):
    for at in (1, 3):
        s.note(9, beat + at, 0.25, CLAP, velocity)
    s.note(9, beat, 0.25, KICK, velocity - 10)
    s.note(9, beat + 2, 0.25, TAMBOURINE, velocity - 24)


def bars(progression):
    return progression.split()


# ---- The menu: "Front Porch", G major, 96 beats a minute, laid back. ----

def front_porch():
    s = Score("Front Porch", 96, seed=3)
    s.instrument(0, STEEL_GUITAR, 100, 50, 50)
    s.instrument(1, ACOUSTIC_BASS, 94, 64, 20)
    s.instrument(2, FLUTE, 96, 76, 60)
    s.instrument(3, HARMONICA, 92, 70, 50)
    s.instrument(4, FIDDLE, 78, 40, 60)
    s.instrument(5, GLOCK, 70, 90, 60)
    s.instrument(6, ACCORDION, 62, 30, 50)
    s.instrument(7, CLARINET, 90, 80, 60)
    sections = [
        ("intro", "G C G D", None),
        ("A", "G C G D G C D G", "b4/1 d5/1 g5/1.5 f#5/.5 e5/1 g5/1 e5/1 c5/1 d5/1.5 b4/.5 g4/1 b4/1 a4/3 r/1 "
                                 "b4/1 d5/1 g5/1 a5/1 g5/1 e5/1 c5/1 e5/1 d5/1 c5/1 b4/1 a4/1 g4/3 r/1"),
        ("B", "C C G G Am D G D7", "e5/1.5 d5/.5 c5/1 e5/1 g5/2 e5/2 d5/1.5 c5/.5 b4/1 d5/1 g5/3 r/1 "
                                   "c5/1 e5/1 a5/1.5 g5/.5 f#5/1 e5/1 d5/2 b4/1 d5/1 g5/1 b5/1 a5/2 f#5/1 r/1"),
        ("A2", "G C G D G C D G", None),
        ("bridge", "Em C G D Em C Am D", "e5/2 g5/1 b5/1 a5/2 g5/2 g5/1 f#5/1 d5/2 d5/2 f#5/1 a5/1 "
                                         "b5/2 a5/1 g5/1 e5/2 g5/2 c5/1 e5/1 a5/1 g5/1 f#5/3 r/1"),
        ("A3", "G C G D G C D G", None),
        ("outro", "C G D D7", "e5/1 d5/1 c5/2 b4/1 d5/1 g4/2 a4/4 r/2 f#4/1 a4/1"),
    ]
    melody_a = sections[1][2]
    beat = 0.0
    counter = {"last": 74}
    for name, progression, line in sections:
        chords = bars(progression)
        start = beat
        for i, chord in enumerate(chords):
            b = start + 4 * i
            last = i == len(chords) - 1
            soft = name in ("intro", "outro", "bridge")
            picked_guitar(s, 0, b, chord, 74 if soft else 82)
            if name != "intro" or i >= 2:
                walk = chords[i + 1] if i + 1 < len(chords) and i % 4 == 3 else None
                boom_chick_bass(s, 1, b, chord, 86, walk)
            if name == "intro":
                glock_sparkle(s, 5, b, chord, 70)
            elif name in ("B", "bridge"):
                pad(s, 6, b, chord, 60)
            if name not in ("intro",):
                drums_brush(s, b, 58 if soft else 70)
            if name == "A2":
                counter_line(s, 4, b, chord, 66, counter)
            if name == "A3" and i % 2 == 1:
                glock_sparkle(s, 5, b, chord, 58)
            if last and name in ("A", "A3") :
                s.note(9, b + 3.5, 0.5, OPEN_HAT, 50)
        if name in ("A", "A2", "A3"):
            s.melody(3 if name == "A2" else 2, start, line or melody_a, 84)
            if name == "A3":
                s.melody(4, start, melody_a, 60, octave_shift=-1)
        elif name == "B":
            s.melody(3, start, line, 86)
        elif name == "bridge":
            s.melody(7, start, line, 80)
        elif name == "outro":
            s.melody(2, start, line, 74)
        beat = start + 4 * len(chords)
    return s, beat


# ---- A match: "Harvest Hoedown", D major, 132 beats a minute, fiddle and banjo. ----

def harvest_hoedown():
    s = Score("Harvest Hoedown", 132, seed=5)
    s.instrument(0, BANJO, 92, 44, 30)
    s.instrument(1, ACOUSTIC_BASS, 96, 64, 20)
    s.instrument(2, FIDDLE, 100, 74, 45)
    s.instrument(3, HARMONICA, 90, 84, 45)
    s.instrument(4, STEEL_GUITAR, 84, 30, 40)
    s.instrument(5, ACCORDION, 64, 96, 40)
    fiddle_a = ("a4/.5 d5/.5 f#5/.5 a5/.5 f#5/.5 d5/.5 f#5/.5 a5/.5 b5/1 a5/.5 g5/.5 b5/1 g5/1 "
                "a5/.5 f#5/.5 d5/.5 f#5/.5 a5/1 f#5/1 e5/.5 f#5/.5 g5/.5 e5/.5 c#5/1 a4/1 "
                "d5/.5 e5/.5 f#5/.5 g5/.5 a5/1 d6/1 b5/.5 a5/.5 g5/.5 f#5/.5 g5/1 b5/1 "
                "a5/.5 g5/.5 f#5/.5 e5/.5 c#5/.5 e5/.5 a4/1 d5/2 r/1 a4/1")
    fiddle_b = ("g5/1 b5/1 d6/1 b5/1 c6/.5 b5/.5 a5/.5 g5/.5 b5/2 a5/1 f#5/1 d5/1 f#5/1 a5/3 r/1 "
                "g5/.5 f#5/.5 e5/.5 f#5/.5 g5/1 b5/1 a5/.5 g5/.5 f#5/.5 e5/.5 c#5/1 e5/1 "
                "d5/.5 f#5/.5 a5/.5 d6/.5 c#6/.5 a5/.5 f#5/1 e5/1 g5/1 c#5/1 a4/1")
    bridge = ("f#5/2 d5/1 f#5/1 g5/2 b5/2 a5/3 f#5/1 e5/4 d5/1 f#5/1 b5/2 b5/1 a5/1 g5/2 a5/2 c#6/2 e6/2 r/2")
    turn = "b5/1 a5/1 g5/1 b5/1 a5/2 f#5/2 e5/1 f#5/1 g5/1 a5/1 c#5/1 e5/1 a4/2"
    sections = [
        ("intro", "D D G A", None),
        ("A", "D G D A D G A D", fiddle_a),
        ("A2", "D G D A D G A D", fiddle_a),
        ("B", "G G D D Em A D A7", fiddle_b),
        ("break", "D D G G A A D D", None),
        ("bridge", "Bm G D A Bm G A A", bridge),
        ("A3", "D G D A D G A D", fiddle_a),
        ("turn", "G D A A7", turn),
    ]
    beat = 0.0
    tops = [74, 76, 78, 76, 74, 73, 71, 69]
    for name, progression, line in sections:
        chords = bars(progression)
        start = beat
        for i, chord in enumerate(chords):
            b = start + 4 * i
            last = i == len(chords) - 1
            if name == "break":
                banjo_roll(s, 0, b, chord, 96, top=near(chord_tones(chord)[i % 3], tops[i]))
                drums_claps(s, b, 84)
            else:
                banjo_roll(s, 0, b, chord, 72 if name != "intro" else 84)
            if name != "intro" or i >= 2:
                walk = chords[i + 1] if i + 1 < len(chords) and i % 4 == 3 else None
                boom_chick_bass(s, 1, b, chord, 92, walk)
            if name not in ("intro", "break"):
                strummed_guitar(s, 4, b, chord, 70)
                drums_train(s, b, 88 if name != "bridge" else 78, fill=last)
            if name in ("B", "bridge"):
                pad(s, 5, b, chord, 56)
        if line:
            channel = 3 if name == "bridge" else 2
            s.melody(channel, start, line, 90)
            if name == "A2":
                s.melody(3, start, line, 64, octave_shift=-1)
        if name in ("A", "A3"):
            s.note(9, start, 0.5, CRASH, 70)
        beat = start + 4 * len(chords)
    return s, beat


# ---- A match: "Tractor Two-Step", F major, 112 beats a minute, a shuffle on honky-tonk piano. ----

def tractor_two_step():
    s = Score("Tractor Two-Step", 112, seed=7, swing=0.3)
    s.instrument(0, HONKY_TONK, 88, 56, 40)
    s.instrument(1, ACOUSTIC_BASS, 96, 64, 20)
    s.instrument(2, HARMONICA, 96, 74, 45)
    s.instrument(3, CLEAN_GUITAR, 92, 40, 45)
    s.instrument(4, ACCORDION, 80, 86, 50)
    s.instrument(5, PIANO, 96, 60, 40)
    melody_a = ("c5/1 f5/1 a5/1.5 g5/.5 f5/1 c5/1 a4/2 bb4/1 d5/1 f5/1 d5/1 c5/3 r/1 "
                "a4/1 c5/1 f5/1 g5/1 a5/1.5 g5/.5 f5/1 d5/1 g5/1 f5/1 d5/1 b4/1 c5/2 e5/1 g5/1")
    melody_b = ("d5/.5 f5/.5 bb5/2 a5/1 g5/1 f5/1 d5/2 c5/.5 f5/.5 a5/2 g5/1 f5/3 r/1 "
                "b4/1 d5/1 g5/1 f5/1 d5/2 b4/2 c5/1 e5/1 g5/1 c6/1 bb5/2 g5/1 e5/1")
    bridge = "d5/2 f5/2 f5/2 d5/2 c5/2 a4/1 c5/1 e5/4 f5/2 a5/2 bb5/2 f5/2 g5/2 b5/1 d6/1 c6/2 bb5/2"
    # The last bar runs up into the first: the loop comes round without a gap.
    tag = "d5/1 f5/1 bb5/2 a5/2 f5/2 g5/1 e5/1 c5/1 e5/1 g5/1 e5/.5 f5/.5 g5/.5 bb5/.5 a5/.5 g5/.5"
    sections = [
        ("intro", "F Bb C7 C7", "r/12 c5/.5 d5/.5 e5/.5 g5/.5 bb5/.5 g5/.5 e5/.5 c5/.5"),
        ("A", "F F Bb F F Dm G7 C7", melody_a),
        ("B", "Bb Bb F F G7 G7 C C7", melody_b),
        ("A2", "F F Bb F F Dm G7 C7", melody_a),
        ("solo", "F Bb F C7 F Bb C7 F", None),
        ("bridge", "Dm Bb F C Dm Bb G7 C7", bridge),
        ("A3", "F F Bb F F Dm G7 C7", melody_a),
        ("tag", "Bb F C7 C7", tag),
    ]
    beat = 0.0
    for name, progression, line in sections:
        chords = bars(progression)
        start = beat
        for i, chord in enumerate(chords):
            b = start + 4 * i
            stride_piano(s, 0, b, chord, 76 if name != "solo" else 68)
            walk = chords[i + 1] if i + 1 < len(chords) and i % 2 == 1 else None
            if name == "tag" and i == len(chords) - 1:
                walk = "F"  # back to the top
            boom_chick_bass(s, 1, b, chord, 92, walk)
            drums_shuffle(s, b, 86 if name not in ("intro", "bridge") else 72)
            if name == "tag" and i == len(chords) - 1:
                for k in range(4):
                    s.note(9, b + 3 + k * 0.25, 0.25, SNARE, 60 + k * 8)
            if name in ("B", "A3"):
                strummed_guitar(s, 4, b, chord, 62)
            if name == "bridge":
                pad(s, 4, b, chord, 58)
            if name == "solo":
                # Right-hand runs on the chord, rising then falling, a different turn each bar.
                tones = chord_tones(chord)
                run = sorted({near(t, 72) for t in tones} | {near(t, 79) for t in tones})
                order = run + run[::-1][1:3] if i % 2 == 0 else run[::-1] + run[1:3]
                for k, n in enumerate(order[:8]):
                    s.note(5, b + k * 0.5, 0.45, n, 84 - (k % 2) * 10)
        if line:
            channel = {"B": 3, "bridge": 4, "tag": 3}.get(name, 2)
            s.melody(channel, start, line, 90 if channel != 4 else 80)
            if name == "A3":
                s.melody(3, start, line, 58, octave_shift=-1)
        beat = start + 4 * len(chords)
    return s, beat


# ---- A match: "Sunday Picnic", A major, 120 beats a minute, light and bouncy: whistle, marimba, pizzicato. ----

def sunday_picnic():
    s = Score("Sunday Picnic", 120, seed=9)
    s.instrument(0, STEEL_GUITAR, 90, 44, 40)
    s.instrument(1, ACOUSTIC_BASS, 94, 64, 20)
    s.instrument(2, WHISTLE, 92, 76, 55)
    s.instrument(3, CLARINET, 92, 70, 55)
    s.instrument(4, PIZZ, 84, 90, 45)
    s.instrument(5, MARIMBA, 100, 56, 45)
    s.instrument(6, GLOCK, 66, 96, 60)
    melody_a = ("e5/1 a5/1 c#6/1.5 b5/.5 a5/1 f#5/1 d5/2 c#5/.5 e5/.5 a5/1 e5/1 c#5/1 b4/3 r/1 "
                "c#5/1 e5/1 a5/1 b5/1 c#6/1 b5/1 a5/1 f#5/1 e5/1 g#5/1 b5/1 d6/1 c#6/3 r/1")
    melody_b = ("f#5/1.5 e5/.5 d5/1 f#5/1 a5/2 f#5/2 e5/1.5 d5/.5 c#5/1 e5/1 a5/3 r/1 "
                "d5/1 f#5/1 b5/1.5 a5/.5 g#5/1 f#5/1 e5/2 c#5/1 e5/1 a5/1 c#6/1 b5/2 g#5/1 r/1")
    bridge = ("c#5/2 f#5/2 a5/2 f#5/2 e5/2 c#5/1 e5/1 g#5/4 a5/2 c#6/2 d6/2 a5/2 b5/2 d6/1 f#5/1 "
              "e5/2 g#5/1 b5/1")
    # The last bar runs up into the first: the loop comes round without a gap.
    tag = "f#5/1 a5/1 d6/2 c#6/2 a5/2 b5/1 g#5/1 e5/1 g#5/1 b5/1 g#5/.5 a5/.5 b5/.5 c#6/.5 d6/.5 b5/.5"
    sections = [
        ("intro", "A D E E7", None),
        ("A", "A D A E A D E A", melody_a),
        ("B", "D D A A Bm E A E7", melody_b),
        ("A2", "A D A E A D E A", melody_a),
        ("solo", "A F#m D E A F#m D E", None),
        ("bridge", "F#m D A E F#m D Bm E", bridge),
        ("A3", "A D A E A D E A", melody_a),
        ("tag", "D A E E7", tag),
    ]
    beat = 0.0
    for name, progression, line in sections:
        chords = bars(progression)
        start = beat
        for i, chord in enumerate(chords):
            b = start + 4 * i
            last = i == len(chords) - 1
            picked_guitar(s, 0, b, chord, 70)
            if name != "intro" or i >= 2:
                walk = chords[i + 1] if i + 1 < len(chords) and i % 4 == 3 else None
                if name == "tag" and last:
                    walk = "A"  # back to the top
                boom_chick_bass(s, 1, b, chord, 88, walk)
            if name != "bridge":
                strummed_guitar(s, 4, b, chord, 72)
            else:
                pad(s, 4, b, chord, 60)
            if name != "intro":
                drums_brush(s, b, 72 if name not in ("bridge", "solo") else 62)
            if name in ("intro", "A2"):
                glock_sparkle(s, 6, b, chord, 64 if name == "A2" else 72)
            if name == "solo":
                # The marimba's turn: runs over the chord, up one bar and down the next.
                tones = chord_tones(chord)
                run = sorted({near(t, 72) for t in tones} | {near(t, 79) for t in tones})
                order = run + run[::-1][1:3] if i % 2 == 0 else run[::-1] + run[1:3]
                for k, n in enumerate(order[:8]):
                    s.note(5, b + k * 0.5, 0.45, n, 92 - (k % 2) * 12)
            if last and name in ("A", "A3", "tag"):
                for k in range(4):
                    s.note(9, b + 3 + k * 0.25, 0.25, SNARE, 44 + k * 6)
        if line:
            channel = {"B": 3, "bridge": 3}.get(name, 2)
            s.melody(channel, start, line, 88)
            if name == "A3":
                s.melody(5, start, line, 60, octave_shift=-1)
        beat = start + 4 * len(chords)
    return s, beat


# ---- Jingles: short, never looped. ----

def jingle_success():
    s = Score("Success", 150, seed=11)
    s.instrument(0, TRUMPET, 110, 64, 50)
    s.instrument(1, GLOCK, 90, 80, 60)
    s.instrument(2, BRASS, 90, 50, 50)
    s.instrument(3, TUBA, 100, 64, 30)
    end = s.melody(0, 0, "g4/.5 c5/.5 e5/.5 g5/2.5", 100)
    s.melody(1, 0, "g5/.5 c6/.5 e6/.5 g6/2.5", 80)
    for n in ("c4", "e4", "g4"):
        s.note(2, 1.5, 2.5, pitch(n), 84)
    s.note(3, 1.5, 2.5, pitch("c2"), 96)
    s.note(9, 1.5, 1, CRASH, 70)
    s.note(9, 1.5, 1, KICK, 90)
    return s, end + 2


def jingle_failure():
    s = Score("Failure", 100, seed=13)
    s.instrument(0, MUTED_TRUMPET, 110, 64, 50)
    s.instrument(1, TUBA, 100, 64, 30)
    s.melody(0, 0, "g4/.75 f#4/.75 f4/.75 e4/2.5", 96)
    s.melody(1, 0, "g2/.75 f#2/.75 f2/.75 e2/2.5", 90)
    # The last note sags, wah-wah style.
    for k in range(9):
        s.bend(0, 2.25 + k * 0.25, -300 * (k % 2) - 150 * k // 2)
    s.bend(0, 5.0, 0)
    return s, 6.5


def jingle_purchase():
    s = Score("Purchase", 160, seed=17)
    s.instrument(0, CELESTA, 110, 64, 60)
    s.instrument(1, GLOCK, 96, 80, 60)
    s.melody(0, 0, "c6/.25 e6/.25 g6/.25 c7/1.5", 100)
    s.melody(1, 0.75, "e7/.5 g7/1", 90)
    s.note(9, 0, 0.5, COWBELL, 40)
    s.note(9, 0.75, 1, TRIANGLE, 80)
    return s, 4


def jingle_upgrade():
    s = Score("Upgrade", 150, seed=19)
    s.instrument(0, HARP, 110, 64, 60)
    s.instrument(1, GLOCK, 96, 80, 60)
    s.instrument(2, BRASS, 80, 64, 50)
    run = ["c4", "e4", "g4", "c5", "e5", "g5", "c6", "e6"]
    for k, n in enumerate(run):
        s.note(0, k * 0.125, 1.5, pitch(n), 80 + k * 4)
    s.melody(1, 1.0, "g6/.5 c7/1.5", 96)
    for n in ("c4", "g4", "c5", "e5"):
        s.note(2, 1.0, 1.5, pitch(n), 80)
    return s, 4.5


PIECES = [
    # name, composer, loops, what it is for
    ("music_menu", front_porch, True, "the menu"),
    ("music_hoedown", harvest_hoedown, True, "matches of levels 1, 4, 7 and 10"),
    ("music_two_step", tractor_two_step, True, "matches of levels 2, 5 and 8"),
    ("music_picnic", sunday_picnic, True, "matches of levels 3, 6 and 9"),
    ("jingle_success", jingle_success, False, "success and level up"),
    ("jingle_failure", jingle_failure, False, "failure"),
    ("jingle_purchase", jingle_purchase, False, "a vehicle bought"),
    ("jingle_upgrade", jingle_upgrade, False, "an upgrade bought"),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    index = []
    for name, compose, loops, use in PIECES:
        score, end_beat = compose()
        seconds = end_beat * 60.0 / score.bpm
        score.write(os.path.join(out, name + ".mid"), end_beat + (TAIL_BEATS if loops else 0),
                    end_beat if loops else None)
        index.append({"name": name, "title": score.name, "loops": loops, "seconds": round(seconds, 6),
                      "bpm": score.bpm, "for": use})
    with open(os.path.join(out, "tracks.json"), "w") as f:
        json.dump(index, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()

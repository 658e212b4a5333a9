#!/usr/bin/env python3
"""Synthesises the game's music and sound effects with sox, under the names the game plays.

    make_sounds.py list                      the file names it makes, one per line
    make_sounds.py make NAME... --out DIR    makes those files in DIR (all when no name is given)

Every sound is built from sox's own tone and noise generators ("synth"), shaped with its envelope and
filter effects, mixed, and encoded as MP3 (libsox-fmt-mp3). The music is written by a small
sequencer: a chord progression per piece, a bass line and an arpeggio from the chords, a melody
drawn from the scale by a seeded generator (so every build makes the same notes), and drums. Music
loops run 20 to 40 seconds; effects are short.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

RATE = 44100
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def freq(note):
    """"A4" -> 440.0; "C#5", "Bb3" and MIDI numbers are accepted too."""
    if isinstance(note, (int, float)):
        midi = note
    else:
        name, rest = note[0], note[1:]
        shift = 0
        while rest and rest[0] in "#b":
            shift += 1 if rest[0] == "#" else -1
            rest = rest[1:]
        midi = 12 * (int(rest) + 1) + NOTE_NAMES[name] + shift
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def midi(note):
    name, rest = note[0], note[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE_NAMES[name] + shift


class Sox:
    """Runs sox in a private folder; every step writes one WAV part."""

    def __init__(self, work):
        self.work = work
        self.count = 0

    def path(self, stem):
        self.count += 1
        return os.path.join(self.work, f"{self.count:03d}_{stem}.wav")

    def run(self, args):
        result = subprocess.run(["sox", "-V1"] + args, capture_output=True, text=True)
        if result.returncode != 0:
            raise SystemExit(f"sounds: sox failed: {' '.join(args[:12])} ...\n{result.stderr}")

    def chain(self, segments, stem="part"):
        """Concatenates segments, each a list of sox effects starting with "synth"."""
        out = self.path(stem)
        args = ["-n", "-r", str(RATE), "-c", "1", "-b", "16", out]
        for i, seg in enumerate(segments):
            if i:
                args.append(":")
            args += [str(a) for a in seg]
        self.run(args)
        return out

    def mix(self, parts, stem="mix", effects=(), tail=True):
        """Mixes (file, volume) parts; a part may start later: (file, volume, delay seconds).

        With `tail`, silence is added before a reverb so that its echo can ring out."""
        out = self.path(stem)
        args = ["-m"] if len(parts) > 1 else []
        for part in parts:
            file, volume = part[0], part[1]
            delay = part[2] if len(part) > 2 else 0.0
            if delay:
                shifted = self.path("delay")
                self.run([file, shifted, "pad", f"{delay:.4f}"])
                file = shifted
            args += ["-v", f"{volume:.3f}", file]
        effects = [str(e) for e in effects]
        if tail and "reverb" in effects:
            effects = ["pad", "0", "0.5"] + effects
        self.run(args + [out] + effects)
        return out

    def encode(self, wav, mp3, bitrate=96, effects=()):
        self.run([wav, "-C", str(bitrate), mp3] + [str(e) for e in effects])


# ----------------------------------------------------------------------------------------------
# Instruments: one note as a sox segment

def rest(d):
    return ["synth", f"{d:.4f}", "sine", "0", "vol", "0"]


def tone(d, f, wave="square", decay=None, attack=0.004, volume=1.0):
    decay = d * 0.7 if decay is None else min(decay, d)
    return ["synth", f"{d:.4f}", wave, f"{f:.3f}", "fade", "q", f"{attack:.4f}", f"{d:.4f}", f"{decay:.4f}",
            "vol", f"{volume:.3f}"]


def pluck(d, f, volume=1.0):
    return ["synth", f"{d:.4f}", "pluck", f"{f:.3f}", "fade", "q", "0.002", f"{d:.4f}", f"{d * 0.3:.4f}",
            "vol", f"{volume:.3f}"]


def kick(d):
    return ["synth", f"{d:.4f}", "sine", "150-42", "fade", "q", "0.002", f"{d:.4f}", f"{d * 0.9:.4f}", "vol", "1.0"]


def snare(d):
    return ["synth", f"{d:.4f}", "noise", "synth", f"{d:.4f}", "triangle", "mix", "190", "lowpass", "6000",
            "fade", "q", "0.001", f"{d:.4f}", f"{d * 0.92:.4f}", "vol", "0.55"]


def hat(d):
    return ["synth", f"{d:.4f}", "noise", "highpass", "7000", "fade", "q", "0.001", f"{d:.4f}", f"{d * 0.95:.4f}",
            "vol", "0.3"]


# ----------------------------------------------------------------------------------------------
# The sequencer

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10]}


def chord_notes(root_midi, quality):
    third = 3 if quality == "m" else 4
    fifth = 6 if quality == "dim" else 7
    return [root_midi, root_midi + third, root_midi + fifth]


def melody(rng, progression, key, scale, beats_per_chord, octave_base, rhythm_choices):
    """A line that lands on chord tones at the start of each chord and walks the scale between."""
    tonic = midi(key)
    pitches = sorted({tonic + o * 12 + s for o in range(-1, 3) for s in SCALES[scale]})
    notes = []
    previous = octave_base
    for root, quality in progression:
        tones = [n % 12 for n in chord_notes(root, quality)]
        t = 0.0
        while t < beats_per_chord - 1e-6:
            length = rng.choice(rhythm_choices)
            length = min(length, beats_per_chord - t)
            if t == 0.0 or rng.random() < 0.35:
                candidates = [p for p in pitches if p % 12 in tones and abs(p - previous) <= 7]
            else:
                candidates = [p for p in pitches if 0 < abs(p - previous) <= 3]
            candidates = [p for p in candidates if octave_base - 5 <= p <= octave_base + 12] or [previous]
            pitch = rng.choice(candidates)
            if rng.random() < 0.08 and t > 0:
                notes.append((None, length))
            else:
                notes.append((pitch, length))
                previous = pitch
            t += length
    return notes


def render_song(sox, song):
    beat = 60.0 / song["bpm"]
    rng = random.Random(song["seed"])
    progression = song["progression"] * song["repeats"]
    bpc = song["beats_per_chord"]
    parts = []

    lead = melody(rng, progression, song["key"], song["scale"], bpc, midi(song["lead_octave"]),
                  song["rhythm"])
    segments = []
    for pitch, length in lead:
        d = length * beat
        segments.append(rest(d) if pitch is None else song["lead"](d, freq(pitch)))
    parts.append((sox.chain(segments, "lead"), song["lead_volume"]))

    bass_segments = []
    for root, quality in progression:
        pattern = song["bass_pattern"]
        for offset, length in pattern(bpc):
            note = root - 12 + offset
            bass_segments.append(tone(length * beat, freq(note), song["bass_wave"], decay=length * beat * 0.5,
                                      volume=0.9))
    parts.append((sox.chain(bass_segments, "bass"), song["bass_volume"]))

    if song.get("arp"):
        arp_segments = []
        step = song["arp_step"]
        for root, quality in progression:
            notes = chord_notes(root, quality)
            notes = notes + [notes[0] + 12] + [notes[1] + 12]
            order = song["arp"]
            t = 0.0
            k = 0
            while t < bpc - 1e-6:
                arp_segments.append(pluck(step * beat, freq(notes[order[k % len(order)]]), volume=0.8))
                t += step
                k += 1
        parts.append((sox.chain(arp_segments, "arp"), song["arp_volume"]))

    if song.get("pad"):
        pad_segments = []
        for root, quality in progression:
            d = bpc * beat
            a, b, c = chord_notes(root, quality)
            pad_segments.append(["synth", f"{d:.4f}", "sine", f"{freq(a):.3f}", "synth", f"{d:.4f}", "sine", "mix",
                                 f"{freq(b):.3f}", "synth", f"{d:.4f}", "sine", "mix", f"{freq(c):.3f}",
                                 "tremolo", "5", "30", "fade", "q", f"{d * 0.2:.4f}", f"{d:.4f}", f"{d * 0.2:.4f}",
                                 "vol", "0.5"])
        parts.append((sox.chain(pad_segments, "pad"), song["pad_volume"]))

    if song.get("drums"):
        drum_segments = []
        total_beats = len(progression) * bpc
        pattern = song["drums"]
        step = 0.5
        for i in range(int(total_beats / step)):
            hit = pattern[i % len(pattern)]
            d = step * beat
            drum_segments.append({"k": kick, "s": snare, "h": hat}.get(hit, rest)(d) if hit != "." else rest(d))
        parts.append((sox.chain(drum_segments, "drums"), song["drum_volume"]))

    length = len(progression) * bpc * beat
    mixed = sox.mix(parts, "song", effects=["reverb", "25", "50", "60", "trim", "0", f"{length:.4f}",
                                            "gain", "-n", "-2"], tail=False)
    return mixed


def bass_roots(bpc):
    return [(0, 1)] * int(bpc)


def bass_octaves(bpc):
    return [(0, 0.5), (12, 0.5)] * int(bpc)


def bass_driving(bpc):
    return [(0, 0.5)] * int(bpc * 2)


def bass_long(bpc):
    return [(0, bpc / 2), (7, bpc / 2)]


def lead_square(d, f):
    return tone(d, f, "square", decay=min(d * 0.8, 0.35), volume=0.5)


def lead_triangle(d, f):
    return tone(d, f, "triangle", decay=min(d * 0.8, 0.4), volume=0.9)


def lead_saw(d, f):
    return tone(d, f, "sawtooth", decay=min(d * 0.7, 0.25), volume=0.45)


def lead_bell(d, f):
    return ["synth", f"{d:.4f}", "sine", f"{f:.3f}", "synth", f"{d:.4f}", "sine", "mix", f"{f * 2.0:.3f}",
            "fade", "q", "0.002", f"{d:.4f}", f"{d * 0.9:.4f}", "vol", "0.8"]


def degree(key, semitones, quality):
    return (midi(key) + semitones, quality)


SONGS = {
    # Bright and quick: the battlefield.
    "BGM_Normal_Battle.mp3": dict(
        bpm=150, key="C4", scale="major", seed=11, beats_per_chord=4, repeats=5,
        progression=[degree("C3", 0, ""), degree("C3", 7, ""), degree("C3", 9, "m"), degree("C3", 5, "")],
        lead=lead_square, lead_octave="C5", lead_volume=0.55, rhythm=[0.5, 0.5, 1.0, 0.5, 1.5],
        bass_pattern=bass_octaves, bass_wave="triangle", bass_volume=0.9,
        arp=[0, 1, 2, 3], arp_step=0.5, arp_volume=0.3,
        drums=["k", "h", "s", "h", "k", "k", "s", "h"], drum_volume=0.7),
    # Cheerful and bouncy: the gold mine.
    "BGM_Coin_Get.mp3": dict(
        bpm=132, key="F4", scale="major", seed=23, beats_per_chord=4, repeats=4,
        progression=[degree("F3", 0, ""), degree("F3", 9, "m"), degree("F3", 2, "m"), degree("F3", 7, "")],
        lead=lead_bell, lead_octave="F5", lead_volume=0.5, rhythm=[0.5, 0.5, 0.5, 1.0],
        bass_pattern=bass_roots, bass_wave="sine", bass_volume=1.0,
        arp=[0, 2, 1, 2], arp_step=0.5, arp_volume=0.35,
        drums=["k", ".", "h", ".", "s", ".", "h", "h"], drum_volume=0.5),
    # Slow and mysterious: the summoning room.
    "BGM_Summon.mp3": dict(
        bpm=90, key="D4", scale="dorian", seed=37, beats_per_chord=4, repeats=3,
        progression=[degree("D3", 0, "m"), degree("D3", 10, ""), degree("D3", 3, ""), degree("D3", 10, "")],
        lead=lead_triangle, lead_octave="A4", lead_volume=0.6, rhythm=[1.0, 1.0, 2.0, 0.5, 1.5],
        bass_pattern=bass_long, bass_wave="sine", bass_volume=0.9,
        arp=[0, 1, 2, 4, 3, 2], arp_step=0.5, arp_volume=0.35,
        pad=True, pad_volume=0.35),
    # Fast and tense: the Demon King.
    "BGM_Boss_Battle.mp3": dict(
        bpm=168, key="A3", scale="minor", seed=53, beats_per_chord=4, repeats=6,
        progression=[degree("A2", 0, "m"), degree("A2", 8, ""), degree("A2", 10, ""), degree("A2", 7, "")],
        lead=lead_saw, lead_octave="A4", lead_volume=0.5, rhythm=[0.5, 0.5, 0.5, 1.0, 0.25, 0.25],
        bass_pattern=bass_driving, bass_wave="sawtooth", bass_volume=0.55,
        arp=[0, 1, 2, 1], arp_step=0.25, arp_volume=0.22,
        drums=["k", "h", "s", "h", "k", "k", "s", "k"], drum_volume=0.8),
}


# ----------------------------------------------------------------------------------------------
# Effects and jingles

def notes_line(sox, notes, instrument, stem="line"):
    return sox.chain([rest(d) if n is None else instrument(d, freq(n)) for n, d in notes], stem)


def fx_button(sox):
    return sox.chain([tone(0.05, 880, "square", decay=0.04, volume=0.35), tone(0.07, 1320, "square", decay=0.06,
                                                                                 volume=0.3)])


def fx_attack(sox):
    hit = sox.chain([["synth", "0.16", "noise", "lowpass", "2500", "fade", "q", "0.001", "0.16", "0.14"]], "noise")
    thump = sox.chain([["synth", "0.16", "sine", "220-60", "fade", "q", "0.001", "0.16", "0.15"]], "thump")
    return sox.mix([(hit, 0.6), (thump, 1.0)])


def fx_shop(sox):
    click = sox.chain([["synth", "0.05", "noise", "highpass", "3000", "fade", "q", "0.001", "0.05", "0.04"]], "click")
    bell1 = sox.chain([lead_bell(0.5, freq("G6"))], "bell")
    bell2 = sox.chain([lead_bell(0.6, freq("C7"))], "bell")
    return sox.mix([(click, 0.6), (bell1, 0.6, 0.05), (bell2, 0.6, 0.16)])


def fx_coin(sox):
    return sox.chain([tone(0.07, freq("B5"), "square", decay=0.02, volume=0.45),
                      tone(0.38, freq("E6"), "square", decay=0.34, volume=0.45)])


def fx_encount(sox):
    whoosh = sox.chain([["synth", "0.6", "noise", "bandpass", "1800", "1.5o", "fade", "q", "0.2", "0.6", "0.35",
                         "vol", "0.5"]], "whoosh")
    rise = notes_line(sox, [("C5", 0.06), ("E5", 0.06), ("G5", 0.06), ("C6", 0.06), ("E6", 0.06), ("G6", 0.3)],
                      lambda d, f: tone(d, f, "square", decay=d * 0.8, volume=0.35))
    return sox.mix([(whoosh, 0.8), (rise, 0.9, 0.15)], effects=["reverb", "30"])


def fx_thunder(sox):
    crack = sox.chain([["synth", "0.25", "noise", "fade", "q", "0.001", "0.25", "0.22", "vol", "0.8"]], "crack")
    rumble = sox.chain([["synth", "2.6", "brownnoise", "lowpass", "500", "tremolo", "9", "60",
                         "fade", "q", "0.05", "2.6", "2.2"]], "rumble")
    return sox.mix([(crack, 0.8), (rumble, 1.0, 0.08)], effects=["reverb", "60", "gain", "-n", "-1"])


def fx_boss(sox):
    boom = sox.chain([["synth", "1.6", "brownnoise", "lowpass", "900", "fade", "q", "0.005", "1.6", "1.5"]], "boom")
    fall = sox.chain([["synth", "1.4", "sawtooth", "400-60", "lowpass", "1500", "fade", "q", "0.01", "1.4", "1.2",
                       "vol", "0.5"]], "fall")
    return sox.mix([(boom, 1.0), (fall, 0.7, 0.1)], effects=["reverb", "50", "gain", "-n", "-1"])


def fx_egg(sox):
    thud = sox.chain([["synth", "0.3", "sine", "130-45", "fade", "q", "0.002", "0.3", "0.28"]], "thud")
    wobble = sox.chain([["synth", "0.7", "sine", "330", "tremolo", "12", "80", "fade", "q", "0.05", "0.7", "0.5",
                         "vol", "0.4"]], "wobble")
    return sox.mix([(thud, 1.0), (wobble, 0.7, 0.2)], effects=["reverb", "30"])


def fx_cave_clear(sox):
    line = notes_line(sox, [("C5", 0.12), ("E5", 0.12), ("G5", 0.12), ("C6", 0.6)],
                      lambda d, f: tone(d, f, "square", decay=d * 0.9, volume=0.4))
    low = notes_line(sox, [("C4", 0.36), ("G4", 0.6)], lambda d, f: tone(d, f, "triangle", decay=d, volume=0.8))
    return sox.mix([(line, 1.0), (low, 0.7)], effects=["reverb", "40", "gain", "-n", "-2"])


def fx_door_close(sox):
    boom = sox.chain([["synth", "0.8", "brownnoise", "lowpass", "300", "fade", "q", "0.003", "0.8", "0.7"]], "boom")
    knock = sox.chain([["synth", "0.5", "sine", "90-50", "fade", "q", "0.002", "0.5", "0.45"]], "knock")
    return sox.mix([(boom, 1.0), (knock, 1.0)], effects=["reverb", "70", "gain", "-n", "-1"])


def fx_pot_loop(sox):
    rng = random.Random(7)
    segments = []
    for _ in range(9):
        f0 = rng.uniform(250, 500)
        d = rng.uniform(0.07, 0.14)
        segments.append(["synth", f"{d:.4f}", "sine", f"{f0:.1f}-{f0 * 1.8:.1f}", "fade", "q", "0.005", f"{d:.4f}",
                         f"{d * 0.6:.4f}", "vol", "0.6"])
        segments.append(rest(rng.uniform(0.02, 0.06)))
    return sox.mix([(sox.chain(segments, "bubbles"), 1.0)], effects=["reverb", "40"])


def fx_magic_circle(sox):
    sweep = sox.chain([["synth", "1.4", "sine", "300-1500", "tremolo", "14", "50", "fade", "q", "0.2", "1.4", "0.6",
                        "vol", "0.5"]], "sweep")
    chimes = notes_line(sox, [("E6", 0.12), ("B6", 0.12), ("E7", 0.12), ("G#7", 0.5)], lambda d, f: lead_bell(d, f))
    return sox.mix([(sweep, 0.8), (chimes, 0.5, 0.6)], effects=["reverb", "70"])


def fx_cutin(sox):
    return sox.mix([(sox.chain([["synth", "0.35", "noise", "bandpass", "2500", "2o", "fade", "q", "0.02", "0.35",
                                  "0.25"]], "swish"), 0.9)])


def fx_bomb_small(sox):
    blast = sox.chain([["synth", "0.7", "brownnoise", "lowpass", "700", "fade", "q", "0.002", "0.7", "0.65"]],
                      "blast")
    pop = sox.chain([["synth", "0.1", "noise", "fade", "q", "0.001", "0.1", "0.09"]], "pop")
    return sox.mix([(blast, 1.0), (pop, 0.6)], effects=["reverb", "40", "gain", "-n", "-1"])


def jingle(sox, melody_notes, bass_notes, lead=None, reverb="50"):
    lead = lead or (lambda d, f: tone(d, f, "square", decay=d * 0.85, volume=0.4))
    line = notes_line(sox, melody_notes, lead)
    low = notes_line(sox, bass_notes, lambda d, f: tone(d, f, "triangle", decay=d * 0.9, volume=0.9), "bass")
    return sox.mix([(line, 1.0), (low, 0.7)], effects=["reverb", reverb, "gain", "-n", "-2"])


def fx_summon_success(sox):
    return jingle(sox, [("G4", 0.15), ("C5", 0.15), ("E5", 0.15), ("G5", 0.15), ("C6", 0.45), ("B5", 0.15),
                        ("C6", 0.15), ("D6", 0.15), ("E6", 1.2)],
                  [("C3", 0.6), ("G3", 0.6), ("C4", 1.5)])


def fx_revival(sox):
    return jingle(sox, [("C5", 0.1), ("E5", 0.1), ("G5", 0.1), ("C6", 0.1), ("E6", 0.1), ("G6", 0.1), ("C7", 1.0)],
                  [("C4", 0.6), ("C3", 1.0)], lead=lambda d, f: pluck(d, f, 0.9), reverb="70")


def fx_gameover(sox):
    return jingle(sox, [("E5", 0.4), ("D#5", 0.4), ("D5", 0.4), ("C#5", 1.6)],
                  [("A3", 0.8), ("F3", 0.8), ("E3", 1.6)],
                  lead=lambda d, f: tone(d, f, "triangle", decay=d * 0.9, volume=0.9))


def fx_clear(sox):
    return jingle(sox, [("C5", 0.15), ("C5", 0.15), ("C5", 0.15), ("C5", 0.45), ("Ab4", 0.45), ("Bb4", 0.45),
                        ("C5", 0.3), ("Bb4", 0.15), ("C5", 1.2)],
                  [("C3", 0.9), ("Ab2", 0.45), ("Bb2", 0.45), ("C3", 1.65)])


EFFECTS = {
    "SE_Button.mp3": fx_button,
    "SE_Attack.mp3": fx_attack,
    "SE_Shop.mp3": fx_shop,
    "SE_Coin.mp3": fx_coin,
    "SE_Encount.mp3": fx_encount,
    "SE_Thunder_L.mp3": fx_thunder,
    "SE_Boss.mp3": fx_boss,
    "SE_Egg.mp3": fx_egg,
    "SE_Cave_Clear.mp3": fx_cave_clear,
    "SE_Door_Close.mp3": fx_door_close,
    "SE_Pot_Loop.mp3": fx_pot_loop,
    "SE_Magic_Circle.mp3": fx_magic_circle,
    "SE_Cutin.mp3": fx_cutin,
    "SE_Bomb_Small.mp3": fx_bomb_small,
    # The game asks for this one with a capital I.
    "JIngle_Summon_Success.mp3": fx_summon_success,
    "Jingle_Revival.mp3": fx_revival,
    "Jingle_Gameover.mp3": fx_gameover,
    "Jingle_Clear.mp3": fx_clear,
}


def make(name, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="sounds-")
    try:
        sox = Sox(work)
        if name in SONGS:
            wav = render_song(sox, SONGS[name])
            bitrate = 112
        elif name in EFFECTS:
            wav = EFFECTS[name](sox)
            bitrate = 96
        else:
            raise SystemExit(f"sounds: unknown sound {name}")
        target = os.path.join(out_dir, name)
        partial = target + ".part.mp3"
        sox.encode(wav, partial, bitrate)
        os.replace(partial, target)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["list", "make"])
    parser.add_argument("names", nargs="*")
    parser.add_argument("--out", default=".")
    args = parser.parse_args()
    if args.command == "list":
        for name in sorted(SONGS) + sorted(EFFECTS):
            print(name)
        return
    if shutil.which("sox") is None:
        raise SystemExit("sounds: sox is not installed (Debian packages sox and libsox-fmt-mp3)")
    for name in args.names or (sorted(SONGS) + sorted(EFFECTS)):
        make(name, args.out)


if __name__ == "__main__":
    sys.exit(main())

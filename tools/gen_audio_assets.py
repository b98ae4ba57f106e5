#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/audio/sounds/ as small mono 16-bit WAV files.

Everything is generated from sines, sweeps and seeded noise, so the output is the same on every run.
Usage: tools/gen_audio_assets.py [assets folder]   (default: the repository's assets/)
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 11025


def write(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def frames(seconds):
    return int(round(seconds * RATE))


def fade(samples, attack=0.004, release=0.01):
    """Short ramps at both ends so one-shots start and stop without a click."""
    n = len(samples)
    a, r = max(1, frames(attack)), max(1, frames(release))
    return [s * min(1.0, i / a, (n - 1 - i) / r) for i, s in enumerate(samples)]


def sweep(f0, f1, seconds, decay=0.0, harmonics=(1.0,)):
    out, phase = [], 0.0
    n = frames(seconds)
    for i in range(n):
        t = i / n
        f = f0 * (f1 / f0) ** t
        phase += 2 * math.pi * f / RATE
        v = sum(h * math.sin((k + 1) * phase) for k, h in enumerate(harmonics))
        out.append(v * math.exp(-decay * t))
    return out


def noise(seconds, rng, decay, smooth=0.5):
    out, y = [], 0.0
    n = frames(seconds)
    for i in range(n):
        y = smooth * y + (1 - smooth) * rng.uniform(-1, 1)  # one-pole low-pass
        out.append(y * math.exp(-decay * i / n))
    return out


def mix(*layers):
    n = max(len(l) for l in layers)
    return [sum(l[i] for l in layers if i < len(l)) for i in range(n)]


def scale(samples, gain):
    return [s * gain for s in samples]


def loop_tone(seconds, partials, tremolo_hz=0.0, depth=0.0):
    """A seamless loop: every partial and the tremolo complete whole cycles in `seconds`."""
    n = frames(seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        out.append(v * (1 - depth + depth * 0.5 * (1 + math.sin(2 * math.pi * tremolo_hz * t))))
    return out


def sounds():
    rng = random.Random(20240611)
    yield "click", fade(mix(scale(sweep(1800, 1400, 0.035, decay=6), 0.5), scale(noise(0.02, rng, 8), 0.25)),
                        attack=0.001)
    notes = [523.25, 659.25, 783.99, 1046.5]
    arpeggio = []
    for k, f in enumerate(notes):
        arpeggio += fade(sweep(f, f, 0.085 if k < 3 else 0.14, decay=2.5, harmonics=(1.0, 0.0, 0.3, 0.0, 0.12)))
    yield "level_up", scale(arpeggio, 0.45)
    yield "death", fade(scale(sweep(620, 110, 0.34, decay=2.0, harmonics=(1.0, 0.5, 0.25)), 0.4))
    yield "kill", fade(mix(scale(noise(0.07, rng, 6, smooth=0.8), 0.6), scale(sweep(880, 860, 0.16, decay=5), 0.35)),
                       attack=0.001)
    yield "wand_spawn", fade(scale(sweep(300, 1250, 0.2, decay=1.0, harmonics=(1.0, 0.0, 0.2)), 0.4))
    yield "wand_delete", fade(mix(scale(sweep(1000, 190, 0.18, decay=1.5), 0.4), scale(noise(0.18, rng, 4), 0.15)))
    # 0.25 s loop: 220 Hz and 332 Hz make 55 and 83 cycles, the 8 Hz tremolo 2.
    yield "wand_beam_loop", scale(loop_tone(0.25, [(220, 0.5), (332, 0.3), (660, 0.1)], 8, 0.35), 0.5)
    # 0.32 s growl on a 93.75 Hz saw (30 cycles) wobbling at 6.25 Hz (2 cycles).
    saw = [(93.75 * k, 0.6 / k) for k in range(1, 9)]
    yield "monster_voice_loop", scale(loop_tone(0.32, saw, 6.25, 0.5), 0.45)
    # Six monster voices, each a seamless 0.32 s loop: base frequency x 0.32 and tremolo x 0.32 are whole.
    for k, (base, tremolo, partials) in enumerate(
        [(62.5, 3.125, 10), (78.125, 6.25, 6), (125.0, 9.375, 8), (156.25, 3.125, 5), (187.5, 6.25, 4),
         (109.375, 12.5, 7)], start=1):
        tone = [(base * h, 0.55 / h) for h in range(1, partials + 1)]
        yield f"monster_voice_{k}", scale(loop_tone(0.32, tone, tremolo, 0.6), 0.45)
    yield "shot", fade(mix(scale(noise(0.12, rng, 9, smooth=0.6), 0.8), scale(sweep(160, 60, 0.1, decay=8), 0.5)),
                       attack=0.0005)


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    for name, samples in sounds():
        path = root / "audio" / "sounds" / (name + ".wav")
        write(path, samples)
        print(f"{path}: {len(samples) / RATE:.3f} s, {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()

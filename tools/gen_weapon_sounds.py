#!/usr/bin/env python3
"""Synthesises the weapons' sounds into assets/audio/weapons/ (mono 16-bit WAV) with a clip file and a
sound asset for each, in the shape of the game's other sounds.

Shots are a noise burst for the crack, a falling sine for the body and a low-passed tail; mechanical sounds
are short filtered clicks. Seeded, so every run writes the same bytes.
Usage: tools/gen_weapon_sounds.py [assets folder]   (default: the repository's assets/)
"""
import json
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_audio_assets import RATE, fade, frames, mix, noise, scale, sweep, write  # noqa: E402


def silence(seconds):
    return [0.0] * frames(seconds)


def then(*parts):
    out = []
    for p in parts:
        out += p
    return out


def at(seconds, samples):
    return silence(seconds) + samples


def click(rng, pitch, seconds=0.03, gain=0.6):
    return fade(mix(scale(sweep(pitch, pitch * 0.7, seconds, decay=9), gain * 0.6),
                    scale(noise(seconds, rng, 10, smooth=0.2), gain)), attack=0.0005, release=0.005)


def shot(rng, crack, body_from, body_to, length, tail, smooth, gain=0.9):
    """A gunshot: a bright crack, a falling body and a darker tail of `tail` seconds."""
    return fade(mix(scale(noise(0.03, rng, 6, smooth=0.1), crack),
                    scale(noise(length, rng, 7, smooth=smooth), gain),
                    scale(sweep(body_from, body_to, length, decay=6, harmonics=(1.0, 0.4)), 0.6),
                    scale(noise(length + tail, rng, 4, smooth=0.93), 0.5)), attack=0.0003, release=0.05)


def sounds():
    rng = random.Random(20240702)
    yield "pistol_fire", shot(rng, 0.9, 420, 110, 0.16, 0.12, 0.45)
    yield "rifle_fire", shot(rng, 1.0, 600, 140, 0.12, 0.1, 0.3, gain=0.8)
    yield "shotgun_fire", shot(rng, 0.7, 160, 45, 0.3, 0.3, 0.8, gain=1.0)
    yield "sniper_fire", then(shot(rng, 1.0, 300, 60, 0.22, 0.6, 0.55, gain=1.0))
    yield "launcher_fire", fade(mix(scale(sweep(90, 40, 0.45, decay=3, harmonics=(1.0, 0.6, 0.3)), 0.8),
                                    scale(noise(0.6, rng, 3, smooth=0.9), 0.7),
                                    scale(noise(0.05, rng, 8, smooth=0.4), 0.5)), attack=0.004, release=0.08)
    yield "empty_click", click(rng, 2600, 0.025, 0.7)
    yield "magazine_out", then(click(rng, 900, 0.03, 0.5), at(0.05, fade(scale(noise(0.12, rng, 5, smooth=0.7),
                                                                                0.35))))
    yield "magazine_in", then(fade(scale(noise(0.06, rng, 6, smooth=0.6), 0.3)), click(rng, 1400, 0.04, 0.8))
    yield "shell_insert", then(fade(scale(noise(0.05, rng, 5, smooth=0.5), 0.3)), click(rng, 1100, 0.035, 0.7))
    yield "pump", then(click(rng, 700, 0.05, 0.6), at(0.09, click(rng, 950, 0.05, 0.7)))
    yield "bolt", then(click(rng, 1300, 0.03, 0.6), at(0.12, click(rng, 800, 0.05, 0.6)), at(0.15, click(
        rng, 1000, 0.04, 0.6)), at(0.06, click(rng, 1500, 0.03, 0.7)))
    tinkle = []
    for k, (f, gap) in enumerate([(4200, 0.0), (3700, 0.09), (4500, 0.07), (3900, 0.05)]):
        tinkle += silence(gap) + fade(scale(sweep(f, f * 0.98, 0.06, decay=7, harmonics=(1.0, 0.0, 0.3)),
                                            0.35 / (k + 1)), attack=0.0005)
    yield "casing", tinkle
    yield "knife_swish", fade(scale([s * math.sin(math.pi * i / frames(0.22)) for i, s in
                                     enumerate(noise(0.22, rng, 0, smooth=0.75))], 0.8), attack=0.01, release=0.03)
    yield "grenade_throw", then(click(rng, 2000, 0.025, 0.6), at(0.15, click(rng, 600, 0.04, 0.4)),
                                at(0.1, fade(scale(noise(0.2, rng, 2, smooth=0.8), 0.4))))
    yield "explosion", fade(mix(scale(noise(1.2, rng, 4, smooth=0.92), 1.0), scale(noise(0.08, rng, 6, smooth=0.3),
                                                                                   0.6),
                                scale(sweep(70, 28, 0.9, decay=3), 0.9)), attack=0.002, release=0.2)
    yield "footstep", fade(mix(scale(noise(0.08, rng, 8, smooth=0.7), 0.5), scale(sweep(120, 70, 0.06, decay=9),
                                                                                  0.4)), attack=0.001)
    # A heavy body coming down: a deep thump under a short scuff.
    yield "landing", fade(mix(scale(sweep(85, 38, 0.28, decay=7, harmonics=(1.0, 0.5)), 0.9),
                              scale(noise(0.14, rng, 6, smooth=0.8), 0.45)), attack=0.001, release=0.04)


# Asset name, sound, volume, how many may play at once.
ASSETS = [("PistolFire", "pistol_fire", 0.9, 4), ("RifleFire", "rifle_fire", 0.85, 6),
          ("ShotgunFire", "shotgun_fire", 1.0, 3), ("SniperFire", "sniper_fire", 1.0, 2),
          ("LauncherFire", "launcher_fire", 1.0, 2), ("EmptyClick", "empty_click", 0.7, 2),
          ("MagazineOut", "magazine_out", 0.7, 2), ("MagazineIn", "magazine_in", 0.8, 2),
          ("ShellInsert", "shell_insert", 0.8, 2), ("Pump", "pump", 0.8, 2), ("Bolt", "bolt", 0.8, 2),
          ("Casing", "casing", 0.5, 6), ("KnifeSwish", "knife_swish", 0.8, 2),
          ("GrenadeThrow", "grenade_throw", 0.8, 2), ("Explosion", "explosion", 1.0, 4),
          ("Footstep", "footstep", 0.5, 3), ("Landing", "landing", 0.8, 2)]


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    folder = root / "audio" / "weapons"
    made = {}
    for name, samples in sounds():
        path = folder / (name + ".wav")
        write(path, samples)
        made[name] = path
        print(f"{path}: {len(samples) / RATE:.3f} s, {path.stat().st_size} bytes")
    for asset, sound, volume, players in ASSETS:
        assert sound in made, sound
        clip = {"type": "Engine::Audio::ClipAsset", "file": f"audio/weapons/{sound}.wav"}
        (folder / f"{sound}.clip.json").write_text(json.dumps(clip) + "\n")
        info = {"type": "AudioClipSO", "_clip": f"audio/weapons/{sound}.clip.json",
                "_group": {"mixer": "audio/Game.mixer.json", "name": "Effects"}, "_playersLimit": players,
                "_loop": False, "_volume": volume}
        (folder / f"{asset}.asset.json").write_text(json.dumps(info, indent=2) + "\n")


if __name__ == "__main__":
    main()

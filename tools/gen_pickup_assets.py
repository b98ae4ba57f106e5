#!/usr/bin/python3
"""Writes the weapons that lie on the battle maps: one pickable template per weapon, the effect left where one
is taken, the ad marker's image and the pickup sound.

A pickable floats above the ground, slowly turning and bobbing inside a soft golden glow; its trigger sphere
sits on the root, tagged "Pickup", which is what the first-person body reacts to. The ad marker (a play
button over the weapon, always facing the camera) stays hidden unless the pickable turns out an ad one.
Every run writes the same bytes. Usage: tools/gen_pickup_assets.py [assets folder]   (default: assets/)
"""
import json
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_audio_assets import fade, mix, scale, sweep, write  # noqa: E402
from gen_hud_images import grid, save_png  # noqa: E402

# Per weapon that can lie on a map: how much bigger than in the hands it is drawn, so it reads from afar.
WEAPONS = [("Pistol", 2.2), ("Rifle", 1.3), ("Shotgun", 1.3), ("Sniper", 1.2), ("Launcher", 1.2)]

FLOAT_LOW, FLOAT_HIGH = 0.45, 0.7  # the model's bob, metres above the ground
GLOW = "#FFD24C90"
COLLECT_FX = "templates/pickups/CollectFx.template.json"
MARKER = "textures/pickups/AdMarker.texture.json"


def pickable(kind, scale_by):
    model = f"models/weapons/{kind}.model.json"
    spin = {"name": "Spin", "behaviours": [{"type": "Rotator", "_rotationAxis": [0, 1, 0], "_speed": 45}],
            "children": [{"name": "Model", "rotation": [0, 0, 12], "scale": [scale_by] * 3,
                          "behaviours": [{"type": "Engine::Render::MeshRenderer", "model": model}]}]}
    return {"root": {
        "name": f"{kind}Pickable", "tag": "Pickup", "layer": "Trigger",
        "behaviours": [
            {"type": "WeaponPickable", "_info": f"combat/weapons/{kind}.asset.json", "_collectFX": COLLECT_FX,
             "_adIndicator": "adMarker", "_adChance": 0.3},
            {"type": "Engine::Physics::SphereCollider", "isTrigger": True, "center": [0, 0.8, 0],
             "radius": 0.9},
        ],
        "children": [
            {"name": "Float", "position": [0, FLOAT_LOW, 0],
             "behaviours": [{"type": "LoopMove", "_playOnStart": True, "_movePeriodSec": 1.4,
                             "_endPoint": "floatTop"}],
             "children": [spin]},
            {"id": "floatTop", "name": "FloatTop", "position": [0, FLOAT_HIGH, 0]},
            {"name": "Glow", "position": [0, 0.55, 0], "behaviours": [
                {"type": "Engine::Render::ParticleEffect", "playOnEnable": True, "looping": True, "duration": 1,
                 "startLifetime": 1.4, "startSpeed": 0.25, "startSize": 0.45, "endSize": 0.15, "gravity": -0.4,
                 "drag": 0.5, "startColor": GLOW, "endColor": "#FFB03000", "emissionRate": 14, "burstCount": 0,
                 "maxParticles": 28, "shape": "Sphere", "shapeRadius": 0.4, "blend": "Additive",
                 "seed": 7}]},
            {"id": "adMarker", "name": "AdMarker", "active": False, "position": [0, 1.45, 0], "behaviours": [
                {"type": "Engine::Render::SpriteRenderer", "texture": MARKER, "size": [0.55, 0.55],
                 "blend": "AlphaBlend"}]},
        ]}}


def collect_fx():
    return {"root": {
        "name": "CollectFx",
        "behaviours": [
            {"type": "Engine::Audio::AudioSource", "clip": "audio/pickups/weapon_pickup.clip.json",
             "playOnEnable": True, "spatialBlend": 0, "volume": 0.8,
             "group": {"mixer": "audio/Game.mixer.json", "name": "Effects"}},
            {"type": "LifetimeDestroyer", "_lifetime": 1.5},
        ],
        "children": [
            {"name": "Sparkle", "behaviours": [
                {"type": "Engine::Render::ParticleEffect", "playOnEnable": True, "looping": False,
                 "duration": 0.1, "startLifetime": 0.6, "startSpeed": 3, "startSize": 0.2, "endSize": 0.05,
                 "gravity": 2, "drag": 2, "startColor": "#FFF0A0FF", "endColor": "#FFC04000", "burstCount": 24,
                 "emissionRate": 0, "maxParticles": 24, "shape": "Sphere", "shapeRadius": 0.3,
                 "blend": "Additive", "seed": 11}]},
            {"name": "Flash", "behaviours": [
                {"type": "Engine::Render::ParticleEffect", "playOnEnable": True, "looping": False,
                 "duration": 0.05, "startLifetime": 0.25, "startSpeed": 0, "startSize": 1.2, "endSize": 2,
                 "gravity": 0, "drag": 0, "startColor": "#FFF8D0C0", "endColor": "#FFD06000", "burstCount": 1,
                 "emissionRate": 0, "maxParticles": 1, "shape": "Point", "blend": "Additive"}]},
        ]}}


def ad_marker(size=64):
    """A play button: a warm disc with a white triangle, a dark rim so it reads against the sky."""
    x, y = grid(size)
    r = np.hypot(x, y)
    aa = 2.0 / size
    disc = np.clip((0.94 - r) / aa, 0, 1)
    rim = np.clip((r - 0.8) / aa, 0, 1) * disc
    # Triangle pointing right, centred a little right of the middle.
    # Triangle (-0.3, -0.45), (-0.3, 0.45), (0.5, 0): right of its back edge and inside its two slopes.
    tri = np.minimum(np.clip((x + 0.3) / aa, 0, 1),
                     np.clip((0.45 * (0.5 - x) / 0.8 - np.abs(y)) / aa, 0, 1))
    rgba = np.zeros((size, size, 4))
    body = np.array([255, 150, 30])
    edge = np.array([120, 50, 10])
    for c in range(3):
        rgba[..., c] = body[c] * (1 - rim) + edge[c] * rim
        rgba[..., c] = rgba[..., c] * (1 - tri) + 255 * tri
    rgba[..., 3] = 255 * disc
    return rgba


def pickup_sound():
    """Two bright rising notes: something good was taken."""
    first = fade(scale(sweep(880, 900, 0.09, decay=3, harmonics=(1.0, 0.3, 0.1)), 0.5), attack=0.002)
    second = fade(scale(sweep(1320, 1340, 0.22, decay=4, harmonics=(1.0, 0.3, 0.1)), 0.5), attack=0.002,
                  release=0.05)
    gap = [0.0] * int(round(0.07 * 11025))
    return mix(first, gap + second)


def dump(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2, ensure_ascii=False) + "\n")


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    for kind, scale_by in WEAPONS:
        dump(root / "templates" / "pickups" / f"{kind}Pickable.template.json", pickable(kind, scale_by))
    dump(root / COLLECT_FX, collect_fx())
    save_png(root / "textures" / "pickups" / "AdMarker.png", ad_marker())
    (root / MARKER).write_text(json.dumps({"type": "Engine::Render::TextureAsset",
                                           "file": "textures/pickups/AdMarker.png"}) + "\n")
    write(root / "audio" / "pickups" / "weapon_pickup.wav", pickup_sound())
    (root / "audio" / "pickups" / "weapon_pickup.clip.json").write_text(json.dumps(
        {"type": "Engine::Audio::ClipAsset", "file": "audio/pickups/weapon_pickup.wav"}) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the first-person arms' animator controller and one clip override set per weapon kind into
assets/player/arms/.

The controller names generic clips ("Idle", "Fire", ...); Arms.glb holds them (the unarmed motions) beside
every kind's own "<Kind> <Clip>", and each kind's override set swaps the generic names for its own.
Every layer above the base is additive and rests in an "Empty" state, so it shows nothing until the
character cross-fades one of its states in; each action state falls back to "Empty" when its clip ends.
Usage: tools/gen_arms_controller.py [assets folder]   (default: the repository's assets/)
"""
import json
import sys
from pathlib import Path

KINDS = ["Pistol", "Rifle", "Shotgun", "Sniper", "Launcher", "Unarmed"]
COMMON = ["Idle", "Walk", "Run", "Aim Idle", "Fire", "Fire Empty", "Reload", "Reload Empty", "Inspect", "Holster",
          "Unholster"]
EXTRA = {"Shotgun": ["Reload Open", "Reload Close"], "Sniper": ["Bolt"]}
SHARED = ["Grenade Throw", "Grenade Throw Right", "Knife Attack", "Knife Attack Right"]

FLOATS = ["Aiming", "Leaning Forward", "Movement", "Aiming Speed Multiplier", "Turning", "Horizontal", "Vertical",
          "Play Rate Locomotion", "Play Rate Locomotion Forward", "Play Rate Locomotion Sideways",
          "Play Rate Locomotion Backwards", "Alpha Action Offset", "Leaning Input"]
FLOAT_DEFAULTS = {"Aiming Speed Multiplier": 1, "Play Rate Locomotion": 1, "Play Rate Locomotion Forward": 1,
                  "Play Rate Locomotion Sideways": 1, "Play Rate Locomotion Backwards": 1}
BOOLS = ["Aim", "Running", "Crouching", "Bolt Action", "Reloading", "Holstered"]


def cond(parameter, mode, value=None):
    c = {"parameter": parameter, "mode": mode}
    if value is not None:
        c["value"] = value
    return c


def to_empty(duration=0.15):
    return {"to": "Empty", "exitTime": 1, "duration": duration}


def empty_state():
    # The generic idle, played additively against rest: nothing moves while it is current.
    return {"name": "Empty", "clip": "Empty", "loop": True}


def action(name, clip=None, back=0.15, loop=False, transitions=None):
    return {"name": name, "clip": clip or name, "loop": loop,
            "transitions": transitions if transitions is not None else [to_empty(back)]}


def locomotion():
    walk = [{"clip": "Walk", "position": p} for p in ([0, 1], [0, -1], [1, 0], [-1, 0])]
    hip = {"type": "freeformDirectional2d", "parameter": "Horizontal", "parameterY": "Vertical",
           "children": [{"clip": "Idle", "position": [0, 0]}] + walk}
    return {"type": "1d", "parameter": "Aiming",
            "children": [{"tree": hip, "threshold": 0}, {"clip": "Aim Idle", "threshold": 1}]}


def controller():
    params = [{"name": n, "type": "float", "default": FLOAT_DEFAULTS.get(n, 0)} for n in FLOATS]
    params += [{"name": n, "type": "bool", "default": False} for n in BOOLS]
    base = {"name": "Base", "weight": 1, "blending": "override", "default": "Locomotion", "states": [
        {"name": "Locomotion", "tree": locomotion(), "speedParameter": "Play Rate Locomotion", "loop": True,
         "transitions": [{"to": "Run", "conditions": [cond("Running", "true")], "duration": 0.2}]},
        {"name": "Run", "clip": "Run", "loop": True, "speedParameter": "Play Rate Locomotion Forward",
         "transitions": [{"to": "Locomotion", "conditions": [cond("Running", "false")], "duration": 0.25}]}]}
    holster = {"name": "Layer Holster", "weight": 1, "blending": "additive", "default": "Empty", "states": [
        {"name": "Empty", "clip": "Empty", "loop": True,
         "transitions": [{"to": "Holster", "conditions": [cond("Holstered", "true")], "duration": 0.05}]},
        {"name": "Holster", "clip": "Holster", "loop": False,
         "transitions": [{"to": "Unholster", "conditions": [cond("Holstered", "false")], "duration": 0.05}]},
        {"name": "Unholster", "clip": "Unholster", "loop": False,
         "transitions": [{"to": "Holster", "conditions": [cond("Holstered", "true")], "duration": 0.05},
                         to_empty(0.05)]}]}
    actions = {"name": "Layer Actions", "weight": 1, "blending": "additive", "default": "Empty", "states": [
        {"name": "Empty", "clip": "Empty", "loop": True,
         "transitions": [{"to": "Bolt", "conditions": [cond("Bolt Action", "true")], "duration": 0.1}]},
        action("Reload"), action("Reload Empty"),
        action("Reload Open", loop=True, transitions=[
            {"to": "Reload Close", "conditions": [cond("Reloading", "false")], "exitTime": 0.98,
             "duration": 0.1}]),
        action("Reload Close"), action("Inspect"), action("Bolt")]}
    overlay = {"name": "Layer Overlay", "weight": 1, "blending": "additive", "default": "Empty", "states": [
        empty_state(), action("Fire", back=0.1), action("Fire Empty", back=0.1)]}
    left = {"name": "Layer Actions Arm Left", "weight": 1, "blending": "additive", "mask": ["clavicle_l"],
            "default": "Empty", "states": [empty_state(), action("Grenade Throw"), action("Knife Attack")]}
    right = {"name": "Layer Actions Arm Right", "weight": 1, "blending": "additive", "mask": ["clavicle_r", "weapon"],
             "default": "Empty", "states": [empty_state(), action("Grenade Throw", "Grenade Throw Right"),
                                            action("Knife Attack", "Knife Attack Right")]}
    return {"name": "Arms", "parameters": params, "layers": [base, holster, actions, overlay, left, right]}


def overrides(kind):
    names = COMMON + EXTRA.get(kind, [])
    return {"name": kind, "overrides": {n: f"{kind} {n}" for n in names}}


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    out = root / "player" / "arms"
    out.mkdir(parents=True, exist_ok=True)
    (out / "Arms.controller.json").write_text(json.dumps(controller(), indent=1) + "\n")
    for kind in KINDS:
        (out / f"{kind}.overrides.json").write_text(json.dumps(overrides(kind), indent=1) + "\n")
    print(f"{out}: controller and {len(KINDS)} override sets")


if __name__ == "__main__":
    main()

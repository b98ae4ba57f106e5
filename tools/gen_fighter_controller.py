#!/usr/bin/env python3
"""Writes the fighters' animator controllers: four stances chosen by booleans ("Idle", "Move",
"CombatIdle", "Death") and attacks started by the "Attack" trigger, "AttackID" picking which.

An attack plays to its end before the next stance takes over (the stance booleans are set again in the
same frame as the trigger), and death interrupts anything. The brawler swings one of six attacks; the
gunner walks, aims and fires its one "Shoot"; the turret only idles (its body turns in code).

Usage: tools/gen_fighter_controller.py [output folder]   (default assets/npc/fighters)
"""
import json
import os
import sys

FADE = 0.15
STANCE_NAMES = [("Idle", "Idle"), ("Move", "Move"), ("CombatIdle", "CombatIdle")]  # state, boolean


def stance_transitions(own, attacks):
    out = []
    for name, flag in STANCE_NAMES:
        if name != own:
            out.append({"to": name, "conditions": [{"parameter": flag, "mode": "true"}], "duration": FADE})
    for i in range(len(attacks)):
        out.append({"to": f"Attack{i}",
                    "conditions": [{"parameter": "Attack", "mode": "trigger"},
                                   {"parameter": "AttackID", "mode": "equals", "value": i}],
                    "duration": 0.1})
    return out


def attack_state(i, clip):
    # Back to whichever stance is on once the swing is over; the combat stance first, as after every hit.
    ends = [{"to": name, "conditions": [{"parameter": flag, "mode": "true"}], "exitTime": 0.9,
             "duration": FADE} for name, flag in reversed(STANCE_NAMES)]
    return {"name": f"Attack{i}", "clip": clip, "loop": False, "transitions": ends}


def controller(name, stance_clips, attacks):
    parameters = [{"name": flag, "type": "bool", "default": flag == "Idle"} for _, flag in STANCE_NAMES]
    parameters += [{"name": "Death", "type": "bool", "default": False},
                   {"name": "Attack", "type": "trigger"},
                   {"name": "AttackID", "type": "int", "default": 0}]
    states = [{"name": s, "clip": clip, "loop": True, "transitions": stance_transitions(s, attacks)}
              for (s, _), clip in zip(STANCE_NAMES, stance_clips)]
    states += [attack_state(i, clip) for i, clip in enumerate(attacks)]
    states.append({"name": "Death", "clip": "Death", "loop": False})
    any_state = [{"to": "Death", "conditions": [{"parameter": "Death", "mode": "true"}], "duration": 0.1,
                  "canTransitionToSelf": False}]
    return {"name": name, "parameters": parameters,
            "layers": [{"name": "Base", "default": "Idle", "states": states, "anyState": any_state}]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "npc",
                                                             "fighters")
    os.makedirs(out, exist_ok=True)
    turret = {"name": "Turret", "parameters": [],
              "layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle", "clip": "Idle",
                                                                        "loop": True}]}]}
    files = {
        "Fighter": controller("Fighter", ["Idle", "Run", "CombatIdle"], [f"Attack{i}" for i in range(6)]),
        "Gunner": controller("Gunner", ["Idle", "Walk", "AimIdle"], ["Shoot"]),
        "Turret": turret,
    }
    for name, data in files.items():
        path = os.path.join(out, f"{name}.controller.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f, indent=2)
            f.write("\n")
        print(path)


if __name__ == "__main__":
    main()

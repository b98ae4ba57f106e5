#!/usr/bin/env python3
"""Writes the fighters' animator controller: four stances chosen by booleans ("Idle", "Move",
"CombatIdle", "Death") and six attacks started by the "Attack" trigger, "AttackID" picking which.

An attack plays to its end before the next stance takes over (the stance booleans are set again in the
same frame as the trigger), and death interrupts anything.

Usage: tools/gen_fighter_controller.py [output folder]   (default assets/npc/fighters)
"""
import json
import os
import sys

ATTACKS = 6
FADE = 0.15
STANCES = [  # state name, clip, boolean
    ("Idle", "Idle", "Idle"),
    ("Move", "Run", "Move"),
    ("CombatIdle", "CombatIdle", "CombatIdle"),
]


def stance_transitions(own):
    out = []
    for name, _, flag in STANCES:
        if name != own:
            out.append({"to": name, "conditions": [{"parameter": flag, "mode": "true"}], "duration": FADE})
    for i in range(ATTACKS):
        out.append({"to": f"Attack{i}",
                    "conditions": [{"parameter": "Attack", "mode": "trigger"},
                                   {"parameter": "AttackID", "mode": "equals", "value": i}],
                    "duration": 0.1})
    return out


def attack_state(i):
    # Back to whichever stance is on once the swing is over; the combat stance first, as after every hit.
    ends = [{"to": name, "conditions": [{"parameter": flag, "mode": "true"}], "exitTime": 0.9,
             "duration": FADE} for name, _, flag in reversed(STANCES)]
    return {"name": f"Attack{i}", "clip": f"Attack{i}", "loop": False, "transitions": ends}


def controller(name):
    parameters = [{"name": flag, "type": "bool", "default": flag == "Idle"} for _, _, flag in STANCES]
    parameters += [{"name": "Death", "type": "bool", "default": False},
                   {"name": "Attack", "type": "trigger"},
                   {"name": "AttackID", "type": "int", "default": 0}]
    states = [{"name": s, "clip": clip, "loop": True, "transitions": stance_transitions(s)}
              for s, clip, _ in STANCES]
    states += [attack_state(i) for i in range(ATTACKS)]
    states.append({"name": "Death", "clip": "Death", "loop": False})
    any_state = [{"to": "Death", "conditions": [{"parameter": "Death", "mode": "true"}], "duration": 0.1,
                  "canTransitionToSelf": False}]
    return {"name": name, "parameters": parameters,
            "layers": [{"name": "Base", "default": "Idle", "states": states, "anyState": any_state}]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "npc",
                                                             "fighters")
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "Fighter.controller.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(controller("Fighter"), f, indent=2)
        f.write("\n")
    print(path)


if __name__ == "__main__":
    main()

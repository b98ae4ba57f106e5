#!/usr/bin/env python3
"""Writes the animator controllers of the armed third-person characters (assets/npc/characters/).

One controller per character model; they share the layout and the clip names every character model carries
("Idle", "Walk", "Run", "AimIdle", "Shoot", "Hit", "Death"):
  Locomotion  a 1D blend tree on "Speed" (metres per second): Idle 0, Walk at the patrol pace, Run at the chase
  Aim         the gun raised while "Aim" is true; "Shoot" plays the recoil from it
  Hit         a flinch on "Hit" from locomotion or aim, back to whichever the "Aim" flag asks for
  Death       from any state on "Death", played once and held
Run: python3 tools/gen_character_controllers.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "npc", "characters")

WALK_SPEED = 2.0
RUN_SPEED = 4.5
CHARACTERS = ["Soldier", "Agent"]


def cond(parameter, mode, value=None):
    c = {"parameter": parameter, "mode": mode}
    if value is not None:
        c["value"] = value
    return c


def controller(name):
    aim_on = cond("Aim", "true")
    aim_off = cond("Aim", "false")
    states = [
        {"name": "Locomotion",
         "tree": {"type": "1d", "parameter": "Speed", "children": [
             {"clip": "Idle", "threshold": 0.0},
             {"clip": "Walk", "threshold": WALK_SPEED},
             {"clip": "Run", "threshold": RUN_SPEED}]},
         "transitions": [
             {"to": "Aim", "conditions": [aim_on], "duration": 0.15},
             {"to": "Hit", "conditions": [cond("Hit", "trigger")], "duration": 0.05}]},
        {"name": "Aim", "clip": "AimIdle",
         "transitions": [
             {"to": "Shoot", "conditions": [cond("Shoot", "trigger")], "duration": 0.05},
             {"to": "Hit", "conditions": [cond("Hit", "trigger")], "duration": 0.05},
             {"to": "Locomotion", "conditions": [aim_off], "duration": 0.2}]},
        {"name": "Shoot", "clip": "Shoot", "loop": False,
         "transitions": [
             {"to": "Shoot", "conditions": [cond("Shoot", "trigger")], "duration": 0.02},
             {"to": "Aim", "conditions": [], "exitTime": 0.9, "duration": 0.1}]},
        {"name": "Hit", "clip": "Hit", "loop": False,
         "transitions": [
             {"to": "Aim", "conditions": [aim_on], "exitTime": 0.85, "duration": 0.15},
             {"to": "Locomotion", "conditions": [aim_off], "exitTime": 0.85, "duration": 0.15}]},
        {"name": "Death", "clip": "Death", "loop": False},
    ]
    return {
        "name": name,
        "parameters": [
            {"name": "Speed", "type": "float", "default": 0},
            {"name": "Aim", "type": "bool", "default": False},
            {"name": "Shoot", "type": "trigger"},
            {"name": "Hit", "type": "trigger"},
            {"name": "Death", "type": "trigger"},
        ],
        "layers": [{
            "name": "Base",
            "default": "Locomotion",
            "states": states,
            "anyState": [{"to": "Death", "conditions": [cond("Death", "trigger")], "duration": 0.1,
                          "canTransitionToSelf": False}],
        }],
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in CHARACTERS:
        path = os.path.join(OUT, name + ".controller.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(controller(name), f, indent=2)
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()

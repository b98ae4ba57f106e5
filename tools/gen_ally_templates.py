#!/usr/bin/env python3
"""Writes the armed allies of the battles: assets/templates/HumanAlly.template.json and AgentAlly.template.json.

Each is a rigged character run by the AI kit (patrols the spawner's area, engages the nearest monster, shoots
it with its rifle), hunted by the monsters and by the player's monster: the tag on its hit collider is what the
player's kill zone looks for, and `Human` shows the experience label over a kill.

    python3 tools/gen_ally_templates.py
"""
import json
import pathlib

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"

ALLIES = {
    "HumanAlly": {"tag": "Human", "model": "models/characters/Soldier.glb",
                  "controller": "npc/characters/Soldier.controller.json"},
    "AgentAlly": {"tag": "Agent", "model": "models/characters/Agent.glb",
                  "controller": "npc/characters/Agent.controller.json"},
}


def label_children():
    """The nickname over the head, its health bar, and the experience label a kill sends flying."""
    return [
        {"id": "nickname", "name": "Nickname", "behaviours": [
            {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Engine::UI::Text", "text": "Player", "fontSize": 30, "align": "Center",
             "verticalAlign": "Middle", "wrap": False, "color": [1, 1, 1, 1]}]},
        {"name": "HealthBack", "behaviours": [
            {"type": "Engine::UI::RectTransform", "anchorMin": [0.1, 0.1], "anchorMax": [0.9, 0.4],
             "sizeDelta": [0, 0]},
            {"type": "Engine::UI::Image", "color": [0, 0, 0, 0.6]}],
         "children": [{"id": "hpfill", "name": "HealthFill", "behaviours": [
             {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-4, -4]},
             {"type": "Engine::UI::Image", "color": [0.25, 0.85, 0.3, 1], "fillMethod": "Horizontal",
              "fillOrigin": "Left"},
             {"type": "NpcHealthBar", "_fill": "hpfill", "_health": "ally"}]}]},
    ]


def exp_label():
    return {"id": "expLabel", "name": "ExpLabel", "active": False, "position": [0, 2.5, 0], "behaviours": [
        {"type": "Engine::UI::Canvas", "mode": "WorldSpace", "referenceResolution": [320, 100],
         "worldSize": [1.6, 0.5]},
        {"type": "RotateToCamera"},
        {"type": "AddExpUI", "expAddedText": "expText", "flyDistance": 1.5, "flyDuration": 1.2,
         "textEndColor": [1, 0.85, 0.2, 0]}],
        "children": [{"id": "expText", "name": "Text", "behaviours": [
            {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Engine::UI::Text", "text": "+100 XP", "fontSize": 56, "align": "Center",
             "verticalAlign": "Middle", "wrap": False, "color": [1, 0.85, 0.2, 1]}]}]}


def ally(name, kind):
    return {"root": {
        "id": "ally", "name": name, "tag": kind["tag"], "layer": "Player",
        "behaviours": [
            {"type": "HealthController", "_initSelf": True, "_startHp": 200},
            {"type": "DamageHandler"},
            {"type": "MyCombat::CombatTarget", "_isAlly": True, "_aimTarget": "chest"},
            {"type": "Engine::AiKit::KitHealth", "maxHealth": 100},
            {"type": "CharacterHealthAdapter"},
            {"type": "Engine::Navigation::NavMeshAgent", "speed": 2, "acceleration": 12, "angularSpeed": 540,
             "radius": 0.4, "height": 1.8, "avoidance": "Low"},
            {"type": "Engine::Physics::Rigidbody", "isKinematic": True},
            {"type": "Engine::Physics::CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
            {"type": "Engine::AiKit::AiCharacter", "animator": "anim", "removeDelay": 4, "bodyLimit": 8},
            {"type": "Engine::AiKit::AiController", "detectRange": 30, "fireRange": 14, "patrolSpeed": 2,
             "chaseSpeed": 4.5, "sightBlockers": 1},
            {"type": "MyNpc::AllyTargetSensor"},
            {"type": "MyNpc::AllyGun", "_weapon": "gun"},
            {"type": "MyNpc::AllyLink"},
            # On the root, where the player's kill zone finds it from the hit collider.
            {"type": "Human", "addExpUI": "expLabel", "deathAudioClips": ["audio/clips/death.clip.json"],
             "auidoSource": "voiceSource", "healthController": "ally"},
        ],
        "children": [
            {"id": "chest", "name": "Chest", "position": [0, 1.3, 0]},
            {"name": "Model", "behaviours": [
                {"id": "anim", "type": "Engine::Animation::Animator", "controller": kind["controller"],
                 "model": kind["model"], "cullWhenUnseen": True},
                {"type": "Engine::Skinning::SkinnedMeshRenderer", "lodDistances": [12, 30]}],
             "children": [{"name": "RifleMount", "behaviours": [
                 {"type": "Engine::Skinning::BoneAttachment", "bone": "weapon_r"}],
                 "children": [{"name": "Rifle", "scale": [0.8, 0.8, 0.8], "behaviours": [
                     {"type": "Engine::Render::MeshRenderer", "model": "models/weapons/Rifle.model.json"},
                     {"type": "MyWeapon::Weapon", "id": "gun", "_weaponInfo": "combat/AllyRifle.asset.json",
                      "_muzzleTransform": "muzzle", "_fireShotSoundPlayer": "shot"}],
                     "children": [{"id": "muzzle", "name": "Muzzle", "position": [0, 0.05, 0.62], "behaviours": [
                         {"type": "Engine::Audio::AudioSource", "spatialBlend": 1, "minDistance": 2,
                          "maxDistance": 50},
                         {"id": "shot", "type": "AudioPlayer3D", "_clipInfo": "audio/Shot.asset.json"}]}]}]}]},
            {"name": "Voice", "position": [0, 1.6, 0], "behaviours": [
                {"id": "voiceSource", "type": "Engine::Audio::AudioSource", "spatialBlend": 1, "minDistance": 2,
                 "maxDistance": 40}]},
            {"name": "Label", "position": [0, 2.15, 0], "behaviours": [
                {"type": "Engine::UI::Canvas", "mode": "WorldSpace", "referenceResolution": [320, 80],
                 "worldSize": [1.6, 0.4]},
                {"type": "RotateToCamera"},
                {"type": "LabelRange", "_showDistance": 25},
                {"type": "NpcUI", "nicknameText": "nickname", "healthController": "ally"}],
             "children": label_children()},
            exp_label(),
        ]}}


def main():
    for name, kind in ALLIES.items():
        template = ally(name, kind)
        path = ASSETS / "templates" / f"{name}.template.json"
        path.write_text(json.dumps(template, indent=2, ensure_ascii=False) + "\n")
        print(path)


if __name__ == "__main__":
    main()

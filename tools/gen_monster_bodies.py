#!/usr/bin/env python3
"""Writes the two playable monster bodies into the arena and points the scene manager at them.

Each body is a capsule controller walking under the player's Move/Run/Jump actions, a follow camera orbiting
behind it, the monster's look and a damage zone that kills a human or agent in one touch and tells the score
and experience through the event bus. Tuning lives in the tables below; run
`python3 tools/gen_monster_bodies.py` after changing them and commit the output.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ARENA = os.path.join(ROOT, "scenes", "Arena.scene.json")

START = [-4, 0, -21]            # the first-person player's start: only one body is ever shown there
PREY_TAGS = ["Human", "Agent"]  # the hit colliders of the player's side's characters
KILL_DAMAGE = 100000            # one touch is always enough
WORLD = 1 << 0                  # the Default layer: walls, crates, pillars pull the camera in

BODIES = {
    "PlayerNextbot": dict(
        id="playerNextbot",
        capsule=dict(radius=0.5, height=2.2, center=[0, 1.1, 0], stepOffset=0.45, slopeLimit=50),
        movement=dict(_walkSpeed=6.5, _runSpeed=10, _acceleration=40, _airAcceleration=12, _turnSpeed=720,
                      _jumpHeight=1.4, _gravity=20, _landingSpeed=5, _stepDistance=2.6),
        camera=dict(_pivotHeight=1.7, _distance=4.8, _minDistance=0.5, _pitchClamp=[-35, 70], _startPitch=12,
                    _followSharpness=16, _returnSharpness=4, _lookMulti=1300, _bobHeight=0, _landingDip=0),
        zone=dict(radius=1.0, center=[0, 1.1, 0]),
    ),
    "PlayerToilet": dict(
        id="playerToilet",
        capsule=dict(radius=0.55, height=1.7, center=[0, 0.85, 0], stepOffset=0.35, slopeLimit=40),
        movement=dict(_walkSpeed=4.8, _runSpeed=7.2, _acceleration=22, _airAcceleration=6, _turnSpeed=300,
                      _jumpHeight=0.9, _gravity=26, _landingSpeed=3, _stepDistance=1.6),
        # Heavier: a lower pivot, a slower turn of the view, a bob while walking and a dip on landing.
        camera=dict(_pivotHeight=1.15, _distance=4.0, _minDistance=0.5, _pitchClamp=[-25, 60], _startPitch=10,
                    _followSharpness=9, _returnSharpness=3, _lookMulti=800, _bobHeight=0.06,
                    _bobFrequency=0.35, _landingDip=0.05, _maxLandingDip=0.35),
        zone=dict(radius=1.0, center=[0, 0.85, 0.2]),
    ),
}

LOOK_EASE = {"keys": [{"time": 0, "value": 0, "tangents": "Linear"},
                      {"time": 0.5, "value": 0.42, "tangents": "Linear"},
                      {"time": 1, "value": 1, "tangents": "Linear"}]}


def b(kind, **fields):
    return dict(type=kind, **fields)


def nextbot_look():
    return [dict(id="playerNextbotImage", name="Image", behaviours=[
        b("Engine::Render::SpriteRenderer", texture="textures/monsters/grinner.texture.json", size=[2.2, 2.2],
          pivot=[0.5, 0], yAxisOnly=True)])]


def toilet_look():
    # The same porcelain as the chasing toilets, with one head.
    return [
        dict(name="Bowl", position=[0, 0.35, 0.1], scale=[0.8, 0.35, 1.0], behaviours=[
            b("Engine::Render::MeshRenderer", mesh="Cylinder", material="materials/porcelain.material.json")]),
        dict(name="Seat", position=[0, 0.72, 0.1], scale=[0.85, 0.05, 1.05], behaviours=[
            b("Engine::Render::MeshRenderer", mesh="Cylinder", material="materials/toilet_seat.material.json")]),
        dict(name="Tank", position=[0, 1.0, -0.45], scale=[0.8, 0.7, 0.3], behaviours=[
            b("Engine::Render::MeshRenderer", mesh="Cube", material="materials/porcelain.material.json")]),
        dict(name="Head", position=[0, 0.75, 0.1], behaviours=[
            b("Engine::Render::SpriteRenderer", texture="textures/monsters/screamer.texture.json", size=[1.1, 1.1],
              pivot=[0.5, 0], yAxisOnly=True)]),
    ]


def body(name, setup, own, look):
    ident = setup["id"]
    zone = setup["zone"]
    return dict(
        id=ident, name=name, layer="Player", active=False, position=START, behaviours=[
            b("Engine::Physics::CharacterController", **setup["capsule"]),
            b("MonsterMovement", id=ident + "Movement", _view=ident + "View", _footstepClip="audio/weapons/footstep.clip.json",
              _landingClip="audio/weapons/landing.clip.json",
              **setup["movement"]),
            b("Engine::Audio::AudioSource", spatialBlend=0),
            own,
            b("DesktopPlay"),
        ], children=look + [
            dict(name="KillZone", layer="Trigger", behaviours=[
                b("Engine::Physics::SphereCollider", isTrigger=True, radius=zone["radius"], center=zone["center"]),
                b("Engine::Physics::Rigidbody", isKinematic=True, useGravity=False),
                b("DamageTrigger", _tags=PREY_TAGS, _damage=KILL_DAMAGE, isPlayer=True,
                  onDamageEvent=[dict(target=ident + "Kills", method="Send")]),
                b("MyEventSystem::EventSender", id=ident + "Kills",
                  _eventInfo="events/human_killed_by_player.asset.json"),
            ]),
            dict(name="FollowCamera", behaviours=[
                b("Engine::Render::SceneCamera", fieldOfView=65, nearClip=0.1, farClip=300,
                  backgroundColor="#8DB8E0FF", depth=1, isMain=True),
                b("MonsterFollowCamera", id=ident + "View", _movement=ident + "Movement", _collisionMask=WORLD,
                  _collisionRadius=0.25, _lookEase=LOOK_EASE, _inputScale=100, **setup["camera"]),
                b("Engine::Audio::AudioListener"),
            ]),
        ])


def bodies():
    nextbot = body("PlayerNextbot", BODIES["PlayerNextbot"],
                   b("PlayerNextbot", spriteRender="playerNextbotImage"), nextbot_look())
    toilet = body("PlayerToilet", BODIES["PlayerToilet"], b("PlayerToilet"), toilet_look())
    return [nextbot, toilet]


def main():
    with open(ARENA) as f:
        scene = json.load(f)
    made = bodies()
    names = {o["name"] for o in made}
    objects = scene["objects"]
    at = next((i for i, o in enumerate(objects) if o["name"] in names), None)
    objects = [o for o in objects if o["name"] not in names]
    if at is None:
        at = next(i for i, o in enumerate(objects) if o["name"] == "Player") + 1
    objects[at:at] = made
    scene["objects"] = objects
    flow = next(o for o in objects if o.get("id") == "flow")
    manager = next(x for x in flow["behaviours"] if x["type"] == "GameManager")
    manager["playerNextbot"] = "playerNextbot"
    manager["playerToilet"] = "playerToilet"
    with open(ARENA, "w") as f:
        json.dump(scene, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()

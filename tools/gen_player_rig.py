#!/usr/bin/env python3
"""Writes the first-person player's template and the model assets its weapons draw.

The player is one object tree: the controller (health, combat registration, follow, automatic fire) and its
first-person body (capsule, movement, character, look), with two cameras, the camera and item motion layers,
the skinned arms and the inventory of weapons riding the arms' weapon bone. Tuning lives in the tables below;
run `python3 tools/gen_player_rig.py` after changing them and commit the output.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# Layer bits (assets/project.json): what the automatic fire and the knife may see.
DEFAULT, INTERACTABLE, PLAYER, ENEMY, RAGDOLL, PROJECTILE, TRIGGER, FIRST_PERSON = 0, 3, 4, 5, 6, 7, 8, 9
SHOOTABLE = (1 << DEFAULT) | (1 << INTERACTABLE) | (1 << ENEMY)
WORLD_ONLY = 0xFFFFFFFF & ~(1 << FIRST_PERSON)

EYE_HEIGHT = 1.62

# Per weapon kind: the kit's settings. Inventory order is the WeaponInfo slots (assets/combat/weapons).
WEAPONS = [
    dict(kind="Pistol", automatic=False, rate=420, mag=12, reserve=96, pellets=1, spread=0.6, speed=320,
         fire="PistolFire", reload="MagazineIn", reloadEmpty="MagazineIn", aim=0.85, aimWeapon=0.9,
         casing="Casing", autoReload=True, sniperScope=False),
    dict(kind="Rifle", automatic=True, rate=660, mag=30, reserve=210, pellets=1, spread=1.2, speed=380,
         fire="RifleFire", reload="MagazineIn", reloadEmpty="MagazineIn", aim=0.8, aimWeapon=0.85,
         casing="Casing", autoReload=True, sniperScope=False),
    dict(kind="Shotgun", automatic=False, rate=75, mag=6, reserve=42, pellets=8, spread=5.5, speed=260,
         fire="ShotgunFire", reload="ShellInsert", reloadEmpty="ShellInsert", aim=0.85, aimWeapon=0.9,
         casing="Shell", cycled=True, autoReload=True, sniperScope=False),
    dict(kind="Sniper", automatic=False, rate=45, mag=5, reserve=30, pellets=1, spread=0.05, speed=600,
         fire="SniperFire", reload="MagazineIn", reloadEmpty="MagazineIn", aim=0.35, aimWeapon=0.6,
         casing="Casing", bolt=True, autoReload=True, sniperScope=True),
    dict(kind="Launcher", automatic=False, rate=50, mag=1, reserve=8, pellets=1, spread=0.2, speed=45,
         fire="LauncherFire", reload="MagazineIn", reloadEmpty="MagazineIn", aim=0.8, aimWeapon=0.85,
         casing=None, autoReload=True, sniperScope=False, projectile="Rocket"),
    dict(kind="Unarmed", automatic=False, rate=60, mag=0, reserve=0, pellets=0, spread=0, speed=0,
         fire=None, reload=None, reloadEmpty=None, aim=1.0, aimWeapon=1.0, casing=None, autoReload=False,
         sniperScope=False, model=None),
]


def behaviour(kind, **fields):
    return dict(type=kind, **fields)


def obj(name, behaviours=(), children=(), **extra):
    o = dict(name=name)
    o.update(extra)
    if behaviours:
        o["behaviours"] = list(behaviours)
    if children:
        o["children"] = list(children)
    return o


def clip(asset):
    """A sound asset's clip file (the kit plays clips on the weapon's source)."""
    if not asset:
        return None
    with open(os.path.join(ROOT, "audio", "weapons", asset + ".asset.json")) as f:
        return json.load(f)["_clip"]


def model_asset(path):
    """The model asset file a MeshRenderer names for a glTF file; written beside the file."""
    asset = path.replace(".glb", ".model.json")
    with open(os.path.join(ROOT, asset), "w") as f:
        f.write(json.dumps({"type": "Engine::Render::ModelAsset", "file": path}) + "\n")
    return asset


def weapon(spec):
    kind = spec["kind"]
    wid = "weapon" + kind
    parts = []
    fields = {}
    if spec.get("model", True) is not None:
        model = model_asset(f"models/weapons/{kind}.glb")
        parts.append(obj("Model", [behaviour("Engine::Render::MeshRenderer", model=model)],
                         layer="FirstPerson"))
        # Sockets where the model has them: projectiles leave the muzzle, casings the ejection port.
        parts.append(obj("Muzzle", position=[0, 0.043, 0.36 if kind in ("Sniper", "Rifle") else 0.2]))
        parts.append(obj("Ejection", position=[0.02, 0.05, 0.05]))
        parts.append(obj("MuzzleFlash", [behaviour("Engine::Render::MeshRenderer",
                                                   model=model_asset("models/weapons/MuzzleFlash.glb"))],
                         id=wid + "Flash", active=False, layer="FirstPerson",
                         position=[0, 0.043, 0.4 if kind in ("Sniper", "Rifle") else 0.24],
                         scale=[1.4, 1.4, 1.4]))
        fields.update(socketMuzzle="Muzzle", socketEjection="Ejection", muzzleFlash=wid + "Flash")
    projectile = spec.get("projectile", "Shotgun" if kind == "Shotgun" else "Bullet")
    if spec["pellets"]:
        fields["projectileTemplate"] = ("templates/player/Pellet.template.json" if projectile == "Shotgun"
                                        else f"templates/player/{projectile}.template.json")
    if spec["casing"]:
        fields["casingTemplate"] = f"templates/player/{spec['casing']}.template.json"
    for key, asset in (("audioClipFire", spec["fire"]), ("audioClipFireEmpty", "EmptyClick"),
                       ("audioClipReload", spec["reload"]), ("audioClipReloadEmpty", spec["reloadEmpty"]),
                       ("audioClipCasing", "Casing" if spec["casing"] else None)):
        if asset:
            fields[key] = clip(asset)
    scope = behaviour("Engine::Kit::Scope", id=wid + "Scope",
                      multiplierMouseSensitivity=0.45 if spec["sniperScope"] else 0.8,
                      multiplierSpread=0.15 if spec["sniperScope"] else 0.5,
                      multiplierSway=0.35 if spec["sniperScope"] else 0.6)
    magazine = [behaviour("Engine::Kit::Magazine", id=wid + "Magazine")] if spec["mag"] else []
    animation = "Knife" if kind == "Unarmed" else kind
    behaviours = [
        behaviour("FirstPersonWeapon", _weaponInfo=f"combat/weapons/{kind}.asset.json",
                  automatic=spec["automatic"], rateOfFire=spec["rate"], ammunitionTotal=spec["mag"],
                  ammunitionReserve=spec["reserve"], cycledReload=spec.get("cycled", False),
                  boltAction=spec.get("bolt", False), canReloadWhenFull=False, canReloadAimed=False,
                  automaticallyReloadOnEmpty=spec["autoReload"], automaticallyReloadOnEmptyDelay=0.35,
                  shotCount=spec["pellets"], spread=spec["spread"], projectileImpulse=spec["speed"],
                  fieldOfViewMultiplierAim=spec["aim"], fieldOfViewMultiplierAimWeapon=spec["aimWeapon"],
                  animatorOverrides=f"player/arms/{kind}.overrides.json",
                  animationData=f"player/motion/{animation}Animation.asset.json",
                  spriteBody=f"ui/weapons/{'Knife' if kind == 'Unarmed' else kind}.sprite.json", **fields),
        behaviour("Engine::Kit::WeaponAttachmentManager", scopeDefault=wid + "Scope",
                  **({"magazine": wid + "Magazine"} if spec["mag"] else {})),
        scope,
        *magazine,
        behaviour("Engine::Audio::AudioSource", spatialBlend=0, volume=0.9,
                  group={"mixer": "audio/Game.mixer.json", "name": "Effects"}),
    ]
    return obj(kind, behaviours, parts, id=wid)


def motions(kind):
    """The six procedural layers of one motion type, reading the rig's character, inventory and arms."""
    common = dict(motionType=kind)
    refs = dict(characterBehaviour="character", inventoryBehaviour="inventory")
    return [
        behaviour("SwayMotion", feelManager="feel", characterAnimator="armsAnimator", **refs, **common),
        behaviour("OffsetMotion", feelManager="feel", characterAnimator="armsAnimator", **refs, **common),
        behaviour("RecoilMotion", **refs, **common),
        behaviour("JumpMotion", feelManager="feel", movementBehaviour="movement",
                  characterAnimator="armsAnimator", **common),
        behaviour("LeaningMotion", characterAnimator="armsAnimator", **refs, **common),
        behaviour("LoweredMotion", lowerWeapon="lower", **refs, **common),
    ]


def player():
    arms = obj("Arms", [
        behaviour("Engine::Animation::Animator", id="armsAnimator",
                  controller="player/arms/Arms.controller.json", model="models/arms/Arms.glb",
                  clipEvents="models/arms/Arms.events.json", overrides="player/arms/Pistol.overrides.json"),
        behaviour("Engine::Skinning::SkinnedMeshRenderer"),
        behaviour("Engine::Kit::ArmsEventRelay"),
    ], [
        obj("Weapons", [behaviour("Engine::Kit::Inventory", id="inventory"),
                        behaviour("Engine::Skinning::BoneAttachment", bone="weapon")],
            [weapon(w) for w in WEAPONS]),
        obj("Knife", [behaviour("Engine::Skinning::BoneAttachment", bone="knife")],
            [obj("Model", [behaviour("Engine::Render::MeshRenderer",
                                     model=model_asset("models/weapons/Knife.glb"))], layer="FirstPerson")],
            id="knife", active=False),
    ], layer="FirstPerson")
    item = obj("ItemMotion", [behaviour("Engine::Kit::MotionApplier", motionType="Item"), *motions("Item")],
               [arms])
    depth_camera = obj("WeaponCamera", [behaviour(
        "Engine::Render::SceneCamera", id="cameraDepth", fieldOfView=55, nearClip=0.01, farClip=10,
        clearMode="DepthOnly", depth=1, cullingMask=1 << FIRST_PERSON, isMain=False)])
    world_camera = obj("WorldCamera", [
        behaviour("Engine::Render::SceneCamera", id="cameraWorld", fieldOfView=70, nearClip=0.05,
                  farClip=300, backgroundColor="#8DB8E0FF", cullingMask=WORLD_ONLY, isMain=True),
        behaviour("Engine::Audio::AudioListener"),
    ], [depth_camera, item], id="worldCamera")
    camera_motion = obj("CameraMotion", [behaviour("Engine::Kit::MotionApplier", motionType="Camera"),
                                         *motions("Camera")], [world_camera])
    shake = obj("DamageShake", [behaviour("DamageShake")], [camera_motion])
    pitch = obj("CameraPitch", children=[shake], id="cameraPitch", position=[0, EYE_HEIGHT, 0])

    body = obj("FirstPersonBody", [
        behaviour("Engine::Physics::CharacterController", radius=0.38, height=1.8, center=[0, 0.9, 0],
                  stepOffset=0.35, slopeLimit=45),
        behaviour("Engine::Kit::Movement", id="movement", speedWalking=5.2, speedRunning=8.6,
                  speedCrouching=2.6, jumpHeight=1.1, crouchHeight=1.1,
                  audioClipFootstep=clip("Footstep"), stepDistance=2.1),
        behaviour("Engine::Audio::AudioSource", spatialBlend=0, volume=0.45,
                  group={"mixer": "audio/Game.mixer.json", "name": "Effects"}),
        behaviour("Character", id="character", lowerWeapon="lower", weaponIndexEquippedAtStart=0,
                  inventory="inventory", grenadeTotal=5, grenadeSpawnOffset=0.9,
                  grenadeTemplate="templates/player/Grenade.template.json", knife="knife",
                  cameraWorld="cameraWorld", cameraDepth="cameraDepth", characterAnimator="armsAnimator",
                  fieldOfView=70, fieldOfViewRunningMultiplier=1.05, fieldOfViewWeapon=55,
                  audioClipsMelee=[clip("KnifeSwish")], audioClipsGrenadeThrow=[clip("GrenadeThrow")]),
        behaviour("CameraLook", _cameraTransform="cameraPitch", _verticalClamp=[-80, 80], _inputScale=100,
                  _senseMulti=1500,
                  _senseEase={"keys": [{"time": 0, "value": 0, "tangents": "Linear"},
                                       {"time": 0.5, "value": 0.42, "tangents": "Linear"},
                                       {"time": 1, "value": 1, "tangents": "Linear"}]}),
        behaviour("Engine::Kit::LowerWeapon", id="lower", distance=0.7, layers=["Default"]),
        behaviour("Engine::Kit::FeelManager", id="feel", preset="player/motion/DefaultFeel.asset.json"),
        behaviour("DamageHandler"),
        behaviour("WeaponPickUpHandler", _pickupTag="Pickup"),
    ], [pitch], id="body", tag="Player", layer="Player")

    root = obj("Player", [
        behaviour("HealthController"),
        behaviour("MyCombat::CombatTarget", _isAlly=True, _aimTarget="body"),
        behaviour("SimpleFollowTarget"),
        behaviour("MyCustomInput::AimRaycast", enabled=False, _controlPath="<Virtual>/autoFire",
                  _maxDistance=200, _layerMask=SHOOTABLE),
        behaviour("PlayerController", _reviveInvulnerableTime=3, _maxHp=250, _aimEnableDelay=1.5,
                  _ragdollHitForce=6, _humanRagdollTemplate="templates/player/HumanRagdoll.template.json",
                  _cameramanRagdollTemplate="templates/player/AgentRagdoll.template.json",
                  _deathSound="audio/PlayerDeath.asset.json", _fpsCharacter="body"),
        behaviour("DesktopPlay"),
    ], [body], tag="Player", layer="Player")
    return {"root": root}


def ids_in(node, found):
    if isinstance(node, dict):
        if isinstance(node.get("id"), str):
            found.append(node["id"])
        for value in node.values():
            ids_in(value, found)
    elif isinstance(node, list):
        for value in node:
            ids_in(value, found)
    return found


def place_in_arena(rig):
    """The arena carries the player where its survivor stood, and the weapon list the player starts from."""
    path = os.path.join(ROOT, "scenes", "Arena.scene.json")
    with open(path) as f:
        scene = json.load(f)
    objects = [o for o in scene["objects"] if o["name"] not in ("StandInSurvivor", "Player", "WeaponController")]
    clash = set(ids_in(objects, [])) & set(ids_in(rig, []))
    if clash:
        raise SystemExit(f"Arena.scene.json: ids used by the player too: {sorted(clash)}")
    player_object = dict(rig, id="player", position=[-4, 0, -21])
    controller = obj("WeaponController", [behaviour(
        "WeaponController",
        _baseWeapons=[f"combat/weapons/{w['kind']}.asset.json" for w in WEAPONS if w["kind"] != "Unarmed"],
        _unarmedWeapon="combat/weapons/Unarmed.asset.json")])
    at = next(i for i, o in enumerate(objects) if o["name"] == "PatrolPath") + 1
    objects[at:at] = [player_object, controller]
    for o in objects:
        for b in o.get("behaviours", []):
            if b["type"] == "GameManager":
                b["playerController"] = "player"
        if o["name"] == "ArenaCamera" and not any(b["type"] == "SpectatorCamera" for b in o["behaviours"]):
            o["behaviours"].append(behaviour("SpectatorCamera"))
    scene["objects"] = objects
    with open(path, "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


def main():
    os.makedirs(os.path.join(ROOT, "templates", "player"), exist_ok=True)
    rig = player()
    with open(os.path.join(ROOT, "templates", "player", "Player.template.json"), "w") as f:
        json.dump(rig, f, indent=1)
        f.write("\n")
    place_in_arena(rig["root"])


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the first-person motion data: the default feel preset and each weapon kind's animation data
(assets/player/motion/). Tune here and run again; the files are data, the numbers live here.

Units: metres and degrees. Positive pitch (x) tilts the view down, so a kick up is negative x; -z is toward
the player. Recoil curves are keyed by the shot number of the burst, leaning curves by the leaning input
(-1..1), sway curves by the stick (-1..1), jump and fall curves by seconds since the jump."""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "player" / "motion"


def curve(*keys):
    return {"keys": [{"time": t, "value": v} for t, v in keys]}


def linear(*keys):
    return {"keys": [{"time": t, "value": v, "tangents": "Linear"} for t, v in keys]}


def zero():
    return curve((0, 0))


def odd(slope):
    """Straight through the origin on -1..1: for sticks and leaning."""
    return linear((-1, -slope), (1, slope))


def trio(x=None, y=None, z=None):
    return [x or zero(), y or zero(), z or zero()]


def spring(damping, stiffness, mass=1, speed=1):
    return {"damping": damping, "stiffness": stiffness, "mass": mass, "speed": speed}


def curve_set(location, rotation, loc_spring, rot_spring, loc_mult=1, rot_mult=1):
    return {"locationCurves": location, "locationMultiplier": loc_mult, "locationSpring": loc_spring,
            "rotationCurves": rotation, "rotationMultiplier": rot_mult, "rotationSpring": rot_spring}


def direction(loc, rot, scale):
    return {"locationMultiplier": scale, "locationCurves": trio(*[odd(v) for v in loc]),
            "rotationMultiplier": scale, "rotationCurves": trio(*[odd(v) for v in rot])}


# --- the feel -------------------------------------------------------------------------------------------

def sway_record(scale, item, sway_spring):
    """The item lags behind the look and the walk; the camera only rolls a touch."""
    if item:
        return {"lookHorizontal": direction((-0.012, 0, 0), (0, -2.2, 1.6), scale),
                "lookVertical": direction((0, -0.009, 0), (1.8, 0, 0), scale),
                "movementHorizontal": direction((-0.008, 0, 0), (0, 0, -2.4), scale),
                "movementVertical": direction((0, 0, -0.006), (0.8, 0, 0), scale),
                "spring": sway_spring}
    return {"lookHorizontal": direction((0, 0, 0), (0, 0, 0.6), scale),
            "lookVertical": direction((0, 0, 0), (0, 0, 0), scale),
            "movementHorizontal": direction((0, 0, 0), (0, 0, -1.0), scale),
            "movementVertical": direction((0, 0, 0), (0.3, 0, 0), scale),
            "spring": sway_spring}


def jump_sets(item, scale):
    s = scale
    soft = spring(12, 90)
    if item:
        # The weapon dips as the body leaves the ground, floats up while falling.
        jumping = curve_set(trio(None, curve((0, 0), (0.2, -0.022 * s), (0.6, 0.008 * s))),
                            trio(curve((0, 0), (0.2, 4 * s), (0.6, -1.5 * s))), soft, soft)
        falling = curve_set(trio(None, curve((0, 0), (0.4, 0.014 * s))),
                            trio(curve((0, 0), (0.4, -2.5 * s))), soft, soft)
        landing = curve_set(trio(None, curve((0, -0.02 * s), (0.25, 0.004 * s), (0.5, 0))),
                            trio(curve((0, 3 * s), (0.3, -0.8 * s), (0.5, 0))), soft, soft)
    else:
        # A small bob of the view.
        jumping = curve_set(trio(None, curve((0, 0), (0.2, -0.01 * s), (0.6, 0))),
                            trio(curve((0, 0), (0.2, 0.8 * s), (0.6, 0))), soft, soft)
        falling = curve_set(trio(None, curve((0, 0), (0.5, 0.006 * s))),
                            trio(curve((0, 0), (0.5, -0.6 * s))), soft, soft)
        landing = curve_set(trio(None, curve((0, -0.015 * s), (0.3, 0))),
                            trio(curve((0, 1.2 * s), (0.35, 0))), soft, soft)
    return {"jumping": jumping, "falling": falling, "landing": landing}


def feel_state(item, sway_scale, jump_scale, offset_location, offset_rotation, sway_spring):
    state = {"offset": {"location": offset_location, "locationSpring": spring(16, 140),
                        "rotation": offset_rotation, "rotationSpring": spring(16, 140)},
             "sway": sway_record(sway_scale, item, sway_spring)}
    state.update(jump_sets(item, jump_scale))
    return state


def feel(item):
    gentle = spring(11, 100)
    return {
        "standing": feel_state(item, 1.0, 1.0, [0, 0, 0], [0, 0, 0], gentle),
        "crouching": feel_state(item, 0.8, 0.6, [0, -0.005, 0] if item else [0, 0, 0], [0, 0, 0], gentle),
        # Aiming is steadier: a quarter of the sway and a stiffer spring.
        "aiming": feel_state(item, 0.25, 0.4, [0, 0, 0], [0, 0, 0], spring(18, 220)),
        "running": feel_state(item, 1.4, 1.2, [0, -0.01, 0] if item else [0, 0, 0], [0, 0, 0], spring(10, 90)),
    }


def feel_preset():
    return {"type": "Engine::Kit::FeelPreset", "camera": feel(False), "item": feel(True)}


# --- the weapons ----------------------------------------------------------------------------------------

CAMERA_RECOIL_SPRING = spring(18, 220)
ITEM_RECOIL_SPRING = spring(16, 280)


def recoil(kick_back, kick_up, climb=0.0, side=0.0, shots=1):
    """Shot 0 is rest; each shot after it adds `climb` degrees up (automatic weapons walk upward)."""
    last = max(shots, 1)
    back = curve((0, 0), (1, kick_back), (last, kick_back))
    up = curve((0, 0), (1, kick_up), (last, kick_up + climb * (last - 1)))
    sideways = curve((0, 0), (1, 0), (last, side)) if side else None
    return back, up, sideways


def recoil_data(camera, item, aiming):
    def sets(values, loc_spring, rot_spring):
        back, up, sideways = values
        return curve_set(trio(None, None, back), trio(up, sideways), loc_spring, rot_spring)
    return (
        {"standingMultiplier": 1, "standing": sets(camera, CAMERA_RECOIL_SPRING, CAMERA_RECOIL_SPRING),
         "aimingMultiplier": aiming, "aiming": sets(camera, CAMERA_RECOIL_SPRING, CAMERA_RECOIL_SPRING)},
        {"standingMultiplier": 1, "standing": sets(item, ITEM_RECOIL_SPRING, ITEM_RECOIL_SPRING),
         "aimingMultiplier": aiming, "aiming": sets(item, ITEM_RECOIL_SPRING, ITEM_RECOIL_SPRING)},
    )


def leaning(item_roll, camera_roll, shift):
    lean_spring = spring(14, 120)
    def lean(roll, move):
        return curve_set(trio(odd(move)), trio(None, None, odd(-roll)), lean_spring, lean_spring)
    return {"itemAiming": lean(item_roll * 0.4, shift * 0.3), "itemStanding": lean(item_roll, shift),
            "cameraAiming": lean(camera_roll * 0.6, 0), "cameraStanding": lean(camera_roll, 0)}


def weapon(aiming_location, running_location, running_rotation, camera_recoil, item_recoil, aiming_recoil,
           item_roll, lowered_rotation):
    camera, item = recoil_data(camera_recoil, item_recoil, aiming_recoil)
    return {
        "type": "Engine::Kit::WeaponAnimationData",
        "itemOffsets": {
            "standingLocation": [0, 0, 0], "standingRotation": [0, 0, 0],
            # The arms' aim clips bring the weapon to the eye line; this lowers scoped weapons so the eye
            # looks over their (solid) scopes and eases each weapon a little forward.
            "aimingLocation": aiming_location, "aimingRotation": [0, 0, 0],
            "runningLocation": running_location, "runningRotation": running_rotation,
            "crouchingLocation": [-0.005, -0.008, 0], "crouchingRotation": [0, 0, -4],
            "actionLocation": [0.01, -0.02, 0.01], "actionRotation": [6, 0, -3],
        },
        "lowering": {"spring": spring(18, 160), "locationOffset": [0.02, -0.09, -0.06],
                     "rotationOffset": lowered_rotation},
        "recoilCamera": camera,
        "recoilItem": item,
        "leaning": leaning(item_roll, 4, 0.015),
    }


WEAPONS = {
    # A sharp snap per shot.
    "Pistol": weapon([0, -0.005, 0.03], [0.02, -0.04, -0.03], [12, -25, 8],
                     recoil(-0.008, -1.4), recoil(-0.03, -6.0), 0.6, 6, [40, -10, 0]),
    # Light per shot, climbing over a long burst.
    "Rifle": weapon([0, -0.022, 0.05], [0.03, -0.03, -0.02], [-6, -38, 12],
                    recoil(-0.003, -0.45, climb=-0.12, side=0.35, shots=30),
                    recoil(-0.012, -1.6, climb=-0.05, side=0.2, shots=30), 0.5, 7, [30, -25, 0]),
    "Shotgun": weapon([0, -0.01, 0.04], [0.03, -0.035, -0.03], [-8, -40, 14],
                      recoil(-0.025, -4.0), recoil(-0.07, -12.0), 0.7, 7, [30, -25, 0]),
    "Sniper": weapon([0, -0.028, 0.05], [0.03, -0.035, -0.03], [-8, -40, 14],
                     recoil(-0.03, -5.0), recoil(-0.08, -14.0), 0.5, 6, [28, -25, 0]),
    "Launcher": weapon([0, 0, 0.02], [0.04, -0.05, -0.04], [-4, -30, 10],
                       recoil(-0.02, -3.5), recoil(-0.06, -8.0), 0.8, 5, [25, -20, 0]),
    # Nothing to kick: no recoil curves at all.
    "Knife": None,
}


def knife():
    data = weapon([0, 0, 0], [0.0, -0.03, -0.02], [10, -10, 5],
                  recoil(0, 0), recoil(0, 0), 1, 5, [20, 0, 0])
    empty = curve_set([], [], CAMERA_RECOIL_SPRING, CAMERA_RECOIL_SPRING)
    for side in ("recoilCamera", "recoilItem"):
        data[side] = {"standingMultiplier": 1, "standing": empty, "aimingMultiplier": 1, "aiming": empty}
    return data


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    files = {"DefaultFeel": feel_preset()}
    for name, data in WEAPONS.items():
        files[name + "Animation"] = data if data else knife()
    for name, data in files.items():
        (OUT / (name + ".asset.json")).write_text(json.dumps(data, indent=1) + "\n")
        print("wrote", OUT / (name + ".asset.json"))


if __name__ == "__main__":
    main()

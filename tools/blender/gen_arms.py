"""First-person arms: a skinned low-poly mesh on an armature, every clip baked as a glTF animation, and the
clips' events in a sidecar.

    blender -b --factory-startup --python tools/blender/gen_arms.py -- [assets folder]

Poses are worked out here, not by Blender constraints: the weapon bone is placed by the clip, the hands
follow points on the weapon (or in the view) and a two-bone solver bends each arm toward its elbow pole.
Base-layer clips (Idle, Walk, Run, Aim Idle) are written as whole poses; every other clip is played on an
additive layer, so it is written as its difference from the kind's idle, bone by bone (position minus,
rotation idle^-1 x pose, scale divided), which puts it back exactly on top of an idle base.
"""
import json
import math
import os
import sys
from pathlib import Path

import bpy
from mathutils import Matrix, Quaternion, Vector

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import V, Euler, Builder, Material, Reset, ExportGlb, Basis, Reduce, WriteKeys, AddClipTrack  # noqa: E402
from weapon_specs import KINDS, SPECS  # noqa: E402

FPS = 30
# A bone's own axes in a file read by the game: +z forward and +y up, which in Blender's bone terms is the
# view frame turned a quarter about x. Bones that carry objects (weapon, knife) are laid out this way.
TO_BONE = Matrix.Rotation(math.radians(90), 4, "X")
HIDDEN = 0.001  # scale of a held item that is not in the hand

# ---------------------------------------------------------------------------------------------- the rig

SHOULDER = {"l": (-0.17, -0.21, 0.0), "r": (0.17, -0.21, 0.0)}
CLAVICLE = {"l": (-0.04, -0.16, -0.08), "r": (0.04, -0.16, -0.08)}
UPPER, FORE = 0.36, 0.35
HAND, FINGERS, THUMB = 0.085, 0.075, 0.05
# Where a hand closes on something, in the hand bone's own frame (y along the hand, z the back of it).
CONTACT = Vector((0.0, 0.055, -0.03))

HAND_BONES = ["fingers", "index", "thumb"]
ITEMS_L = ["magazine_l", "shell_l", "grenade_l", "knife"]
ITEM_CHANNEL = {"magazine_l": "mag", "shell_l": "shell", "grenade_l": "nade"}


def BoneNames():
    names = ["root", "weapon"]
    for s in "lr":
        names += [f"clavicle_{s}", f"upperarm_{s}", f"forearm_{s}", f"hand_{s}"]
        names += [f"{b}_{s}" for b in HAND_BONES]
    names += ITEMS_L
    return names


PARENT = {"weapon": "root", "magazine_l": "hand_l", "shell_l": "hand_l", "grenade_l": "hand_l", "knife": "hand_l"}
for _s in "lr":
    PARENT.update({f"clavicle_{_s}": "root", f"upperarm_{_s}": f"clavicle_{_s}", f"forearm_{_s}": f"upperarm_{_s}",
                   f"hand_{_s}": f"forearm_{_s}"})
    PARENT.update({f"{b}_{_s}": f"hand_{_s}" for b in HAND_BONES})


def HandFrame(along, back):
    """Blender matrix of a hand bone: y along the hand (wrist to knuckles), z the back of the hand."""
    y = Vector(along).normalized()
    z = Vector(back)
    z = (z - y * z.dot(y)).normalized()
    x = y.cross(z)
    return Matrix((x, y, z)).transposed().to_4x4()


def Q(along, back):
    return HandFrame(V(*along), V(*back)).to_quaternion()


# Hand orientations in the weapon's frame (game terms), by how the hand holds.
GRIP_R = Q((0.0, 0.3, 1.0), (1.0, 0.25, 0.0))
SUPPORT = {
    "under": Q((0.35, 0.2, 1.0), (-0.6, -0.8, 0.0)),
    "cup": Q((0.45, 0.1, 1.0), (-1.0, -0.35, 0.0)),
    "grip": Q((-0.05, 0.3, 1.0), (-1.0, 0.25, 0.0)),
    "free": Q((0.3, 0.2, 1.0), (-0.8, 0.6, 0.0)),
}
# Free hands in the view's frame.
FIST_L = Q((0.25, 0.35, 1.0), (-0.7, 0.7, 0.0))
PALM_UP_L = Q((0.5, 0.1, 1.0), (-0.2, -1.0, 0.0))
STAB_L = Q((0.1, 0.05, 1.0), (-0.2, 1.0, 0.0))


def Local(q, euler):
    """Orientation `q` turned by (pitch, yaw, roll) degrees about the view's axes."""
    return (Euler(*euler).to_quaternion() @ q).normalized()


# ------------------------------------------------------------------------------------------- tracks


def Ease(x):
    return x * x * (3 - 2 * x)


class Track:
    def __init__(self, default):
        self.keys = []  # (time, value, mode)
        self.default = default

    def At(self, t):
        if not self.keys:
            return self.default
        if t <= self.keys[0][0]:
            return self.keys[0][1]
        for (t0, v0, _), (t1, v1, mode) in zip(self.keys, self.keys[1:]):
            if t <= t1:
                if mode == "step":
                    return v0 if t < t1 else v1
                x = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
                x = x if mode == "linear" else Ease(x)
                return Mix(v0, v1, x)
        return self.keys[-1][1]


def Mix(a, b, x):
    if isinstance(a, Quaternion):
        if a.dot(b) < 0:
            b = -b
        return a.slerp(b, x)
    if isinstance(a, Vector):
        return a.lerp(b, x)
    return a + (b - a) * x


class Clip:
    """Channels keyed in time. `kind` fills the defaults: weapon at the hip, hands on the weapon."""

    def __init__(self, name, length, kind, loop=False, additive=True):
        self.name, self.length, self.kind, self.loop, self.additive = name, length, kind, loop, additive
        self.events = []
        spec = SPECS[kind]
        free_left = spec["support_hand"] == "free"
        self.tracks = {
            "w_pos": Track(Vector(spec["hip"])), "w_rot": Track(Vector((0.0, 0.0, 0.0))),
            "root_pos": Track(Vector((0.0, 0.0, 0.0))), "root_rot": Track(Vector((0.0, 0.0, 0.0))),
            "l_pos_w": Track(Vector(spec["support"])), "l_rot_w": Track(SUPPORT[spec["support_hand"]]),
            "l_pos_v": Track(Vector((-0.14, -0.2, 0.3))), "l_rot_v": Track(FIST_L),
            "l_free": Track(1.0 if free_left else 0.0), "l_curl": Track(0.85),
            "r_pos_w": Track(Vector((0.0, 0.0, 0.0))), "r_rot_w": Track(GRIP_R), "r_curl": Track(0.85),
            "r_trigger": Track(0.0), "l_pole": Track(Vector((-0.35, -0.5, -0.1))),
            "r_pole": Track(Vector((0.4, -0.5, -0.15))),
            "mag": Track(0.0), "shell": Track(0.0), "nade": Track(0.0),
        }

    def key(self, channel, t, value, mode="smooth"):
        track = self.tracks[channel]
        if isinstance(track.default, Vector):
            value = Vector(value)
        track.keys.append((min(max(t, 0.0), self.length), value, mode))
        track.keys.sort(key=lambda k: k[0])
        return self

    def keys(self, channel, pairs, mode="smooth"):
        for t, v in pairs:
            self.key(channel, t, v, mode)
        return self

    def event(self, t, name, arg=None):
        e = {"time": round(min(t, self.length), 4), "name": name}
        if arg is not None:
            e["int"] = arg
        self.events.append(e)
        return self

    def sample(self, t):
        return {name: track.At(t) for name, track in self.tracks.items()}


# ---------------------------------------------------------------------------------------------- poses


def TwoBone(shoulder, wrist, pole):
    """Elbow position for an arm from `shoulder` to `wrist`, bending toward `pole`."""
    d = wrist - shoulder
    dist = min(max(d.length, 1e-4), (UPPER + FORE) * 0.999)
    direction = d.normalized()
    cos_a = (UPPER * UPPER + dist * dist - FORE * FORE) / (2 * UPPER * dist)
    cos_a = max(-1.0, min(1.0, cos_a))
    sin_a = math.sqrt(1 - cos_a * cos_a)
    p = pole - shoulder
    p = (p - direction * p.dot(direction))
    p = p.normalized() if p.length > 1e-6 else Vector((0, 0, -1))
    return shoulder + direction * (UPPER * cos_a) + p * (UPPER * sin_a), p


def Segment(head, tail, pole_dir):
    y = (tail - head).normalized()
    z = pole_dir - y * pole_dir.dot(y)
    z = z.normalized() if z.length > 1e-6 else Vector((0, 0, 1))
    m = Matrix((y.cross(z), y, z)).transposed().to_4x4()
    m.translation = head
    return m


def Pose(values, rest_locals=None):
    """Armature-space matrices of every bone for one sample of channel values."""
    root = Matrix.Translation(V(*values["root_pos"])) @ Euler(*values["root_rot"])
    weapon = root @ Matrix.Translation(V(*values["w_pos"])) @ Euler(*values["w_rot"])
    out = {"root": root, "weapon": weapon @ TO_BONE}
    for s in "lr":
        if s == "l":
            in_weapon = weapon @ Matrix.Translation(V(*values["l_pos_w"])) @ values["l_rot_w"].to_matrix().to_4x4()
            in_view = root @ Matrix.Translation(V(*values["l_pos_v"])) @ values["l_rot_v"].to_matrix().to_4x4()
            free = values["l_free"]
        else:
            in_weapon = weapon @ Matrix.Translation(V(*values["r_pos_w"])) @ values["r_rot_w"].to_matrix().to_4x4()
            in_view, free = in_weapon, 0.0
        q = in_weapon.to_quaternion()
        q2 = in_view.to_quaternion()
        if q.dot(q2) < 0:
            q2 = -q2
        rot = q.slerp(q2, free).to_matrix().to_4x4()
        contact = in_weapon.translation.lerp(in_view.translation, free)
        wrist = contact - rot.to_3x3() @ CONTACT
        hand = Matrix.Translation(wrist) @ rot

        clavicle_head = root @ V(*CLAVICLE[s])
        shoulder = root @ V(*SHOULDER[s])
        pole = root @ V(*(Vector(SHOULDER[s]) + Vector(values[f"{s}_pole"])))
        elbow, pole_dir = TwoBone(shoulder, wrist, pole)
        out[f"clavicle_{s}"] = Segment(clavicle_head, shoulder, root.to_3x3() @ V(0, 1, 0))
        out[f"upperarm_{s}"] = Segment(shoulder, elbow, pole_dir)
        # The forearm turns halfway with the hand, as a wrist does.
        fore = Segment(elbow, wrist, pole_dir)
        out[f"forearm_{s}"] = fore
        out[f"hand_{s}"] = hand
        curl = values[f"{s}_curl"]
        for b in HAND_BONES:
            local = rest_locals[f"{b}_{s}"] if rest_locals else FingerRest(s, b)
            bend = curl * (1.5 if b != "thumb" else 0.6)
            if b == "index" and s == "r":
                bend -= values["r_trigger"] * 0.5
            out[f"{b}_{s}"] = hand @ local @ Matrix.Rotation(-bend, 4, "X")
    for item in ITEMS_L:
        local = rest_locals[item] if rest_locals else ItemRest(item)
        scale = 1.0 if item == "knife" else max(HIDDEN, values[ITEM_CHANNEL[item]])
        out[item] = out["hand_l"] @ local @ Matrix.Scale(scale, 4)
    return out


def FingerRest(side, bone):
    """A finger bone in its hand's frame (x across the hand, y along it, z its back)."""
    thumb_side = -1.0 if side == "r" else 1.0
    if bone == "fingers":
        return Matrix.Translation((-thumb_side * 0.012, HAND, 0.0))
    if bone == "index":
        return Matrix.Translation((thumb_side * 0.027, HAND, 0.0))
    turn = Matrix.Rotation(thumb_side * math.radians(-40), 4, "Z") @ Matrix.Rotation(math.radians(-25), 4, "X")
    return Matrix.Translation((thumb_side * 0.036, 0.025, -0.01)) @ turn


def ItemRest(item):
    """Held things sit in the left palm; the knife's blade leaves the fist along the hand."""
    if item == "knife":
        # Blade (+z) out along the hand, its back (+y) toward the thumb.
        axes = Matrix(((0, 1, 0), (0, 0, 1), (1, 0, 0))).to_4x4()
        return Matrix.Translation((0.0, 0.06, -0.035)) @ axes
    return Matrix.Translation((0.0, 0.05, -0.05))


# ------------------------------------------------------------------------------------------------ mesh

def BuildMesh(rest, armature):
    SLEEVE = Material("Sleeve", (0.24, 0.47, 0.30))
    SLEEVE_DARK = Material("SleeveDark", (0.16, 0.32, 0.21))
    CUFF = Material("Cuff", (0.95, 0.62, 0.12))
    GLOVE = Material("Glove", (0.13, 0.13, 0.15))
    PAD = Material("GlovePad", (0.32, 0.32, 0.36))
    SKIN = Material("Wrist", (0.86, 0.62, 0.47))
    MAG = Material("HeldMagazine", (0.2, 0.21, 0.24))
    SHELL_RED = Material("HeldShell", (0.85, 0.15, 0.12))
    BRASS = Material("HeldBrass", (0.92, 0.72, 0.25))
    NADE = Material("HeldGrenade", (0.3, 0.48, 0.2))
    NADE_BAND = Material("HeldGrenadeBand", (0.95, 0.82, 0.1))
    b = Builder()
    for s in "lr":
        thumb_side = -1.0 if s == "r" else 1.0
        up = rest[f"upperarm_{s}"]
        fo = rest[f"forearm_{s}"]
        ha = rest[f"hand_{s}"]
        b.ball(0.07, SLEEVE_DARK, up, group=f"upperarm_{s}")
        b.tube(0.0, UPPER, 0.062, 0.054, SLEEVE, up, group=f"upperarm_{s}", sides=8)
        b.ball(0.056, SLEEVE, fo, group=f"forearm_{s}")
        b.tube(0.0, FORE - 0.03, 0.054, 0.047, SLEEVE, fo, group=f"forearm_{s}", sides=8)
        b.tube(FORE - 0.075, FORE - 0.03, 0.056, 0.056, SLEEVE_DARK, fo, group=f"forearm_{s}", sides=8)
        b.tube(FORE - 0.035, FORE - 0.012, 0.058, 0.058, CUFF, fo, group=f"forearm_{s}", sides=8)
        b.tube(-0.03, 0.015, 0.038, 0.043, SKIN, ha, group=f"hand_{s}", sides=8)
        b.tube(-0.005, 0.02, 0.046, 0.046, GLOVE, ha, group=f"hand_{s}", sides=8, squash=0.7)
        b.box((-0.044, 0.0, -0.02), (0.044, HAND + 0.004, 0.02), GLOVE, ha, group=f"hand_{s}", bevel=0.008)
        b.box((-0.036, 0.02, 0.014), (0.036, HAND - 0.005, 0.026), PAD, ha, group=f"hand_{s}")
        fi = rest[f"fingers_{s}"]
        x0, x1 = sorted((-thumb_side * 0.046, thumb_side * 0.004))
        b.box((x0, -0.006, -0.017), (x1, FINGERS, 0.017), GLOVE, fi, group=f"fingers_{s}", bevel=0.007)
        ix = rest[f"index_{s}"]
        b.box((-0.011, -0.006, -0.015), (0.011, FINGERS, 0.015), GLOVE, ix, group=f"index_{s}", bevel=0.006)
        th = rest[f"thumb_{s}"]
        b.box((-0.013, -0.01, -0.014), (0.013, THUMB, 0.014), GLOVE, th, group=f"thumb_{s}", bevel=0.006)
        b.box((-0.012, 0.0, 0.011), (0.012, THUMB - 0.01, 0.017), PAD, th, group=f"thumb_{s}")
    # Held things, shown by scale when a clip puts them in the hand.
    mag = rest["magazine_l"]
    b.box((-0.014, -0.03, -0.05), (0.014, 0.03, 0.05), MAG, mag @ Matrix.Rotation(math.radians(20), 4, "X"),
          group="magazine_l", bevel=0.005)
    shell = rest["shell_l"] @ Matrix.Rotation(math.radians(90), 4, "Z")
    b.tube(-0.03, 0.02, 0.011, 0.011, SHELL_RED, shell, group="shell_l", sides=8)
    b.tube(0.02, 0.032, 0.0115, 0.0115, BRASS, shell, group="shell_l", sides=8)
    nade = rest["grenade_l"]
    b.ball(0.036, NADE, nade, group="grenade_l")
    b.tube(-0.012, 0.012, 0.038, 0.038, NADE_BAND, nade @ Matrix.Rotation(math.radians(90), 4, "X"),
           group="grenade_l", sides=8)
    obj = b.to_object("ArmsMesh", parent=armature)
    mod = obj.modifiers.new("Armature", "ARMATURE")
    mod.object = armature
    return obj


# ---------------------------------------------------------------------------------------------- clips


def Base(kind):
    """Idle, Walk, Run, Aim Idle: whole poses on the base layer."""
    spec = SPECS[kind]
    hip, aim = Vector(spec["hip"]), Vector(spec["aim"])
    clips = []
    idle = Clip(f"{kind} Idle", 2.0, kind, loop=True, additive=False)
    idle.keys("w_pos", [(0, hip), (1.0, hip + Vector((0.002, 0.006, 0.0))), (2.0, hip)])
    idle.keys("w_rot", [(0, (0, 0, 0)), (1.0, (1.2, 0.3, 0.6)), (2.0, (0, 0, 0))])
    clips.append(idle)

    walk = Clip(f"{kind} Walk", 1.0, kind, loop=True, additive=False)
    for t, side, dip in [(0, 0, 0), (0.25, 1, 1), (0.5, 0, 0), (0.75, -1, 1), (1.0, 0, 0)]:
        walk.key("w_pos", t, hip + Vector((0.012 * side, -0.014 * dip, -0.006 * dip)))
        walk.key("w_rot", t, (-1.5 * dip, 1.5 * side, -2.5 * side))
        walk.key("root_pos", t, (0.004 * side, -0.006 * dip, 0))
    clips.append(walk)

    run = Clip(f"{kind} Run", 0.7, kind, loop=True, additive=False)
    carry = hip + Vector((-0.05, -0.05, -0.02)) if kind != "Unarmed" else hip + Vector((0.0, -0.02, -0.03))
    carry_rot = Vector((-18, -32, -28)) if kind != "Unarmed" else Vector((10, 0, -15))
    for t, side, dip in [(0, 0, 0), (0.175, 1, 1), (0.35, 0, 0), (0.525, -1, 1), (0.7, 0, 0)]:
        run.key("w_pos", t, carry + Vector((0.03 * side, -0.035 * dip, 0.01 * side)))
        run.key("w_rot", t, carry_rot + Vector((-5 * dip, 4 * side, -6 * side)))
        run.key("root_pos", t, (0.01 * side, -0.012 * dip, 0))
        run.key("root_rot", t, (1.5 * dip, 0, 2 * side))
        if kind == "Unarmed":
            # Fists pump alternately.
            run.key("l_pos_v", t, (-0.15 - 0.01 * side, -0.24 + 0.06 * side, 0.28 + 0.08 * side))
    clips.append(run)

    aim_idle = Clip(f"{kind} Aim Idle", 2.0, kind, loop=True, additive=False)
    aim_idle.keys("w_pos", [(0, aim), (1.0, aim + Vector((0.0, 0.002, 0.0))), (2.0, aim)])
    aim_idle.keys("w_rot", [(0, (0, 0, 0)), (1.0, (0.3, 0.1, 0.0)), (2.0, (0, 0, 0))])
    if kind == "Unarmed":
        aim_idle.key("l_pos_v", 0, (-0.11, -0.15, 0.33))
    clips.append(aim_idle)
    return clips


def Fire(kind, empty=False):
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    if empty:
        c = Clip(f"{kind} Fire Empty", 0.3, kind)
        c.keys("r_trigger", [(0, 0), (0.05, 1), (0.18, 0)])
        c.keys("w_pos", [(0, hip), (0.06, hip + Vector((0, -0.003, -0.004))), (0.3, hip)])
        c.keys("w_rot", [(0, (0, 0, 0)), (0.06, (-1.0, 0, 0.5)), (0.3, (0, 0, 0))])
        return c
    length = spec["fire_length"]
    c = Clip(f"{kind} Fire", length, kind)
    back, pitch = spec["recoil_back"], spec["recoil_pitch"]
    settle = min(length, 0.22)
    c.keys("r_trigger", [(0, 0), (0.02, 1), (0.1, 0)])
    c.keys("w_pos", [(0, hip), (0.035, hip + Vector((0.004, 0.012, -back))), (settle, hip)])
    c.keys("w_rot", [(0, (0, 0, 0)), (0.04, (pitch, 1.0, 2.0 * spec["kick"])), (settle, (0, 0, 0))])
    c.keys("root_rot", [(0, (0, 0, 0)), (0.04, (pitch * 0.15, 0, 0)), (settle, (0, 0, 0))])
    if kind in ("Pistol", "Rifle"):
        c.event(0.02, "EjectCasing")
    if kind == "Shotgun":
        # Rack the pump: back, shell out, forward.
        sup = Vector(spec["support"])
        c.keys("l_pos_w", [(0.2, sup), (0.38, sup + Vector((0, 0, -0.1))), (0.48, sup + Vector((0, 0, -0.1))),
                           (0.64, sup)])
        c.keys("w_rot", [(0.2, (0, 0, 0)), (0.38, (2.0, -2.0, -4.0)), (0.64, (0, 0, 0))])
        c.event(0.4, "EjectCasing")
    if kind == "Launcher":
        c.key("root_pos", 0.0, (0, 0, 0)).key("root_pos", 0.05, (0, 0, -0.02)).key("root_pos", 0.4, (0, 0, 0))
    return c


def Reload(kind, empty=False):
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    sup, well = Vector(spec["support"]), Vector(spec["magwell"])
    lengths = {"Pistol": 1.6, "Rifle": 2.1, "Shotgun": 2.3, "Sniper": 2.3, "Launcher": 2.6, "Unarmed": 1.2}
    length = lengths[kind] + (0.55 if empty else 0.0)
    c = Clip(f"{kind} Reload Empty" if empty else f"{kind} Reload", length, kind)
    if kind == "Unarmed":
        # Nothing to load: the hands shake out and come back.
        c.keys("l_pos_v", [(0, (-0.14, -0.2, 0.3)), (0.4, (-0.12, -0.3, 0.25)), (0.8, (-0.14, -0.2, 0.3))])
        c.keys("w_pos", [(0, hip), (0.5, hip + Vector((0, -0.08, -0.03))), (1.0, hip)])
        c.event(0.6, "FillAmmunition", 0).event(length, "AnimationEndedReload")
        return c
    tilt = Vector((12, -10, -28)) if kind != "Launcher" else Vector((-4, -6, -6))
    shift = Vector((-0.04, 0.02, -0.02)) if kind != "Launcher" else Vector((-0.03, -0.02, -0.02))
    end = length - 0.35
    c.keys("w_pos", [(0, hip), (0.3, hip + shift), (end, hip + shift), (length - 0.05, hip)])
    c.keys("w_rot", [(0, (0, 0, 0)), (0.3, tuple(tilt)), (end, tuple(tilt)), (length - 0.05, (0, 0, 0))])
    pouch = Vector((-0.18, -0.45, 0.12))
    grab_t, out_t, low_t, back_t, seat_t = 0.35, 0.55, 0.85, 1.15, 1.35
    if kind == "Launcher":
        grab_t, out_t, low_t, back_t, seat_t = 0.4, 0.6, 1.0, 1.4, 1.75
    # The old magazine comes out with the hand, the new one goes in where it seats.
    c.keys("l_pos_w", [(0, sup), (grab_t, well + Vector((0, -0.03, 0)))])
    c.keys("l_rot_w", [(0, SUPPORT[spec["support_hand"]]), (grab_t, Local(SUPPORT["grip"], (60, 0, 0)))])
    c.keys("l_free", [(0, 0), (grab_t, 0), (out_t, 0.45), (low_t, 1), (back_t, 1), (seat_t, 0)])
    c.keys("l_pos_v", [(0, pouch), (low_t, pouch), (back_t, pouch + Vector((0.03, 0.05, 0.02)))])
    c.keys("l_rot_v", [(0, PALM_UP_L)])
    c.key("l_pos_w", seat_t, well + Vector((0, -0.02, 0)))
    c.key("l_pos_w", seat_t + 0.12, well + Vector((0, -0.035, 0)))
    c.key("l_rot_w", seat_t, Local(SUPPORT["grip"], (60, 0, 0)))
    c.keys("l_curl", [(0, 0.85), (grab_t - 0.1, 0.3), (grab_t, 0.9), (seat_t + 0.05, 0.9), (seat_t + 0.15, 0.3)])
    c.keys("mag", [(0, 0), (grab_t, 1), (low_t, 1), (low_t + 0.05, 1), (seat_t + 0.02, 0)], mode="step")
    c.event(grab_t, "SetActiveMagazine", 0)
    c.event(seat_t, "SetActiveMagazine", 1)
    c.event(seat_t + 0.02, "FillAmmunition", 0)
    back_on = seat_t + 0.45
    if empty:
        # Rack the slide or charging handle once the new magazine is in.
        slide = Vector(spec["slide"])
        rack_t = seat_t + 0.35
        c.event(0.0, "SetSlideBack", 1)
        c.key("l_pos_w", rack_t, slide + Vector((-0.01, 0.01, 0.0)))
        c.key("l_pos_w", rack_t + 0.15, slide + Vector((-0.01, 0.01, -0.07)))
        c.key("l_rot_w", rack_t, Local(SUPPORT["cup"], (-50, 0, 20)))
        c.keys("l_curl", [(rack_t - 0.05, 0.4), (rack_t, 0.95)])
        c.event(rack_t + 0.15, "SetSlideBack", 0)
        back_on = rack_t + 0.45
    c.key("l_pos_w", min(back_on, length - 0.05), sup)
    c.key("l_rot_w", min(back_on, length - 0.05), SUPPORT[spec["support_hand"]])
    c.key("l_curl", min(back_on, length - 0.05), 0.85)
    c.event(length, "AnimationEndedReload")
    return c


def ShotgunReloadOpen():
    kind = "Shotgun"
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    well = Vector(spec["magwell"])
    c = Clip("Shotgun Reload Open", 0.7, kind, loop=True)
    tilt = (8, -6, 30)
    c.keys("w_pos", [(0, hip + Vector((-0.03, 0.02, 0)))])
    c.keys("w_rot", [(0, tilt), (0.35, (9, -6, 31)), (0.7, tilt)])
    low = Vector((-0.1, -0.28, 0.2))
    c.keys("l_free", [(0, 1), (0.25, 0), (0.42, 0), (0.7, 1)])
    c.keys("l_pos_v", [(0, low), (0.7, low)])
    c.keys("l_rot_v", [(0, PALM_UP_L)])
    c.keys("l_pos_w", [(0, well + Vector((0, -0.05, 0.02))), (0.25, well + Vector((0, -0.02, 0.03))),
                       (0.38, well + Vector((0, -0.01, -0.02))), (0.42, well + Vector((0, -0.01, -0.02)))])
    c.keys("l_rot_w", [(0, Local(SUPPORT["under"], (20, 0, 0)))])
    c.keys("shell", [(0, 1), (0.36, 0), (0.62, 1)], mode="step")
    c.event(0.36, "FillAmmunition", 1)
    return c


def ShotgunReloadClose():
    kind = "Shotgun"
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    sup = Vector(spec["support"])
    c = Clip("Shotgun Reload Close", 0.6, kind)
    c.keys("w_pos", [(0, hip + Vector((-0.03, 0.02, 0))), (0.35, hip)])
    c.keys("w_rot", [(0, (8, -6, 30)), (0.35, (0, 0, 0))])
    c.keys("l_free", [(0, 1), (0.3, 0)])
    c.keys("l_pos_v", [(0, (-0.1, -0.28, 0.2))])
    c.keys("l_rot_v", [(0, PALM_UP_L)])
    c.keys("l_pos_w", [(0, sup + Vector((0, -0.05, -0.05))), (0.3, sup)])
    c.event(0.6, "AnimationEndedReload")
    return c


def SniperBolt():
    kind = "Sniper"
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    handle = Vector(spec["slide"])
    c = Clip("Sniper Bolt", 1.1, kind)
    # The right hand leaves the grip for the bolt: up, back, forward, down, back to the grip.
    c.keys("w_pos", [(0, hip), (0.2, hip + Vector((-0.02, 0.02, 0.0))), (0.9, hip + Vector((-0.02, 0.02, 0.0))),
                     (1.05, hip)])
    c.keys("w_rot", [(0, (0, 0, 0)), (0.2, (4, -6, -12)), (0.9, (4, -6, -12)), (1.05, (0, 0, 0))])
    turn = Local(GRIP_R, (0, 0, 0))
    c.keys("r_pos_w", [(0, (0, 0, 0)), (0.22, handle + Vector((0.01, 0.0, 0.0))),
                       (0.32, handle + Vector((0.0, 0.035, 0.0))), (0.48, handle + Vector((0.0, 0.035, -0.09))),
                       (0.64, handle + Vector((0.0, 0.035, 0.0))), (0.74, handle + Vector((0.01, 0.0, 0.0))),
                       (0.95, (0, 0, 0))])
    c.keys("r_rot_w", [(0, GRIP_R), (0.22, Local(turn, (-40, 0, 60))), (0.74, Local(turn, (-40, 0, 60))),
                       (0.95, GRIP_R)])
    c.keys("r_curl", [(0, 0.85), (0.2, 0.5), (0.24, 1.0), (0.74, 1.0), (0.85, 0.5), (0.95, 0.85)])
    c.event(0.48, "EjectCasing")
    c.event(1.1, "AnimationEndedBolt")
    return c


def Inspect(kind):
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    c = Clip(f"{kind} Inspect", 2.6, kind)
    if kind == "Unarmed":
        c.keys("l_pos_v", [(0, (-0.14, -0.2, 0.3)), (0.5, (-0.06, -0.1, 0.28)), (1.9, (-0.06, -0.1, 0.28)),
                           (2.4, (-0.14, -0.2, 0.3))])
        c.keys("l_rot_v", [(0, FIST_L), (0.5, Local(PALM_UP_L, (0, 0, 40))), (1.2, Local(PALM_UP_L, (0, 0, -60))),
                           (1.9, Local(PALM_UP_L, (0, 0, 40))), (2.4, FIST_L)])
        c.keys("l_curl", [(0, 0.85), (0.4, 0.1), (2.0, 0.1), (2.4, 0.85)])
    else:
        c.keys("w_pos", [(0, hip), (0.45, hip + Vector((-0.07, 0.05, 0.02))), (1.15, hip + Vector((-0.06, 0.06, 0.0))),
                         (1.7, hip + Vector((-0.05, 0.02, 0.03))), (2.4, hip)])
        # Turn it to show the left flank, then roll it over to the right and back.
        c.keys("w_rot", [(0, (0, 0, 0)), (0.45, (10, -35, -50)), (1.15, (14, -40, -62)), (1.7, (6, 25, 45)),
                         (2.1, (4, 20, 38)), (2.4, (0, 0, 0))])
        c.keys("l_free", [(0, 0), (0.3, 0.0), (0.55, 1), (2.0, 1), (2.35, 0)])
        c.keys("l_pos_v", [(0, (-0.16, -0.3, 0.25)), (1.1, (-0.18, -0.32, 0.25)), (2.0, (-0.16, -0.3, 0.25))])
        c.keys("l_rot_v", [(0, PALM_UP_L)])
        c.keys("l_curl", [(0.3, 0.85), (0.6, 0.2), (2.0, 0.2), (2.35, 0.85)])
        if kind in ("Pistol", "Rifle"):
            c.keys("r_trigger", [(1.6, 0), (1.7, 0.8), (1.85, 0)])
    c.event(2.6, "AnimationEndedInspect")
    return c


def Holster(kind, out):
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    down = hip + Vector((0.02, -0.42, -0.12))
    length = 0.5 if out else 0.55
    c = Clip(f"{kind} Unholster" if out else f"{kind} Holster", length, kind)
    low = [(down, (-55, 0, -20))]
    if out:
        c.keys("w_pos", [(0, down), (length * 0.7, hip + Vector((0, 0.015, 0))), (length, hip)])
        c.keys("w_rot", [(0, low[0][1]), (length * 0.7, (4, 0, 3)), (length, (0, 0, 0))])
    else:
        c.keys("w_pos", [(0, hip), (length * 0.25, hip + Vector((0, 0.01, 0.0))), (length, down)])
        c.keys("w_rot", [(0, (0, 0, 0)), (length * 0.25, (4, 0, 2)), (length, low[0][1])])
    if spec["support_hand"] == "free":
        lo = Vector((-0.14, -0.2, 0.3))
        dn = lo + Vector((-0.02, -0.42, -0.12))
        c.keys("l_pos_v", [(0, dn if out else lo), (length, lo if out else dn)])
    c.event(length, "AnimationEndedHolster")
    return c


def GrenadeThrow(kind="Rifle"):
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    c = Clip("Grenade Throw", 1.3, kind)
    # The right hand dips the weapon away while the left draws, pulls the pin and throws.
    c.keys("w_pos", [(0, hip), (0.25, hip + Vector((0.05, -0.12, -0.04))), (1.0, hip + Vector((0.05, -0.12, -0.04))),
                     (1.3, hip)])
    c.keys("w_rot", [(0, (0, 0, 0)), (0.25, (-20, 12, 18)), (1.0, (-20, 12, 18)), (1.3, (0, 0, 0))])
    c.keys("l_free", [(0, 0), (0.2, 1), (1.1, 1), (1.3, 0)])
    c.keys("l_pos_v", [(0, (-0.12, -0.35, 0.25)), (0.2, (-0.16, -0.4, 0.2)), (0.42, (-0.08, -0.18, 0.26)),
                       (0.58, (-0.2, 0.02, 0.02)), (0.7, (-0.06, 0.0, 0.5)), (0.85, (0.0, -0.2, 0.45)),
                       (1.1, (-0.14, -0.38, 0.22))])
    c.keys("l_rot_v", [(0, FIST_L), (0.5, Local(FIST_L, (20, 0, 0))), (0.58, Local(FIST_L, (70, 0, -20))),
                       (0.7, Local(FIST_L, (-10, 0, 10))), (0.85, Local(PALM_UP_L, (-60, 0, 90))),
                       (1.1, FIST_L)])
    c.keys("l_pole", [(0, (-0.35, -0.5, -0.1)), (0.5, (-0.4, -0.3, -0.2)), (0.58, (-0.5, 0.1, -0.3)),
                      (0.75, (-0.4, -0.5, -0.1))])
    c.keys("l_curl", [(0, 0.85), (0.15, 0.3), (0.22, 0.95), (0.68, 0.95), (0.72, 0.1), (1.1, 0.1), (1.3, 0.85)])
    c.keys("nade", [(0, 0), (0.22, 1), (0.7, 0)], mode="step")
    c.event(0.7, "Grenade")
    c.event(1.3, "AnimationEndedGrenadeThrow")
    return c


def KnifeAttack(kind="Rifle"):
    spec = SPECS[kind]
    hip = Vector(spec["hip"])
    c = Clip("Knife Attack", 0.95, kind)
    c.keys("w_pos", [(0, hip), (0.2, hip + Vector((0.06, -0.06, -0.03))), (0.7, hip + Vector((0.06, -0.06, -0.03))),
                     (0.95, hip)])
    c.keys("w_rot", [(0, (0, 0, 0)), (0.2, (-8, 18, 20)), (0.7, (-8, 18, 20)), (0.95, (0, 0, 0))])
    c.keys("l_free", [(0, 0), (0.12, 1), (0.8, 1), (0.95, 0)])
    c.keys("l_pos_v", [(0, (-0.14, -0.4, 0.15)), (0.12, (-0.16, -0.42, 0.12)), (0.26, (-0.2, -0.12, 0.12)),
                       (0.38, (0.0, -0.1, 0.52)), (0.5, (0.02, -0.11, 0.5)), (0.66, (-0.16, -0.4, 0.14))])
    c.keys("l_rot_v", [(0, STAB_L), (0.26, Local(STAB_L, (25, -20, 0))), (0.38, Local(STAB_L, (-5, 10, 0))),
                       (0.5, Local(STAB_L, (-5, 10, 0))), (0.66, STAB_L)])
    c.keys("l_curl", [(0, 0.85), (0.08, 1.0), (0.8, 1.0), (0.95, 0.85)])
    c.event(0.1, "SetActiveKnife", 1)
    c.event(0.72, "SetActiveKnife", 0)
    c.event(0.95, "AnimationEndedMelee")
    return c


def Neutral(name, length, kind, events, loop=False):
    """A clip that holds the idle pose: the generic stand-ins for actions a kind does not have."""
    c = Clip(name, length, kind, loop=loop)
    for t, n, a in events:
        c.event(t, n, a)
    return c


def AllClips():
    clips = []
    for kind in KINDS:
        clips += Base(kind)
        clips += [Fire(kind), Fire(kind, empty=True), Reload(kind), Reload(kind, empty=True), Inspect(kind),
                  Holster(kind, out=False), Holster(kind, out=True)]
    clips += [ShotgunReloadOpen(), ShotgunReloadClose(), SniperBolt(), GrenadeThrow(), KnifeAttack()]
    # The controller's own clips (used when no weapon's set is applied): the unarmed ones under generic names.
    generic = []
    for c in clips:
        if c.kind == "Unarmed" and c.name.startswith("Unarmed "):
            g = Clip(c.name[len("Unarmed "):], c.length, c.kind, c.loop, c.additive)
            g.tracks, g.events = c.tracks, c.events
            generic.append(g)
    generic += [Neutral("Reload Open", 0.7, "Unarmed", [(0.35, "FillAmmunition", 1)], loop=True),
                Neutral("Reload Close", 0.4, "Unarmed", [(0.4, "AnimationEndedReload", None)]),
                Neutral("Bolt", 0.6, "Unarmed", [(0.6, "AnimationEndedBolt", None)]),
                # The resting state of the additive layers: no difference from the pose below.
                Neutral("Empty", 1.0, "Unarmed", [], loop=True)]
    return clips + generic


# ------------------------------------------------------------------------------------------------ bake


def Bake(clips, armature, rest, rest_locals):
    bones = BoneNames()
    idle_basis = {}
    for kind in KINDS:
        idle = next(c for c in clips if c.name == f"{kind} Idle")
        idle_basis[kind] = Basis(Pose(idle.sample(0.0), rest_locals), rest, PARENT)
    armature.animation_data_create()
    for clip in clips:
        rate = 60 if clip.length < 0.6 else 30
        count = max(2, int(math.ceil(clip.length * rate)) + 1)
        times = [clip.length * i / (count - 1) for i in range(count)]
        samples = [Basis(Pose(clip.sample(t), rest_locals), rest, PARENT) for t in times]
        only = getattr(clip, "only", None)
        action = bpy.data.actions.new(clip.name)
        action.id_root = "OBJECT"
        for bone in bones:
            if only is not None and bone not in only:
                continue
            locs, rots, scales = [], [], []
            for s in samples:
                loc, rot, scale = s[bone]
                if clip.additive:
                    iloc, irot, iscale = idle_basis[clip.kind][bone]
                    loc = loc - iloc
                    rot = irot.inverted() @ rot
                    scale = Vector(tuple(a / b for a, b in zip(scale, iscale)))
                if rots and rots[-1].dot(rot) < 0:
                    rot = -rot
                locs.append(loc)
                rots.append(rot)
                scales.append(scale)
            for path, values, identity in (("location", locs, (0, 0, 0)), ("rotation_quaternion", rots, (1, 0, 0, 0)),
                                           ("scale", scales, (1, 1, 1))):
                width = len(identity)
                constant = all(max(abs(v[i] - values[0][i]) for i in range(width)) < 1e-5 for v in values)
                at_rest = constant and max(abs(values[0][i] - identity[i]) for i in range(width)) < 1e-5
                # The root's position is always written, so every clip lasts its full length.
                if at_rest and (bone != "root" or path != "location"):
                    continue
                keep = [0, len(values) - 1] if constant else Reduce(times, values, 0.0005 if width == 3 else 0.0009)
                WriteKeys(action, bone, path, times, values, keep, FPS)
        AddClipTrack(armature, clip.name, action)


def Build(assets, export=True):
    Reset()
    scene = bpy.context.scene
    scene.render.fps = FPS
    rifle_rest = Clip("rest", 1.0, "Rifle", additive=False)
    rest = Pose(rifle_rest.sample(0.0))
    for item in ("magazine_l", "shell_l", "grenade_l"):
        rest[item] = rest["hand_l"] @ ItemRest(item)
    rest_locals = {}
    for s in "lr":
        for b in HAND_BONES:
            rest_locals[f"{b}_{s}"] = FingerRest(s, b)
    for item in ITEMS_L:
        rest_locals[item] = ItemRest(item)
    # The rest hand bones use the same curl as the poses (fingers are posed relative to the rest hand).
    for s in "lr":
        for b in HAND_BONES:
            rest[f"{b}_{s}"] = rest[f"hand_{s}"] @ rest_locals[f"{b}_{s}"]

    arm_data = bpy.data.armatures.new("Arms")
    armature = bpy.data.objects.new("Arms", arm_data)
    scene.collection.objects.link(armature)
    bpy.context.view_layer.objects.active = armature
    bpy.ops.object.mode_set(mode="EDIT")
    lengths = {"root": 0.05, "weapon": 0.06, "clavicle_l": 0.13, "clavicle_r": 0.13}
    for name in BoneNames():
        eb = arm_data.edit_bones.new(name)
        eb.head = (0, 0, 0)
        eb.tail = (0, 0.05, 0)
        eb.matrix = rest[name]
        length = lengths.get(name)
        if name.startswith("upperarm"):
            length = UPPER
        elif name.startswith("forearm"):
            length = FORE
        elif name.startswith("hand"):
            length = HAND
        elif name.startswith("thumb"):
            length = THUMB
        elif name.split("_")[0] in ("fingers", "index"):
            length = FINGERS
        eb.length = length or 0.04
    for name in BoneNames():
        if name in PARENT:
            arm_data.edit_bones[name].parent = arm_data.edit_bones[PARENT[name]]
    bpy.ops.object.mode_set(mode="OBJECT")
    # Edit bones round their matrices a little: rest from the bones as stored, so poses match them.
    rest = {b.name: b.matrix_local.copy() for b in arm_data.bones}
    for pb in armature.pose.bones:
        pb.rotation_mode = "QUATERNION"

    BuildMesh(rest, armature)
    clips = AllClips()
    # The arm layers each play their own side of the shared actions; the right-hand copies carry no events.
    left = {n for n in BoneNames() if n.endswith("_l") or n == "knife"}
    extra = []
    for c in clips:
        if c.name in ("Grenade Throw", "Knife Attack"):
            right = Clip(c.name + " Right", c.length, c.kind, c.loop, c.additive)
            right.tracks = c.tracks
            right.only = set(BoneNames()) - left - {"root"}
            c.only = left | {"root"}
            extra.append(right)
    clips += extra
    if not export:
        return armature, rest, rest_locals, clips
    Bake(clips, armature, rest, rest_locals)

    out = Path(assets) / "models" / "arms"
    ExportGlb(out / "Arms.glb", animations=True, skins=True)
    events = {"clips": [{"clip": c.name, "events": sorted(c.events, key=lambda e: e["time"])}
                        for c in clips if c.events]}
    (out / "Arms.events.json").write_text(json.dumps(events, indent=1) + "\n")
    lengths = {c.name: round(c.length, 4) for c in clips}
    print(f"{len(clips)} clips; longest {max(lengths.values())} s")


def Preview(assets, clip_name, t, png):
    """Renders one moment of a clip as the player sees it, holding its kind's weapon (not an asset: a look)."""
    armature, rest, rest_locals, clips = Build(assets, export=False)
    clip = next(c for c in clips if c.name == clip_name)
    basis = Basis(Pose(clip.sample(t), rest_locals), rest, PARENT)
    for pb in armature.pose.bones:
        loc, rot, scale = basis[pb.name]
        pb.location, pb.rotation_quaternion, pb.scale = loc, rot, scale
    bpy.context.view_layer.update()
    weapon = Path(assets) / "models" / "weapons" / f"{clip.kind}.glb"
    if clip.kind != "Unarmed" and weapon.exists():
        import numpy
        if not hasattr(numpy, "bool"):
            numpy.bool = bool  # the packaged importer still names the old alias
        before = set(bpy.data.objects)
        bpy.ops.import_scene.gltf(filepath=str(weapon))
        bone = armature.pose.bones["weapon"]
        placed = armature.matrix_world @ bone.matrix @ TO_BONE.inverted()
        for obj in set(bpy.data.objects) - before:
            if obj.parent is None:
                obj.matrix_world = placed @ obj.matrix_world
    scene = bpy.context.scene
    cam = bpy.data.objects.new("View", bpy.data.cameras.new("View"))
    scene.collection.objects.link(cam)
    cam.data.angle = 2 * math.atan(math.tan(math.radians(55) / 2) * 16 / 9)  # 55 degrees tall
    cam.data.sensor_fit = "HORIZONTAL"
    cam.data.clip_start = 0.02
    # The view looks along forward with up on top (camera -z forward, +y up).
    cam.matrix_world = Matrix(((-1, 0, 0, 0), (0, 0, 1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))
    if os.environ.get("ARMS_PREVIEW_SIDE"):
        # From the left side, a little behind: the whole rig at once.
        cam.matrix_world = Matrix.Translation((1.2, -0.2, 0.0)) @ Matrix.Rotation(math.radians(90), 4, "Z") @ \
            Matrix.Rotation(math.radians(90), 4, "X")
    scene.camera = cam
    world = bpy.data.worlds.new("Sky")
    world.color = (0.55, 0.7, 0.9)
    scene.world = world
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "MATERIAL"
    scene.display.shading.background_type = "WORLD"
    scene.render.resolution_x, scene.render.resolution_y = 640, 360
    scene.render.filepath = png
    bpy.ops.render.render(write_still=True)


def Main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    assets = argv[0] if argv else str(Path(__file__).resolve().parents[2] / "assets")
    if len(argv) >= 5 and argv[1] == "--preview":
        Preview(assets, argv[2], float(argv[3]), argv[4])
    else:
        Build(assets)


Main()

"""Third-person characters on one shared humanoid skeleton, and the turret, as skinned, animated .glb files.

    blender -b --factory-startup --python tools/blender/gen_characters.py -- [assets folder] [names...]

Every character uses the same bones at the same rest places (1 unit = 1 m, feet on y = 0, facing +z), so
one controller drives them all. Poses are worked out here: the body turns joint by joint from the hips
(game-axis angles), the hands go to targets in the chest's frame (or on a rifle held in the hips' frame) and
a two-bone solver bends each arm toward its elbow pole. Every vertex follows one bone: the parts are rigid,
low-poly and flat-coloured, with joint balls hiding the seams. "weapon_r" is a socket under "hand_r" with
the game's axes (+z along the barrel, +y up) where a rifle sits, grip at its origin.
"""
import math
import sys
from pathlib import Path

import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import V, Euler, Builder, Material, Reset, ExportGlb, Basis, Reduce, WriteKeys, AddClipTrack  # noqa: E402
from weapon_specs import SPECS  # noqa: E402

FPS = 30
TO_BONE = Matrix.Rotation(math.radians(90), 4, "X")  # a bone carrying things: game +z forward, +y up

# --------------------------------------------------------------------------------------------- skeleton

# Joints at rest in game terms (right, up, forward); the right side is +x, the left mirrors it.
JOINT = {
    "hips": (0.0, 0.98, 0.0), "spine": (0.0, 1.08, 0.0), "chest": (0.0, 1.27, 0.0), "neck": (0.0, 1.5, 0.0),
    "head": (0.0, 1.57, 0.0),
    "upperarm": (0.19, 1.45, 0.0), "forearm": (0.215, 1.17, -0.015), "hand": (0.235, 0.92, 0.0),
    "thigh": (0.095, 0.93, 0.0), "shin": (0.1, 0.51, 0.015), "foot": (0.1, 0.09, -0.02),
}
HEAD_TOP = (0.0, 1.78, 0.0)
TOE = (0.1, 0.025, 0.15)
HAND = 0.09
PARENT = {"spine": "hips", "chest": "spine", "neck": "chest", "head": "neck", "weapon_r": "hand_r"}
for _s in "lr":
    PARENT.update({f"upperarm_{_s}": "chest", f"forearm_{_s}": f"upperarm_{_s}", f"hand_{_s}": f"forearm_{_s}",
                   f"thigh_{_s}": "hips", f"shin_{_s}": f"thigh_{_s}", f"foot_{_s}": f"shin_{_s}"})
BONES = ["hips", "spine", "chest", "neck", "head", "upperarm_l", "upperarm_r", "forearm_l", "forearm_r",
         "hand_l", "hand_r", "weapon_r", "thigh_l", "thigh_r", "shin_l", "shin_r", "foot_l", "foot_r"]
SIDE = {"l": -1.0, "r": 1.0}


def J(name, side=None):
    """A joint's rest place (game terms) as a Vector; sided joints mirror for the left."""
    if side is None and name[-2:] in ("_l", "_r"):
        name, side = name[:-2], name[-1]
    x, y, z = JOINT[name]
    return Vector((x * (SIDE[side] if side else 1.0), y, z))


def Dist(a, b):
    return (Vector(a) - Vector(b)).length


UPPER = Dist(JOINT["upperarm"], JOINT["forearm"])
FORE = Dist(JOINT["forearm"], JOINT["hand"])


def Segment(head, tail, pole_dir):
    """Blender matrix of a bone from `head` to `tail` (Blender space), its z toward `pole_dir`."""
    y = (tail - head).normalized()
    z = pole_dir - y * pole_dir.dot(y)
    z = z.normalized() if z.length > 1e-6 else Vector((0, 0, 1))
    m = Matrix((y.cross(z), y, z)).transposed().to_4x4()
    m.translation = head
    return m


def HandFrame(along, back, at):
    """Blender matrix of a hand at the wrist: y along the hand (wrist to knuckles), z the back of it."""
    y = along.normalized()
    z = back - y * back.dot(y)
    z = z.normalized() if z.length > 1e-6 else Vector((1, 0, 0))
    m = Matrix((y.cross(z), y, z)).transposed().to_4x4()
    m.translation = at
    return m


def TwoBone(shoulder, wrist, pole):
    """Elbow for an arm from `shoulder` to `wrist`, bending toward the point `pole`."""
    d = wrist - shoulder
    dist = min(max(d.length, 1e-4), (UPPER + FORE) * 0.999)
    direction = d.normalized()
    cos_a = max(-1.0, min(1.0, (UPPER * UPPER + dist * dist - FORE * FORE) / (2 * UPPER * dist)))
    sin_a = math.sqrt(1 - cos_a * cos_a)
    p = pole - shoulder
    p = p - direction * p.dot(direction)
    p = p.normalized() if p.length > 1e-6 else Vector((0, 0, -1))
    return shoulder + direction * (UPPER * cos_a) + p * (UPPER * sin_a), p


# How the right hand holds a rifle's grip, in the rifle's frame (game terms), as the first-person arms do.
GRIP_ALONG, GRIP_BACK = (0.0, 0.3, 1.0), (1.0, 0.25, 0.0)
SUPPORT_ALONG, SUPPORT_BACK = (0.35, 0.2, 1.0), (-0.6, -0.8, 0.0)
CONTACT = Vector((0.0, 0.05, -0.03))  # where a closed hand holds, in the hand's frame
RIFLE_SUPPORT = Vector(SPECS["Rifle"]["support"])


def HeldHand(rifle, along, back, contact_at):
    """The hand bone closing on the point `contact_at` of the rifle (rifle frame in Blender space)."""
    rot = rifle.to_3x3() @ HandFrame(V(*along), V(*back), Vector()).to_3x3()
    wrist = rifle @ V(*contact_at) - rot @ CONTACT
    m = rot.to_4x4()
    m.translation = wrist
    return m


def WeaponInHand():
    """The socket's place in the right hand's frame: fixed, so a rifle stays in the fist in every clip."""
    hand = HeldHand(Matrix(), GRIP_ALONG, GRIP_BACK, (0, 0, 0))
    return hand.inverted() @ TO_BONE


# ------------------------------------------------------------------------------------------------ poses

CHANNELS = {
    "root_pos": (0.0, 0.0, 0.0), "root_rot": (0.0, 0.0, 0.0),
    "spine": (0.0, 0.0, 0.0), "chest": (0.0, 0.0, 0.0), "neck": (0.0, 0.0, 0.0), "head": (0.0, 0.0, 0.0),
    "thigh_l": (0.0, 0.0, 0.0), "thigh_r": (0.0, 0.0, 0.0), "shin_l": (0.0, 0.0, 0.0), "shin_r": (0.0, 0.0, 0.0),
    "foot_l": (0.0, 0.0, 0.0), "foot_r": (0.0, 0.0, 0.0),
    # Free hands: wrist places relative to the chest joint at rest, elbow poles the same way.
    "hand_l": tuple(J("hand", "l") - J("chest")), "hand_r": tuple(J("hand", "r") - J("chest")),
    "pole_l": (-0.35, -0.3, -1.0), "pole_r": (0.35, -0.3, -1.0),
    # A held rifle: grip place relative to the hips joint at rest, and its (pitch, yaw, roll).
    "rifle_pos": (0.14, 0.15, 0.3), "rifle_rot": (0.0, 0.0, 0.0),
}


def Ease(x):
    return x * x * (3 - 2 * x)


class Clip:
    """Channels keyed in time, eased between keys; `armed` clips put both hands on the rifle."""

    def __init__(self, name, length, loop=False, armed=False, base=None):
        self.name, self.length, self.loop, self.armed = name, length, loop, armed
        self.keys = {}
        self.functions = {}
        self.base = base or {}

    def key(self, channel, pairs):
        self.keys[channel] = sorted(((t, Vector(v)) for t, v in pairs), key=lambda k: k[0])
        return self

    def wave(self, channel, f):
        """A channel as a function of time (loops keep exact ends when f does)."""
        self.functions[channel] = f
        return self

    def At(self, channel, t):
        if channel in self.functions:
            return Vector(self.functions[channel](t))
        keys = self.keys.get(channel)
        if not keys:
            return Vector(self.base.get(channel, CHANNELS[channel]))
        if t <= keys[0][0]:
            return keys[0][1]
        for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
            if t <= t1:
                return v0.lerp(v1, Ease((t - t0) / (t1 - t0)) if t1 > t0 else 1.0)
        return keys[-1][1]

    def sample(self, t):
        return {c: self.At(c, t) for c in CHANNELS}


def Turn(v):
    return Euler(v[0], v[1], v[2])


def Pose(values, armed):
    """Armature-space matrices of every bone for one sample of channel values."""
    out = {}
    hips = Matrix.Translation(V(*(J("hips") + values["root_pos"]))) @ Turn(values["root_rot"])

    def child(parent_frame, name, parent_joint, joint=None):
        offset = (joint if joint is not None else J(name)) - parent_joint
        return parent_frame @ Matrix.Translation(V(*offset)) @ Turn(values[name])

    spine = child(hips, "spine", J("hips"))
    chest = child(spine, "chest", J("spine"))
    neck = child(chest, "neck", J("chest"))
    head = child(neck, "head", J("neck"))
    frames = {"hips": hips, "spine": spine, "chest": chest, "neck": neck, "head": head}
    for s in "lr":
        thigh = child(hips, f"thigh_{s}", J("hips"), J("thigh", s))
        shin = child(thigh, f"shin_{s}", J("thigh", s), J("shin", s))
        foot = child(shin, f"foot_{s}", J("shin", s), J("foot", s))
        frames.update({f"thigh_{s}": thigh, f"shin_{s}": shin, f"foot_{s}": foot})
    for name, frame in frames.items():
        out[name] = frame @ REST_TURN[name]

    rifle = None
    if armed:
        rifle = hips @ Matrix.Translation(V(*values["rifle_pos"])) @ Turn(values["rifle_rot"])
    for s in "lr":
        shoulder = chest @ V(*(J("upperarm", s) - J("chest")))
        pole = chest @ V(*(J("upperarm", s) - J("chest") + values[f"pole_{s}"]))
        if rifle is not None:
            if s == "r":
                hand = HeldHand(rifle, GRIP_ALONG, GRIP_BACK, (0, 0, 0))
            else:
                hand = HeldHand(rifle, SUPPORT_ALONG, SUPPORT_BACK, RIFLE_SUPPORT)
            wrist = hand.translation
        else:
            wrist = chest @ V(*values[f"hand_{s}"])
        elbow, pole_dir = TwoBone(shoulder, wrist, pole)
        # Where the arm falls short of its target, the hand stays on the forearm's end.
        reach = wrist - shoulder
        if reach.length > (UPPER + FORE) * 0.999:
            wrist = shoulder + reach.normalized() * (UPPER + FORE) * 0.999
            if rifle is not None:
                hand.translation = wrist
        out[f"upperarm_{s}"] = Segment(shoulder, elbow, pole_dir)
        out[f"forearm_{s}"] = Segment(elbow, wrist, pole_dir)
        if rifle is None:
            # A free hand carries on along the forearm, its back turned outward.
            out[f"hand_{s}"] = HandFrame(wrist - elbow, chest.to_3x3() @ V(SIDE[s], 0, 0), wrist)
        else:
            out[f"hand_{s}"] = hand
    out["weapon_r"] = out["hand_r"] @ WeaponInHand()
    return out


def RestTurns():
    """Each body bone's rest orientation (its y along the bone), kept through every pose."""
    def seg(a, b, pole):
        m = Segment(V(*a), V(*b), V(*pole))
        m.translation = Vector()
        return m

    turns = {"hips": seg(J("hips"), J("spine"), (0, 0, 1)), "spine": seg(J("spine"), J("chest"), (0, 0, 1)),
             "chest": seg(J("chest"), J("neck"), (0, 0, 1)), "neck": seg(J("neck"), J("head"), (0, 0, 1)),
             "head": seg(J("head"), HEAD_TOP, (0, 0, 1))}
    for s in "lr":
        toe = Vector(TOE)
        toe.x *= SIDE[s]
        turns[f"thigh_{s}"] = seg(J("thigh", s), J("shin", s), (0, 0, 1))
        turns[f"shin_{s}"] = seg(J("shin", s), J("foot", s), (0, 0, 1))
        turns[f"foot_{s}"] = seg(J("foot", s), toe, (0, 1, 0))
    return turns


REST_TURN = RestTurns()


# ------------------------------------------------------------------------------------------------ clips

def Loop(length, f):
    """f of the phase 0..2pi over a loop of `length` seconds."""
    return lambda t: f(2 * math.pi * t / length)


def Legs(clip, length, swing, knee, lift, bob, lean=0.0):
    """A walking or running cycle: thighs swing opposite, knees fold on the way forward, hips bob twice."""
    for s, phase in (("l", 0.0), ("r", math.pi)):
        clip.wave(f"thigh_{s}", Loop(length, lambda p, o=phase: (swing * math.sin(p + o) + lift * 0.3, 0, 0)))
        clip.wave(f"shin_{s}", Loop(length, lambda p, o=phase: (
            -(knee * 0.25 + knee * max(0.0, math.cos(p + o + 0.6))), 0, 0)))
        clip.wave(f"foot_{s}", Loop(length, lambda p, o=phase: (
            -0.4 * swing * math.sin(p + o) + knee * 0.3 * max(0.0, math.cos(p + o + 0.6)), 0, 0)))
    clip.wave("root_pos", Loop(length, lambda p: (0, -bob * (1 - math.cos(2 * p)) * 0.5 - lift * 0.01, 0)))
    clip.wave("root_rot", Loop(length, lambda p: (lean, 4 * math.sin(p) * swing / 25, 0)))


def FreeArms(clip, length, swing, bend):
    """Hands swing against the legs; `bend` lifts them toward the chest (running arms)."""
    for s, phase in (("l", math.pi), ("r", 0.0)):
        x = 0.2 * SIDE[s]
        clip.wave(f"hand_{s}", Loop(length, lambda p, o=phase, x=x, side=SIDE[s]: (
            x - 0.03 * side * bend, -0.33 + bend * 0.2 + 0.04 * bend * math.sin(p + o) ** 2,
            swing * math.sin(p + o) + bend * 0.12)))


GUARD = {
    "hand_l": (-0.1, 0.25, 0.3), "hand_r": (0.1, 0.2, 0.22), "pole_l": (-0.4, -0.8, 0.0),
    "pole_r": (0.4, -0.8, 0.0), "chest": (-4.0, 18.0, 0.0), "spine": (-4.0, 8.0, 0.0), "neck": (0.0, -12.0, 0.0),
    "head": (-4.0, -12.0, 0.0), "root_pos": (0.0, -0.06, 0.0), "root_rot": (0.0, 0.0, 0.0),
    "thigh_l": (22.0, -4.0, 6.0), "shin_l": (-30.0, 0.0, 0.0), "foot_l": (8.0, 0.0, 0.0),
    "thigh_r": (-8.0, 8.0, -6.0), "shin_r": (-24.0, 0.0, 0.0), "foot_r": (30.0, 0.0, 0.0),
}

AIM = {
    "rifle_pos": (0.1, 0.48, 0.2), "rifle_rot": (0.0, 0.0, 0.0), "spine": (0.0, 12.0, 0.0),
    "chest": (-2.0, 16.0, 0.0), "neck": (-4.0, -12.0, 0.0), "head": (-6.0, -14.0, 8.0),
    "pole_l": (-0.3, -1.0, -0.2), "pole_r": (0.8, -0.6, -0.6), "root_pos": (0.0, -0.03, 0.0),
    "thigh_l": (14.0, 0.0, 5.0), "shin_l": (-16.0, 0.0, 0.0), "foot_l": (2.0, 0.0, 0.0),
    "thigh_r": (-10.0, 0.0, -6.0), "shin_r": (-10.0, 0.0, 0.0), "foot_r": (20.0, 0.0, 0.0),
}

LOW_READY = {"rifle_pos": (0.1, 0.25, 0.08), "rifle_rot": (-20.0, -15.0, 0.0), "chest": (0.0, 15.0, 0.0),
             "neck": (0.0, -7.0, 0.0), "head": (0.0, -7.0, 0.0), "pole_l": (-0.5, -0.5, -0.5),
             "pole_r": (0.6, -0.4, -0.8)}


def Hold(clip, pose, t=0.0):
    for channel, value in pose.items():
        if channel not in clip.keys and channel not in clip.functions:
            clip.key(channel, [(t, value)])
    return clip


def Shift(a, b):
    return tuple(x + y for x, y in zip(a, b))


def Clips(armed):
    """Every clip of a character; `armed` ones carry the rifle at the ready while idle and moving."""
    clips = []
    idle = Clip("Idle", 2.0, loop=True, armed=armed, base=LOW_READY if armed else {})
    idle.wave("chest", Loop(2.0, lambda p: (1.5 * math.sin(p), LOW_READY["chest"][1] if armed else 0, 0)))
    idle.wave("root_pos", Loop(2.0, lambda p: (0, -0.006 * (1 - math.cos(p)), 0)))
    if not armed:
        idle.wave("hand_l", Loop(2.0, lambda p: (-0.24, -0.345 + 0.006 * math.sin(p), 0.02)))
        idle.wave("hand_r", Loop(2.0, lambda p: (0.24, -0.345 + 0.006 * math.sin(p), 0.02)))
    clips.append(idle)

    walk = Clip("Walk", 1.0, loop=True, armed=armed, base=LOW_READY if armed else {})
    Legs(walk, 1.0, 24.0, 38.0, 0.0, 0.025)
    if not armed:
        FreeArms(walk, 1.0, 0.14, 0.0)
    clips.append(walk)

    run = Clip("Run", 0.66, loop=True, armed=armed, base=LOW_READY if armed else {})
    Legs(run, 0.66, 40.0, 75.0, 1.0, 0.05, lean=-10.0)
    run.wave("spine", Loop(0.66, lambda p: (-4, 0, 0)))
    if not armed:
        FreeArms(run, 0.66, 0.2, 1.0)
        run.key("pole_l", [(0, (-0.3, -0.5, -1.0))]).key("pole_r", [(0, (0.3, -0.5, -1.0))])
    clips.append(run)

    aim = Clip("AimIdle", 2.0, loop=True, armed=True, base=AIM)
    aim.wave("rifle_pos", Loop(2.0, lambda p: Shift(AIM["rifle_pos"], (0, 0.003 * math.sin(p), 0))))
    aim.wave("chest", Loop(2.0, lambda p: Shift(AIM["chest"], (0.8 * math.sin(p), 0, 0))))
    clips.append(aim)

    shoot = Clip("Shoot", 0.25, armed=True, base=AIM)
    rp, rr = Vector(AIM["rifle_pos"]), Vector(AIM["rifle_rot"])
    shoot.key("rifle_pos", [(0, rp), (0.04, rp + Vector((0.005, 0.012, -0.05))), (0.22, rp)])
    shoot.key("rifle_rot", [(0, rr), (0.04, rr + Vector((7, 1.5, 2))), (0.22, rr)])
    shoot.key("chest", [(0, AIM["chest"]), (0.05, Shift(AIM["chest"], (3, 0, 0))), (0.24, AIM["chest"])])
    shoot.key("head", [(0, AIM["head"]), (0.05, Shift(AIM["head"], (3, 0, 0))), (0.24, AIM["head"])])
    clips.append(shoot)

    # A flinch from a blow to the front: chest and head snap back, a step back, then upright again.
    hit = Clip("Hit", 0.45, armed=armed, base=LOW_READY if armed else {})
    def flinch(channel, at, by):
        start = hit.At(channel, 0.0)
        hit.key(channel, [(0, start), (at, start + Vector(by)), (0.45, start)])

    for channel, at, by in (("chest", 0.08, (14, -6, 6)), ("head", 0.07, (18, 8, -6)), ("spine", 0.09, (6, 0, 0)),
                            ("root_pos", 0.12, (0, -0.03, -0.06)), ("shin_l", 0.12, (-14, 0, 0)),
                            ("shin_r", 0.12, (-14, 0, 0)), ("thigh_l", 0.12, (8, 0, 0)),
                            ("thigh_r", 0.12, (8, 0, 0))):
        flinch(channel, at, by)
    if not armed:
        flinch("hand_l", 0.1, (-0.04, 0.15, 0.12))
        flinch("hand_r", 0.1, (0.04, 0.15, 0.12))
    clips.append(hit)

    # Knees give, the body tips back and lands on its back, arms thrown out; it ends lying still.
    death = Clip("Death", 1.3, armed=False)
    death.key("root_pos", [(0, (0, 0, 0)), (0.25, (0, -0.12, 0.02)), (0.75, (0, -0.86, -0.55)),
                           (0.88, (0, -0.82, -0.6)), (1.0, (0, -0.855, -0.62)), (1.3, (0, -0.855, -0.62))])
    death.key("root_rot", [(0, (0, 0, 0)), (0.25, (8, 6, 0)), (0.75, (88, 12, 4)), (0.88, (84, 12, 4)),
                           (1.0, (90, 12, 4)), (1.3, (90, 12, 4))])
    death.key("spine", [(0, (0, 0, 0)), (0.3, (-12, 0, 0)), (0.75, (2, 0, 0)), (1.3, (0, 0, 0))])
    death.key("chest", [(0, (0, 0, 0)), (0.3, (-10, 0, 0)), (0.75, (4, 0, 0)), (1.3, (0, 0, 0))])
    death.key("head", [(0, (0, 0, 0)), (0.3, (-16, 0, 0)), (0.8, (12, 0, 0)), (0.95, (2, 20, 0)),
                       (1.3, (2, 20, 0))])
    death.key("thigh_l", [(0, (0, 0, 0)), (0.25, (30, 0, 0)), (0.75, (14, 0, 8)), (1.3, (10, 0, 10))])
    death.key("thigh_r", [(0, (0, 0, 0)), (0.25, (26, 0, 0)), (0.75, (30, 0, -6)), (1.3, (24, 0, -8))])
    death.key("shin_l", [(0, (0, 0, 0)), (0.25, (-55, 0, 0)), (0.75, (-20, 0, 0)), (1.3, (-12, 0, 0))])
    death.key("shin_r", [(0, (0, 0, 0)), (0.25, (-50, 0, 0)), (0.75, (-45, 0, 0)), (1.3, (-40, 0, 0))])
    death.key("foot_l", [(0, (0, 0, 0)), (0.75, (10, 0, 0)), (1.3, (20, 0, 0))])
    death.key("foot_r", [(0, (0, 0, 0)), (0.75, (10, 0, 0)), (1.3, (20, 0, 0))])
    death.key("hand_l", [(0, CHANNELS["hand_l"]), (0.3, (-0.3, 0.0, 0.25)), (0.75, (-0.55, 0.2, 0.05)),
                         (1.3, (-0.55, 0.1, 0.02))])
    death.key("hand_r", [(0, CHANNELS["hand_r"]), (0.3, (0.3, 0.05, 0.25)), (0.75, (0.5, 0.35, 0.0)),
                         (1.3, (0.52, 0.3, -0.05))])
    death.key("pole_l", [(0, CHANNELS["pole_l"]), (0.75, (-0.2, 1.0, -0.6))])
    death.key("pole_r", [(0, CHANNELS["pole_r"]), (0.75, (0.2, 1.0, -0.6))])
    clips.append(death)

    guard = Clip("CombatIdle", 1.2, loop=True, base=GUARD)
    guard.wave("root_pos", Loop(1.2, lambda p: (0, GUARD["root_pos"][1] - 0.015 * (1 - math.cos(2 * p)), 0)))
    guard.wave("hand_l", Loop(1.2, lambda p: Shift(GUARD["hand_l"], (0, 0.015 * math.sin(2 * p), 0))))
    guard.wave("hand_r", Loop(1.2, lambda p: Shift(GUARD["hand_r"], (0, 0.012 * math.sin(2 * p + 0.5), 0))))
    guard.wave("shin_l", Loop(1.2, lambda p: Shift(GUARD["shin_l"], (-4 * (1 - math.cos(2 * p)), 0, 0))))
    guard.wave("shin_r", Loop(1.2, lambda p: Shift(GUARD["shin_r"], (-4 * (1 - math.cos(2 * p)), 0, 0))))
    clips.append(guard)
    clips += Attacks()
    return clips


def Strike(name, length, keys):
    """A move out of the guard and back into it: `keys` channel -> [(time, value)] between the two."""
    c = Clip(name, length, base=GUARD)
    for channel, pairs in keys.items():
        start = GUARD.get(channel, CHANNELS[channel])
        c.key(channel, [(0.0, start)] + pairs + [(length, start)])
    return Hold(c, GUARD)


def Attacks():
    return [
        # A quick left jab: the shoulder turns in, the fist goes straight out at the face.
        Strike("Attack0", 0.55, {
            "hand_l": [(0.12, (-0.02, 0.26, 0.58)), (0.24, (-0.02, 0.26, 0.58))],
            "chest": [(0.12, (-4, 28, 0)), (0.24, (-4, 28, 0))], "neck": [(0.12, (0, -20, 0))],
            "pole_l": [(0.12, (-0.5, -0.3, -0.3))]}),
        # A right cross: the hips and chest turn through, the right fist crosses to the centre.
        Strike("Attack1", 0.6, {
            "hand_r": [(0.08, (0.12, 0.16, 0.18)), (0.22, (0.0, 0.26, 0.62)), (0.32, (0.0, 0.26, 0.62))],
            "chest": [(0.22, (-6, -26, 0)), (0.32, (-6, -26, 0))], "spine": [(0.22, (-4, -12, 0))],
            "neck": [(0.22, (0, 14, 0))], "head": [(0.22, (-4, 10, 0))],
            "foot_r": [(0.22, (40, 0, 0))], "pole_r": [(0.22, (0.6, 0.1, -0.4))]}),
        # A left hook: the elbow comes up level and the fist sweeps round to the middle.
        Strike("Attack2", 0.6, {
            "hand_l": [(0.1, (-0.34, 0.26, 0.22)), (0.24, (0.04, 0.26, 0.42)), (0.34, (0.12, 0.24, 0.36))],
            "pole_l": [(0.1, (-0.6, 0.4, -0.2)), (0.3, (-0.6, 0.5, -0.2))],
            "chest": [(0.1, (-2, 30, 0)), (0.28, (-4, -22, 0))], "spine": [(0.28, (-4, -10, 0))],
            "neck": [(0.28, (0, 14, 0))]}),
        # A right uppercut: a dip, then the fist drives up under the chin.
        Strike("Attack3", 0.6, {
            "hand_r": [(0.12, (0.12, -0.05, 0.26)), (0.26, (0.02, 0.36, 0.4)), (0.34, (0.02, 0.38, 0.38))],
            "pole_r": [(0.12, (0.4, -0.8, -0.2)), (0.26, (0.3, -0.9, 0.1))],
            "root_pos": [(0.12, (0, -0.1, 0)), (0.26, (0, -0.02, 0.02))],
            "chest": [(0.12, (-10, 0, 0)), (0.26, (6, -22, 0))], "spine": [(0.26, (4, -8, 0))],
            "thigh_l": [(0.12, (30, -4, 6))], "shin_l": [(0.12, (-44, 0, 0))], "shin_r": [(0.12, (-38, 0, 0))]}),
        # A front kick with the right leg: knee up, foot snaps out, back down.
        Strike("Attack4", 0.65, {
            "thigh_r": [(0.14, (70, 0, 0)), (0.26, (82, 0, 0)), (0.38, (60, 0, 0))],
            "shin_r": [(0.14, (-95, 0, 0)), (0.26, (-6, 0, 0)), (0.38, (-60, 0, 0))],
            "foot_r": [(0.26, (-30, 0, 0))],
            "spine": [(0.2, (10, 0, 0)), (0.3, (12, 0, 0))], "chest": [(0.26, (6, 10, 0))],
            "thigh_l": [(0.2, (6, 0, 0))], "shin_l": [(0.2, (-14, 0, 0))], "foot_l": [(0.2, (8, 0, 0))],
            "root_pos": [(0.2, (0, -0.02, -0.04))]}),
        # A headbutt: hands grab forward, the whole body drives the forehead in.
        Strike("Attack5", 0.6, {
            "hand_l": [(0.14, (-0.16, 0.14, 0.45)), (0.3, (-0.14, 0.12, 0.42))],
            "hand_r": [(0.14, (0.16, 0.14, 0.45)), (0.3, (0.14, 0.12, 0.42))],
            "pole_l": [(0.14, (-0.8, -0.4, 0.0))], "pole_r": [(0.14, (0.8, -0.4, 0.0))],
            "chest": [(0.12, (6, 0, 0)), (0.28, (-22, 0, 0)), (0.36, (-20, 0, 0))],
            "spine": [(0.28, (-14, 0, 0))], "neck": [(0.12, (8, 0, 0)), (0.28, (-18, 0, 0))],
            "head": [(0.12, (8, 0, 0)), (0.28, (-14, 0, 0))],
            "root_pos": [(0.28, (0, -0.05, 0.14)), (0.36, (0, -0.05, 0.14))],
            "thigh_l": [(0.28, (34, 0, 6))], "shin_l": [(0.28, (-40, 0, 0))]}),
    ]


# ------------------------------------------------------------------------------------------------- bake

def Bake(clips, armature, rest, parents, pose_of):
    armature.animation_data_create()
    for clip in clips:
        count = max(2, int(round(clip.length * FPS)) + 1)
        times = [clip.length * i / (count - 1) for i in range(count)]
        samples = [Basis(pose_of(clip, t), rest, parents) for t in times]
        action = bpy.data.actions.new(clip.name)
        action.id_root = "OBJECT"
        roots = [b for b in rest if b not in parents]
        for bone in rest:
            locs, rots = [], []
            for s in samples:
                loc, rot, _ = s[bone]
                if rots and rots[-1].dot(rot) < 0:
                    rot = -rot
                locs.append(loc)
                rots.append(rot)
            for path, values, tolerance, identity in (("location", locs, 0.0005, (0, 0, 0)),
                                                      ("rotation_quaternion", rots, 0.0008, (1, 0, 0, 0))):
                at_rest = all(max(abs(v[i] - identity[i]) for i in range(len(identity))) < 1e-5 for v in values)
                # A channel that never leaves the rest pose is left out; the root's position is always
                # written, so every clip lasts its full length.
                if at_rest and (bone != roots[0] or path != "location"):
                    continue
                keep = Reduce(times, values, tolerance)
                WriteKeys(action, bone, path, times, values, keep, FPS)
        AddClipTrack(armature, clip.name, action)


def MakeArmature(name, rest, parents, lengths):
    scene = bpy.context.scene
    data = bpy.data.armatures.new(name)
    armature = bpy.data.objects.new(name, data)
    scene.collection.objects.link(armature)
    bpy.context.view_layer.objects.active = armature
    bpy.ops.object.mode_set(mode="EDIT")
    for bone in rest:
        eb = data.edit_bones.new(bone)
        eb.head = (0, 0, 0)
        eb.tail = (0, 0.05, 0)
        eb.matrix = rest[bone]
        eb.length = lengths.get(bone, 0.05)
    for bone in rest:
        if bone in parents:
            data.edit_bones[bone].parent = data.edit_bones[parents[bone]]
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in armature.pose.bones:
        pb.rotation_mode = "QUATERNION"
    # Edit bones round their matrices a little: rest from the bones as stored, so poses match them.
    return armature, {b.name: b.matrix_local.copy() for b in data.bones}


def Skin(builder, name, armature):
    obj = builder.to_object(name, parent=armature)
    OneMaterial(obj)
    mod = obj.modifiers.new("Armature", "ARMATURE")
    mod.object = armature
    return obj


def OneMaterial(obj):
    """One draw per character: each part's flat material colour moves into its vertices' colours and a single
    white material is left (a dozen small draws a character cost far more than its triangles). Parts never
    share vertices, so a colour per vertex is a colour per part; the exporter writes vertex colours."""
    mesh = obj.data
    colours = [tuple(m.diffuse_color) for m in mesh.materials]
    attr = mesh.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    for poly in mesh.polygons:
        for vertex in poly.vertices:
            attr.data[vertex].color = colours[poly.material_index]
        poly.material_index = 0
    mesh.materials.clear()
    mesh.materials.append(Material("Character", (1.0, 1.0, 1.0)))


# ------------------------------------------------------------------------------------------------- mesh

class Body:
    """Rigid parts hung on the rest bones, built in game terms."""

    def __init__(self, rest):
        self.b = Builder()
        self.rest = rest

    def tube(self, bone, a, c, r0, r1, mat, sides=8, squash=1.0, pole=(0, 0, 1)):
        """A prism from game point a to c, following `bone`."""
        m = Segment(V(*a), V(*c), V(*pole))
        self.b.tube(0.0, (Vector(c) - Vector(a)).length, r0, r1, mat, matrix=m, group=bone, sides=sides,
                    squash=squash)

    def box(self, bone, lo, hi, mat, bevel=0.0):
        c0, c1 = V(*lo), V(*hi)
        mn = tuple(min(p, q) for p, q in zip(c0, c1))
        mx = tuple(max(p, q) for p, q in zip(c0, c1))
        self.b.box(mn, mx, mat, group=bone, bevel=bevel)

    def ball(self, bone, at, radius, mat, subdivisions=1, scale=(1.0, 1.0, 1.0)):
        m = Matrix.Translation(V(*at)) @ Matrix.Diagonal((scale[0], scale[2], scale[1], 1.0))
        first = len(self.b.bm.faces)
        self.b.ball(radius, mat, matrix=m, group=bone, subdivisions=subdivisions)
        # Balls are shaded smooth: rounder, and their vertices are shared, which keeps the file small.
        self.b.bm.faces.ensure_lookup_table()
        for i in range(first, len(self.b.bm.faces)):
            self.b.bm.faces[i].smooth = True

    def local_box(self, bone, lo, hi, mat, bevel=0.0):
        """A box in the bone's own rest frame (x across, y along the bone, z its pole side)."""
        self.b.box(lo, hi, mat, matrix=self.rest[bone], group=bone, bevel=bevel)


def Mirror(p, s):
    return (p[0] * SIDE[s], p[1], p[2])


def Humanoid(rest, look):
    """The figure every character shares, dressed by `look` (colours and what it wears)."""
    w = look["bulk"]
    skin, top, legs, shoes = look["skin"], look["top"], look["legs"], look["shoes"]
    sleeve, hands = look.get("sleeve", top), look.get("hands", skin)
    body = Body(rest)
    # Hips and belly.
    body.box("hips", (-0.16 * w, 0.86, -0.105 * w), (0.16 * w, 1.05, 0.105 * w), legs, bevel=0.03)
    body.box("hips", (-0.165 * w, 0.99, -0.11 * w), (0.165 * w, 1.04, 0.115 * w), look["belt"], bevel=0.02)
    body.tube("spine", (0, 1.02, 0), (0, 1.22, 0), 0.15 * w, 0.165 * w, top, sides=10, squash=0.72,
              pole=(0, 0, 1))
    # Chest, shoulders, neck.
    body.box("chest", (-0.2 * w, 1.2, -0.12 * w), (0.2 * w, 1.5, 0.125 * w), top, bevel=0.05)
    for s in "lr":
        body.ball("chest", Mirror((0.19 * w, 1.455, 0.0), s), 0.075 * w, sleeve, subdivisions=3)
    body.tube("neck", (0, 1.46, 0), (0, 1.6, 0), 0.055, 0.05, look.get("neck", skin), sides=8)
    # Head: a rounded block with a jaw, nose and eyes on the front.
    body.box("head", (-0.115, 1.57, -0.115), (0.115, 1.79, 0.11), skin, bevel=0.04)
    body.box("head", (-0.095, 1.55, -0.06), (0.095, 1.62, 0.1), skin, bevel=0.03)
    body.box("head", (-0.017, 1.64, 0.105), (0.017, 1.685, 0.135), skin, bevel=0.008)
    for s in "lr":
        body.box("head", Mirror((0.028, 1.69, 0.106), s), Mirror((0.062, 1.715, 0.114), s), look["eyes"])
        body.box("head", Mirror((0.11, 1.64, -0.02), s), Mirror((0.125, 1.69, 0.015), s), skin)
    for s in "lr":
        # Arms: sleeve, forearm, a fist.
        body.tube(f"upperarm_{s}", J("upperarm", s), J("forearm", s), 0.072 * w, 0.06 * w, sleeve, sides=12)
        body.ball(f"forearm_{s}", J("forearm", s), 0.06 * w, sleeve, subdivisions=2)
        body.tube(f"forearm_{s}", J("forearm", s), J("hand", s), 0.058 * w, 0.048 * w, look.get("forearm", sleeve),
                  sides=12)
        body.local_box(f"hand_{s}", (-0.048 * w, -0.01, -0.03 * w), (0.048 * w, HAND + 0.01, 0.036 * w), hands,
                       bevel=0.014)
        # The thumb lies along the front of the fist.
        body.local_box(f"hand_{s}", (-0.015 * w, 0.0, 0.03 * w), (0.015 * w, 0.065, 0.055 * w), hands, bevel=0.008)
        # Legs: trousers down to the boot.
        body.tube(f"thigh_{s}", J("thigh", s), J("shin", s), 0.1 * w, 0.078 * w, legs, sides=12)
        body.ball(f"shin_{s}", J("shin", s), 0.078 * w, look.get("knee", legs), subdivisions=2)
        body.tube(f"shin_{s}", J("shin", s), J("foot", s), 0.076 * w, 0.062 * w, legs, sides=12)
        body.tube(f"shin_{s}", J("foot", s), Shift(J("foot", s), (0, 0.15, 0)), 0.068 * w,
                  0.072 * w, shoes, sides=10)
        fx = J("foot", s).x
        body.box(f"foot_{s}", (fx - 0.065 * w, 0.0, -0.1), (fx + 0.065 * w, 0.11, 0.18), shoes, bevel=0.025)
    look["extras"](body)
    return body


def SoldierLook():
    team = Material("Team", (0.1, 0.45, 0.95))
    vest = Material("Vest", (0.28, 0.33, 0.22))
    helmet = Material("Helmet", (0.33, 0.4, 0.26))
    strap = Material("Strap", (0.12, 0.12, 0.12))
    look = {"bulk": 1.0, "skin": Material("Skin", (0.93, 0.72, 0.56)), "top": team, "legs": Material(
        "Trousers", (0.36, 0.38, 0.3)), "shoes": Material("Boots", (0.14, 0.11, 0.09)), "belt": strap,
        "eyes": Material("Eyes", (0.08, 0.08, 0.1)), "hands": Material("Gloves", (0.15, 0.15, 0.16)),
        "knee": Material("KneePad", (0.2, 0.2, 0.2))}

    def extras(body):
        # Helmet with a rim, a vest with pouches over the team shirt.
        body.ball("head", (0, 1.75, -0.005), 0.15, helmet, subdivisions=3, scale=(1.0, 0.72, 1.05))
        body.tube("head", (0, 1.715, -0.005), (0, 1.74, -0.005), 0.158, 0.155, helmet, sides=12)
        body.box("head", (-0.125, 1.6, 0.04), (-0.114, 1.72, 0.06), strap)
        body.box("head", (0.114, 1.6, 0.04), (0.125, 1.72, 0.06), strap)
        body.box("chest", (-0.215, 1.18, -0.135), (0.215, 1.45, 0.14), vest, bevel=0.04)
        for x in (-0.11, 0.0, 0.11):
            body.box("chest", (x - 0.045, 1.22, 0.13), (x + 0.045, 1.31, 0.165), vest, bevel=0.01)
        body.box("chest", (-0.12, 1.36, 0.135), (0.12, 1.4, 0.15), Material("TeamStripe", (1.0, 0.82, 0.1)))
        body.box("chest", (-0.16, 1.22, -0.17), (0.16, 1.42, -0.125), vest, bevel=0.02)

    look["extras"] = extras
    return look


def AgentLook():
    suit = Material("Suit", (0.1, 0.1, 0.13))
    shirt = Material("Shirt", (0.96, 0.96, 0.98))
    black = Material("Glasses", (0.02, 0.02, 0.03))
    look = {"bulk": 0.97, "skin": Material("Skin", (0.88, 0.68, 0.54)), "top": suit, "legs": Material(
        "SuitTrousers", (0.09, 0.09, 0.12)), "shoes": Material("Shoes", (0.03, 0.03, 0.03)), "belt": suit,
        "eyes": black, "neck": shirt}

    def extras(body):
        # Open jacket over a white shirt and a thin tie, dark glasses, short hair and an earpiece.
        body.box("chest", (-0.06, 1.3, 0.12), (0.06, 1.5, 0.132), shirt)
        body.box("chest", (-0.014, 1.26, 0.13), (0.014, 1.48, 0.138), black)
        for s in "lr":
            body.box("chest", Mirror((0.06, 1.3, 0.122), s), Mirror((0.1, 1.47, 0.134), s), suit)
            body.tube(f"forearm_{s}", Shift(J("hand", s), (0, 0.035, 0)), J("hand", s), 0.046, 0.046, shirt)
        body.box("head", (-0.085, 1.68, 0.108), (0.085, 1.722, 0.12), black)
        body.box("head", (-0.118, 1.69, 0.0), (0.118, 1.705, 0.11), black)
        body.box("head", (-0.122, 1.75, -0.122), (0.122, 1.81, 0.095), Material("Hair", (0.08, 0.06, 0.05)),
                 bevel=0.03)
        body.tube("head", (-0.125, 1.66, 0.0), (-0.14, 1.66, 0.0), 0.014, 0.014, Material(
            "Earpiece", (0.85, 0.85, 0.88)), sides=6, pole=(0, 1, 0))
        body.tube("head", (-0.132, 1.65, -0.005), (-0.1, 1.52, -0.04), 0.004, 0.004, Material(
            "EarpieceCord", (0.85, 0.85, 0.88)), sides=4)

    look["extras"] = extras
    return look


def BrawlerLook():
    vest = Material("TankTop", (0.92, 0.3, 0.16))
    look = {"bulk": 1.28, "skin": Material("Skin", (0.8, 0.56, 0.4)), "top": vest, "sleeve": Material(
        "Arms", (0.8, 0.56, 0.4)), "legs": Material("Jeans", (0.2, 0.3, 0.55)), "shoes": Material(
        "Sneakers", (0.95, 0.95, 0.95)), "belt": Material("Belt", (0.2, 0.12, 0.06)),
        "eyes": Material("Eyes", (0.08, 0.08, 0.1)), "hands": Material("Wraps", (0.95, 0.92, 0.85))}

    def extras(body):
        # A shaved head with a stubble beard, a thick neck and heavy shoulders.
        body.box("head", (-0.1, 1.55, -0.02), (0.1, 1.63, 0.115), Material("Beard", (0.25, 0.16, 0.1)),
                 bevel=0.03)
        body.tube("neck", (0, 1.46, 0), (0, 1.57, 0), 0.085, 0.07, look["skin"], sides=8)
        body.box("chest", (-0.27, 1.36, -0.11), (0.27, 1.5, 0.1), look["skin"], bevel=0.05)
        body.box("head", (-0.07, 1.72, 0.104), (0.07, 1.735, 0.118), Material("Brow", (0.2, 0.12, 0.08)))

    look["extras"] = extras
    return look


LOOKS = {"Soldier": (SoldierLook, True), "Agent": (AgentLook, True), "Brawler": (BrawlerLook, False)}


def Character(assets, name):
    Reset()
    bpy.context.scene.render.fps = FPS
    look, armed = LOOKS[name]
    rest = Pose({c: Vector(v) for c, v in CHANNELS.items()}, armed=False)
    lengths = {"hips": 0.1, "spine": 0.19, "chest": 0.23, "neck": 0.07, "head": 0.21, "weapon_r": 0.1}
    for s in "lr":
        lengths.update({f"upperarm_{s}": UPPER, f"forearm_{s}": FORE, f"hand_{s}": HAND,
                        f"thigh_{s}": Dist(JOINT["thigh"], JOINT["shin"]),
                        f"shin_{s}": Dist(JOINT["shin"], JOINT["foot"]), f"foot_{s}": 0.18})
    ordered = {b: rest[b] for b in BONES}
    armature, rest = MakeArmature(name, ordered, PARENT, lengths)
    Skin(Humanoid(rest, look()).b, f"{name}Mesh", armature)
    clips = Clips(armed)
    Bake(clips, armature, rest, PARENT, lambda clip, t: Pose(clip.sample(t), clip.armed))
    out = Path(assets) / "models" / "characters"
    ExportGlb(out / f"{name}.glb", animations=True, skins=True, colors=True)
    (out / f"{name}.model.json").write_text(
        '{"type": "Engine::Render::ModelAsset", "file": "models/characters/%s.glb"}\n' % name)


# ----------------------------------------------------------------------------------------------- turret

TURRET_PARENT = {"head": "base", "gun": "head", "muzzle": "gun"}
PIVOT = (0.0, 0.9, 0.0)  # the head yaws about the top of the tripod
GUN = (0.0, 1.02, 0.05)  # the gun's cradle, barrel toward +z
MUZZLE = (0.0, 1.02, 0.92)


def TurretPose(yaw, recoil, pitch):
    base = Matrix.Identity(4) @ TO_BONE
    head = Matrix.Translation(V(*PIVOT)) @ Euler(0, yaw, 0)
    gun = head @ Matrix.Translation(V(*(Vector(GUN) - Vector(PIVOT)) + Vector((0, 0, -recoil)))) @ Euler(pitch)
    muzzle = gun @ Matrix.Translation(V(*(Vector(MUZZLE) - Vector(GUN))))
    return {"base": base, "head": head @ TO_BONE, "gun": gun @ TO_BONE, "muzzle": muzzle @ TO_BONE}


def Turret(assets):
    Reset()
    bpy.context.scene.render.fps = FPS
    armature, rest = MakeArmature("Turret", TurretPose(0, 0, 0), TURRET_PARENT,
                                  {"base": 0.3, "head": 0.2, "gun": 0.3, "muzzle": 0.08})
    steel = Material("TurretSteel", (0.3, 0.33, 0.36))
    dark = Material("TurretDark", (0.12, 0.13, 0.15))
    accent = Material("TurretAccent", (0.95, 0.55, 0.1))
    body = Body(rest)
    # Tripod: three splayed legs to a hub.
    for i in range(3):
        a = math.radians(90 + 120 * i)
        foot = (0.55 * math.cos(a), 0.0, 0.55 * math.sin(a))
        body.tube("base", foot, (0.0, 0.72, 0.0), 0.035, 0.03, dark, sides=6)
        body.ball("base", foot, 0.05, steel, subdivisions=1)
    body.tube("base", (0, 0.6, 0), (0, 0.88, 0), 0.07, 0.06, steel, sides=8)
    # Head: a yawing ring plate with a shield and the gun's cradle.
    body.tube("head", (0, 0.88, 0), (0, 0.95, 0), 0.16, 0.16, steel, sides=12)
    body.box("head", (-0.12, 0.94, -0.15), (0.12, 1.12, 0.1), accent, bevel=0.03)
    body.box("head", (-0.26, 0.93, 0.16), (0.26, 1.22, 0.2), steel, bevel=0.02)
    # Gun: receiver, ammo box and a long barrel to the muzzle.
    body.box("gun", (-0.06, 0.97, -0.2), (0.06, 1.08, 0.3), dark, bevel=0.02)
    body.box("gun", (0.06, 0.94, -0.08), (0.16, 1.06, 0.1), Material("AmmoBox", (0.3, 0.4, 0.2)))
    body.tube("gun", (0, 1.02, 0.3), MUZZLE, 0.028, 0.024, dark, sides=8, pole=(0, 1, 0))
    body.tube("gun", (0, 1.02, 0.82), MUZZLE, 0.04, 0.04, steel, sides=8, pole=(0, 1, 0))
    Skin(body.b, "TurretMesh", armature)

    class TurretClip:
        def __init__(self, name, length, f):
            self.name, self.length, self.f = name, length, f

    idle = TurretClip("Idle", 4.0, lambda t: (30 * math.sin(2 * math.pi * t / 4.0), 0.0,
                                             2 * math.sin(4 * math.pi * t / 4.0)))
    # The gun slides back on each shot and eases home, nodding up a little.
    shoot = TurretClip("Shoot", 0.2, lambda t: (0.0, 0.06 * (t / 0.03 if t < 0.03 else 1 - (t - 0.03) / 0.17),
                                                3 * math.sin(math.pi * t / 0.2)))
    clips = [idle, shoot]
    Bake(clips, armature, rest, TURRET_PARENT, lambda clip, t: TurretPose(*clip.f(t)))
    out = Path(assets) / "models" / "characters"
    ExportGlb(out / "Turret.glb", animations=True, skins=True, colors=True)
    (out / "Turret.model.json").write_text(
        '{"type": "Engine::Render::ModelAsset", "file": "models/characters/Turret.glb"}\n')


def Main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    assets = argv[0] if argv else str(Path(__file__).resolve().parents[2] / "assets")
    only = set(argv[1:])
    for name in ("Soldier", "Agent", "Brawler"):
        if not only or name in only:
            Character(assets, name)
    if not only or "Turret" in only:
        Turret(assets)


Main()

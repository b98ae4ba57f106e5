"""Weapons, thrown and fired things, explosive props and the ragdoll bodies, as small flat-coloured .glb files.

    blender -b --factory-startup --python tools/blender/gen_models.py -- [assets folder]

Weapons hold the grip at the origin with the barrel toward +z (game terms, see common.V); moving parts are
their own nodes ("Slide", "Bolt", "Pump", "Magazine", "Scope") and "Muzzle" / "Ejection" are empty nodes.
Bodies are separate rigid parts, each node's origin at the joint it turns about.
"""
import math
import sys
from pathlib import Path

import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import V, Builder, Empty, ExportGlb, Material, Pitch, Reset  # noqa: E402
from weapon_specs import SPECS  # noqa: E402

ALONG_UP = Matrix.Rotation(math.radians(-90), 4, "X")  # a tube's local y turned to point up


def Box(b, lo, hi, mat, bevel=0.0, matrix=Matrix()):
    """An axis-aligned box between two corners given in game terms; bevelled boxes round along forward."""
    c0, c1 = V(*lo), V(*hi)
    mn = tuple(min(a, c) for a, c in zip(c0, c1))
    mx = tuple(max(a, c) for a, c in zip(c0, c1))
    b.box(mn, mx, mat, matrix=matrix, bevel=bevel)


def Tube(b, right, up, f0, f1, r0, r1, mat, sides=8, matrix=Matrix(), squash=1.0):
    """A prism along forward, centred at (right, up)."""
    b.tube(-f0, -f1, r0, r1, mat, matrix=matrix, sides=sides, offset=(-right, up), squash=squash)


def TubeUp(b, right, forward, u0, u1, r0, r1, mat, sides=8):
    m = Matrix.Translation(V(right, 0, forward)) @ ALONG_UP
    b.tube(u0, u1, r0, r1, mat, matrix=m, sides=sides)


def Ball(b, at, radius, mat, subdivisions=1):
    b.ball(radius, mat, matrix=Matrix.Translation(V(*at)), subdivisions=subdivisions)


def Tilted(at, pitch_deg):
    """Leans geometry given in weapon space back by `pitch_deg` about the point `at` (grips, magazines)."""
    return Matrix.Translation(V(*at)) @ Pitch(-pitch_deg) @ Matrix.Translation(-V(*at))


def Part(name, build):
    b = Builder()
    build(b)
    return b.to_object(name)


def Sockets(kind):
    spec = SPECS[kind]
    Empty("Muzzle", Matrix.Translation(V(*spec["muzzle"])))
    Empty("Ejection", Matrix.Translation(V(*spec["ejection"])))


def Save(assets, folder, name):
    ExportGlb(Path(assets) / "models" / folder / f"{name}.glb")


# ------------------------------------------------------------------------------------------------ guns


def Pistol():
    teal, slate, dark = Material("Frame", (0.1, 0.66, 0.72)), Material("Slide", (0.19, 0.2, 0.24)), \
        Material("Dark", (0.08, 0.08, 0.1))
    orange = Material("Sight", (1.0, 0.55, 0.1))

    def body(b):
        Box(b, (-0.014, -0.078, -0.02), (0.014, 0.0, 0.016), teal, matrix=Tilted((0, 0, 0), 12))
        Box(b, (-0.013, -0.002, -0.03), (0.013, 0.024, 0.14), teal, bevel=0.004)
        Box(b, (-0.006, -0.028, 0.012), (0.006, -0.02, 0.065), teal)
        Box(b, (-0.006, -0.028, 0.058), (0.006, -0.002, 0.066), teal)
        Box(b, (-0.003, -0.022, 0.025), (0.003, -0.002, 0.032), dark)

    def slide(b):
        Box(b, (-0.016, 0.022, -0.036), (0.016, 0.058, 0.162), slate, bevel=0.006)
        Box(b, (-0.003, 0.058, 0.148), (0.003, 0.066, 0.158), orange)
        Box(b, (-0.012, 0.058, -0.034), (-0.004, 0.064, -0.026), dark)
        Box(b, (0.004, 0.058, -0.034), (0.012, 0.064, -0.026), dark)
        Box(b, (0.0161, 0.032, 0.03), (0.017, 0.05, 0.07), dark)
        Tube(b, 0, 0.04, 0.16, 0.165, 0.008, 0.008, dark)

    def magazine(b):
        Box(b, (-0.016, -0.09, -0.034), (0.016, -0.078, 0.006), dark, matrix=Tilted((0, 0, 0), 12))
        Box(b, (-0.011, -0.078, -0.026), (0.011, -0.01, 0.0), slate, matrix=Tilted((0, 0, 0), 12))

    Part("Body", body)
    Part("Slide", slide)
    Part("Magazine", magazine)
    Sockets("Pistol")


def Rifle():
    olive, tan, dark = Material("Receiver", (0.27, 0.33, 0.2)), Material("Furniture", (0.85, 0.66, 0.38)), \
        Material("Dark", (0.08, 0.08, 0.1))
    lens = Material("Lens", (0.2, 0.95, 1.0), unlit=True)

    def body(b):
        Box(b, (-0.022, 0.0, -0.09), (0.022, 0.066, 0.16), olive, bevel=0.006)
        Tube(b, 0, 0.028, 0.16, 0.42, 0.03, 0.028, tan, sides=8)
        for f in (0.2, 0.26, 0.32, 0.38):
            Tube(b, 0, 0.028, f, f + 0.012, 0.0315, 0.0315, dark, sides=8)
        Tube(b, 0, 0.035, 0.42, 0.56, 0.011, 0.011, dark, sides=8)
        Tube(b, 0, 0.035, 0.55, 0.6, 0.017, 0.017, dark, sides=6)
        Box(b, (-0.003, 0.045, 0.4), (0.003, 0.09, 0.41), dark)
        Box(b, (-0.02, -0.03, -0.32), (0.02, 0.055, -0.09), tan, bevel=0.008)
        Box(b, (-0.021, -0.035, -0.335), (0.021, 0.058, -0.32), dark)
        Box(b, (-0.015, -0.09, -0.03), (0.015, 0.0, 0.012), tan, bevel=0.005, matrix=Tilted((0, 0, 0), 15))
        Box(b, (-0.006, -0.03, 0.012), (0.006, -0.024, 0.075), dark)
        Box(b, (-0.012, 0.066, -0.06), (0.012, 0.076, 0.16), dark)
        Box(b, (-0.02, 0.076, 0.0), (0.02, 0.116, 0.065), dark, bevel=0.008)
        Box(b, (-0.014, 0.082, 0.066), (0.014, 0.11, 0.068), lens)
        Box(b, (0.022, 0.03, 0.06), (0.024, 0.05, 0.1), dark)

    def bolt(b):
        Box(b, (0.022, 0.042, 0.0), (0.038, 0.056, 0.03), dark)

    def magazine(b):
        Box(b, (-0.013, -0.1, 0.092), (0.013, 0.0, 0.138), dark, matrix=Tilted((0, 0, 0.11), -8))
        Box(b, (-0.013, -0.16, 0.1), (0.013, -0.095, 0.146), dark, matrix=Tilted((0, -0.1, 0.13), -22))

    Part("Body", body)
    Part("Bolt", bolt)
    Part("Magazine", magazine)
    Sockets("Rifle")


def Shotgun():
    wood, steel, dark = Material("Wood", (0.62, 0.33, 0.13)), Material("Steel", (0.24, 0.25, 0.29)), \
        Material("Dark", (0.08, 0.08, 0.1))
    red = Material("Bead", (1.0, 0.2, 0.15))

    def body(b):
        Box(b, (-0.024, 0.0, -0.06), (0.024, 0.072, 0.16), steel, bevel=0.007)
        Tube(b, 0, 0.052, 0.16, 0.62, 0.015, 0.015, steel, sides=8)
        Tube(b, 0, 0.052, 0.6, 0.63, 0.018, 0.018, dark, sides=8)
        Box(b, (-0.003, 0.066, 0.6), (0.003, 0.074, 0.61), red)
        Box(b, (-0.022, -0.05, -0.36), (0.022, 0.062, -0.06), wood, bevel=0.009)
        Box(b, (-0.023, -0.055, -0.375), (0.023, 0.066, -0.36), dark)
        Box(b, (-0.016, -0.085, -0.04), (0.016, 0.0, 0.01), wood, bevel=0.005, matrix=Tilted((0, 0, 0), 18))
        Box(b, (-0.006, -0.03, 0.012), (0.006, -0.024, 0.07), dark)
        Box(b, (0.0241, 0.03, 0.04), (0.026, 0.06, 0.1), dark)

    def pump(b):
        Tube(b, 0, 0.018, 0.22, 0.38, 0.03, 0.03, wood, sides=8)
        for f in (0.25, 0.29, 0.33):
            Tube(b, 0, 0.018, f, f + 0.012, 0.032, 0.032, dark, sides=8)

    def magazine(b):
        Tube(b, 0, 0.018, 0.16, 0.56, 0.012, 0.012, steel, sides=8)
        Tube(b, 0, 0.018, 0.555, 0.57, 0.015, 0.015, dark, sides=8)

    Part("Body", body)
    Part("Pump", pump)
    Part("Magazine", magazine)
    Sockets("Shotgun")


def Sniper():
    green, black = Material("Stock", (0.22, 0.45, 0.27)), Material("Black", (0.09, 0.09, 0.11))
    lens = Material("Lens", (0.25, 0.7, 1.0), unlit=True)
    gold = Material("Ring", (0.95, 0.74, 0.2))

    def body(b):
        Box(b, (-0.022, -0.02, -0.06), (0.022, 0.03, 0.42), green, bevel=0.008)
        Box(b, (-0.022, -0.05, -0.36), (0.022, 0.05, -0.06), green, bevel=0.01)
        Box(b, (-0.023, -0.055, -0.375), (0.023, 0.054, -0.36), black)
        Box(b, (-0.016, -0.085, -0.035), (0.016, 0.0, 0.01), green, bevel=0.005, matrix=Tilted((0, 0, 0), 16))
        Box(b, (-0.006, -0.03, 0.012), (0.006, -0.024, 0.07), black)
        Box(b, (-0.018, 0.02, -0.07), (0.018, 0.066, 0.18), black, bevel=0.006)
        Tube(b, 0, 0.045, 0.18, 0.72, 0.013, 0.011, black, sides=8)
        Tube(b, 0, 0.045, 0.7, 0.8, 0.019, 0.019, black, sides=8)
        Tube(b, 0, 0.045, 0.68, 0.7, 0.016, 0.016, gold, sides=8)

    def scope(b):
        Tube(b, 0, 0.112, -0.04, 0.16, 0.02, 0.02, black, sides=10)
        Tube(b, 0, 0.112, 0.15, 0.23, 0.022, 0.032, black, sides=10)
        Tube(b, 0, 0.112, -0.075, -0.035, 0.028, 0.022, black, sides=10)
        Tube(b, 0, 0.112, 0.229, 0.232, 0.028, 0.028, lens, sides=10)
        Tube(b, 0, 0.112, -0.078, -0.075, 0.024, 0.024, lens, sides=10)
        Tube(b, 0, 0.112, 0.05, 0.07, 0.024, 0.024, gold, sides=10)
        TubeUp(b, 0, 0.06, 0.112, 0.14, 0.009, 0.009, black, sides=6)
        Box(b, (-0.01, 0.066, -0.02), (0.01, 0.095, 0.0), black)
        Box(b, (-0.01, 0.066, 0.11), (0.01, 0.095, 0.13), black)

    def bolt(b):
        Tube(b, 0, 0.045, -0.07, 0.04, 0.011, 0.011, Material("BoltSteel", (0.6, 0.62, 0.66)), sides=8)
        m = Matrix.Translation(V(0.018, 0.045, -0.015)) @ Matrix.Rotation(math.radians(90), 4, "Z")
        b.tube(0.0, 0.03, 0.005, 0.005, black, matrix=m, sides=6)
        Ball(b, (0.05, 0.045, -0.015), 0.011, black)

    def magazine(b):
        Box(b, (-0.016, -0.07, 0.04), (0.016, -0.018, 0.1), black)

    Part("Body", body)
    Part("Scope", scope)
    Part("Bolt", bolt)
    Part("Magazine", magazine)
    Sockets("Sniper")


def Launcher():
    olive, black = Material("Tube", (0.6, 0.58, 0.22)), Material("Black", (0.09, 0.09, 0.11))
    red, band = Material("Warhead", (0.9, 0.18, 0.12)), Material("Band", (0.95, 0.8, 0.15))

    def body(b):
        Tube(b, 0, 0.1, -0.34, 0.5, 0.055, 0.055, olive, sides=10)
        Tube(b, 0, 0.1, -0.4, -0.33, 0.07, 0.058, black, sides=10)
        Tube(b, 0, 0.1, 0.46, 0.52, 0.062, 0.062, black, sides=10)
        Tube(b, 0, 0.1, 0.1, 0.13, 0.058, 0.058, band, sides=10)
        Box(b, (-0.016, -0.08, -0.025), (0.016, 0.05, 0.015), black, bevel=0.005, matrix=Tilted((0, 0, 0), 12))
        Box(b, (-0.016, -0.05, 0.2), (0.016, 0.05, 0.24), black, bevel=0.005)
        Box(b, (-0.006, -0.02, 0.012), (0.006, -0.014, 0.06), black)
        Box(b, (-0.07, 0.14, 0.04), (-0.035, 0.2, 0.13), black, bevel=0.006)
        Box(b, (-0.065, 0.15, 0.131), (-0.04, 0.19, 0.133), Material("Lens", (1.0, 0.45, 0.1), unlit=True))
        Box(b, (-0.03, 0.04, -0.2), (0.03, 0.05, -0.08), black)

    def magazine(b):
        Tube(b, 0, 0.1, 0.44, 0.52, 0.045, 0.045, olive, sides=10)
        Tube(b, 0, 0.1, 0.52, 0.66, 0.045, 0.006, red, sides=10)

    Part("Body", body)
    Part("Magazine", magazine)
    Sockets("Launcher")


# ------------------------------------------------------------------------------------- small things


def Knife():
    black, steel = Material("Handle", (0.1, 0.1, 0.12)), Material("Blade", (0.82, 0.85, 0.9))
    orange = Material("Guard", (1.0, 0.55, 0.1))

    def body(b):
        Tube(b, 0, 0, -0.055, 0.05, 0.015, 0.016, black, sides=8)
        Tube(b, 0, 0, -0.065, -0.055, 0.018, 0.018, orange, sides=8)
        Box(b, (-0.01, -0.026, 0.05), (0.01, 0.028, 0.062), orange)
        # Blade profile (up, forward), thickened across.
        profile = [(-0.012, 0.062), (0.02, 0.062), (0.02, 0.17), (0.0, 0.23), (-0.012, 0.2)]
        t = 0.003
        verts = [tuple(V(-t, u, f)) for u, f in profile] + [tuple(V(t, u, f)) for u, f in profile]
        n = len(profile)
        faces = [tuple(range(n)), tuple(reversed(range(n, 2 * n)))]
        faces += [(i, n + i, n + (i + 1) % n, (i + 1) % n) for i in range(n)]
        b.add(verts, faces, steel)

    Part("Body", body)


def Grenade():
    green, band, grey = Material("Shell", (0.3, 0.5, 0.2)), Material("Band", (0.98, 0.84, 0.12)), \
        Material("Fuze", (0.6, 0.62, 0.66))

    def body(b):
        Ball(b, (0, 0, 0), 0.036, green)
        Tube(b, 0, 0, -0.012, 0.012, 0.038, 0.038, band, sides=10,
             matrix=Matrix.Rotation(math.radians(90), 4, "Y"))
        TubeUp(b, 0, 0, 0.03, 0.05, 0.012, 0.012, grey, sides=8)
        Box(b, (-0.007, 0.035, -0.04), (0.007, 0.05, 0.0), grey)
        m = Matrix.Translation(V(0.02, 0.05, 0.01)) @ Matrix.Rotation(math.radians(90), 4, "Y")
        b.tube(-0.002, 0.002, 0.012, 0.012, grey, matrix=m, sides=8)

    Part("Body", body)


def Casing():
    brass = Material("Brass", (0.95, 0.74, 0.25))
    Part("Body", lambda b: Tube(b, 0, 0, -0.01, 0.01, 0.005, 0.0045, brass, sides=6))


def Shell():
    red, brass = Material("Hull", (0.88, 0.16, 0.12)), Material("Brass", (0.95, 0.74, 0.25))

    def body(b):
        Tube(b, 0, 0, -0.018, 0.032, 0.011, 0.011, red, sides=8)
        Tube(b, 0, 0, -0.03, -0.018, 0.0115, 0.0115, brass, sides=8)

    Part("Body", body)


def Rocket():
    olive, red, black = Material("Body", (0.6, 0.58, 0.22)), Material("Warhead", (0.9, 0.18, 0.12)), \
        Material("Fins", (0.12, 0.12, 0.14))

    def body(b):
        Tube(b, 0, 0, -0.16, 0.08, 0.035, 0.04, olive, sides=10)
        Tube(b, 0, 0, 0.08, 0.24, 0.045, 0.006, red, sides=10)
        Tube(b, 0, 0, -0.2, -0.16, 0.022, 0.03, black, sides=8)
        for angle in (0, 90, 180, 270):
            m = Matrix.Rotation(math.radians(angle), 4, "Y")
            Box(b, (-0.002, 0.03, -0.2), (0.002, 0.075, -0.11), black, matrix=m)

    Part("Body", body)


def MuzzleFlash():
    hot = Material("Flash", (1.0, 0.86, 0.35), unlit=True)
    hot.use_backface_culling = False
    core = Material("FlashCore", (1.0, 1.0, 0.85), unlit=True)
    core.use_backface_culling = False

    def body(b):
        # A star facing forward and two crossed flame blades along the barrel.
        points = []
        for i in range(16):
            r = 0.11 if i % 2 == 0 else 0.04
            a = math.pi * 2 * i / 16
            points.append((r * math.cos(a), r * math.sin(a)))
        verts = [tuple(V(x, y, 0.0)) for x, y in points] + [tuple(V(0, 0, 0))]
        faces = [(16, i, (i + 1) % 16) for i in range(16)]
        b.add(verts, faces, hot)
        b.add([tuple(V(x * 0.4, y * 0.4, 0.001)) for x, y in points] + [tuple(V(0, 0, 0.001))], faces, core)
        blade = [(0.0, -0.01), (0.05, 0.05), (0.0, 0.26), (-0.05, 0.05)]
        b.add([tuple(V(x, 0, f)) for x, f in blade], [(0, 1, 2, 3)], hot)
        b.add([tuple(V(0, x, f)) for x, f in blade], [(0, 1, 2, 3)], hot)

    obj = Part("Body", body)
    obj.data.materials[0].use_backface_culling = False


# ------------------------------------------------------------------------------------------------ props


def ExplosiveBarrel():
    red, dark, yellow = Material("Paint", (0.85, 0.12, 0.1)), Material("Rim", (0.16, 0.16, 0.18)), \
        Material("Hazard", (1.0, 0.82, 0.1))
    black = Material("HazardDark", (0.1, 0.1, 0.1))

    def body(b):
        TubeUp(b, 0, 0, 0.0, 0.9, 0.29, 0.29, red, sides=16)
        for u in (0.02, 0.3, 0.58, 0.86):
            TubeUp(b, 0, 0, u, u + 0.03, 0.305, 0.305, dark, sides=16)
        # Hazard band: slanted quads around the drum, yellow and black in turn.
        sides, r, u0, u1 = 24, 0.3, 0.4, 0.54
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            s = 2 * math.pi / sides * 0.9
            quad = [V(r * math.cos(a0), u0, r * math.sin(a0)), V(r * math.cos(a1), u0, r * math.sin(a1)),
                    V(r * math.cos(a1 + s), u1, r * math.sin(a1 + s)), V(r * math.cos(a0 + s), u1, r * math.sin(a0 + s))]
            b.add([tuple(v) for v in quad], [(0, 1, 2, 3)], yellow if i % 2 == 0 else black)
        TubeUp(b, 0.14, 0.1, 0.9, 0.93, 0.04, 0.04, dark, sides=8)
        Box(b, (-0.1, 0.9, -0.12), (0.0, 0.905, -0.02), yellow)

    Part("Body", body)


def GasTank():
    yellow, grey, red = Material("Paint", (1.0, 0.78, 0.1)), Material("Valve", (0.55, 0.57, 0.6)), \
        Material("Wheel", (0.9, 0.15, 0.1))
    dark = Material("Label", (0.12, 0.12, 0.14))

    def body(b):
        TubeUp(b, 0, 0, 0.04, 0.62, 0.15, 0.15, yellow, sides=14)
        TubeUp(b, 0, 0, 0.0, 0.04, 0.13, 0.15, dark, sides=14)
        b.ball(0.15, yellow, matrix=Matrix.Translation(V(0, 0.62, 0)) @ Matrix.Scale(1, 4) @
               Matrix.Diagonal((1, 1, 0.55, 1)), subdivisions=2)
        TubeUp(b, 0, 0, 0.3, 0.42, 0.153, 0.153, dark, sides=14)
        TubeUp(b, 0, 0, 0.68, 0.78, 0.03, 0.03, grey, sides=8)
        b.tube(0.0, 0.06, 0.014, 0.014, grey, matrix=Matrix.Translation(V(0, 0.74, 0)) @
               Matrix.Rotation(math.radians(180), 4, "X"), sides=6)
        TubeUp(b, 0, 0, 0.78, 0.8, 0.06, 0.06, red, sides=10)

    Part("Body", body)


def ShootingTarget():
    wood, white, red = Material("Stand", (0.6, 0.4, 0.2)), Material("Board", (0.96, 0.96, 0.94)), \
        Material("Ring", (0.9, 0.15, 0.12))
    dark = Material("Feet", (0.2, 0.2, 0.22))

    def body(b):
        for r in (-0.3, 0.3):
            Box(b, (r - 0.03, 0.0, -0.03), (r + 0.03, 1.2, 0.03), wood)
            Box(b, (r - 0.05, 0.0, -0.25), (r + 0.05, 0.05, 0.25), dark)
        rings = [(0.45, white), (0.36, red), (0.27, white), (0.18, red), (0.09, white), (0.045, red)]
        for k, (radius, mat) in enumerate(rings):
            f0 = 0.035 + 0.004 * k
            Tube(b, 0, 1.25, 0.03, f0, radius, radius, mat, sides=24)

    Part("Body", body)


# ------------------------------------------------------------------------------------------------ bodies

PARTS = {
    # name: (pivot (right, up, forward), part shape)
    "Pelvis": (0.0, 1.0, 0.0), "Torso": (0.0, 1.08, 0.0), "Head": (0.0, 1.55, 0.0),
    "UpperArmL": (-0.22, 1.45, 0.0), "LowerArmL": (-0.25, 1.17, 0.0),
    "UpperArmR": (0.22, 1.45, 0.0), "LowerArmR": (0.25, 1.17, 0.0),
    "UpperLegL": (-0.1, 0.95, 0.0), "LowerLegL": (-0.1, 0.5, 0.0),
    "UpperLegR": (0.1, 0.95, 0.0), "LowerLegR": (0.1, 0.5, 0.0),
}


def Body(agent):
    if agent:
        top, bottom, skin = Material("Suit", (0.23, 0.25, 0.3)), Material("Trousers", (0.18, 0.19, 0.23)), \
            Material("Hands", (0.9, 0.9, 0.92))
        shirt, tie = Material("Shirt", (0.95, 0.95, 0.97)), Material("Tie", (0.1, 0.12, 0.16))
        grey, lens = Material("Camera", (0.55, 0.57, 0.62)), Material("CameraLens", (0.15, 0.45, 1.0))
    else:
        top, bottom, skin = Material("Shirt", (0.31, 0.75, 0.48)), Material("Jeans", (0.22, 0.36, 0.68)), \
            Material("Skin", (0.93, 0.72, 0.56))
        hair, white = Material("Hair", (0.35, 0.2, 0.1)), Material("Eyes", (0.1, 0.1, 0.12))
    shoes = Material("Shoes", (0.12, 0.1, 0.1))

    def at(name):
        return Vector(PARTS[name])

    def place(name, build):
        b = Builder()
        build(b)
        obj = b.to_object(name)
        # Geometry was built in body space: move the origin to the part's pivot.
        pivot = V(*at(name))
        obj.data.transform(Matrix.Translation(-pivot))
        obj.location = pivot
        return obj

    place("Pelvis", lambda b: Box(b, (-0.17, 0.88, -0.11), (0.17, 1.08, 0.11), bottom, bevel=0.03))

    def torso(b):
        Box(b, (-0.2, 1.08, -0.12), (0.2, 1.5, 0.12), top, bevel=0.04)
        if agent:
            Box(b, (-0.05, 1.3, 0.115), (0.05, 1.5, 0.125), shirt)
            Box(b, (-0.018, 1.22, 0.125), (0.018, 1.48, 0.13), tie)
        TubeUp(b, 0, 0, 1.49, 1.56, 0.05, 0.05, skin if not agent else shirt, sides=8)

    place("Torso", torso)

    def head(b):
        if agent:
            Box(b, (-0.12, 1.56, -0.12), (0.12, 1.76, 0.1), grey, bevel=0.02)
            Tube(b, 0, 1.66, 0.1, 0.16, 0.075, 0.065, Material("LensBarrel", (0.08, 0.08, 0.1)), sides=12)
            Tube(b, 0, 1.66, 0.16, 0.165, 0.055, 0.055, lens, sides=12)
            Box(b, (0.04, 1.76, -0.06), (0.1, 1.79, 0.02), Material("RecLight", (1.0, 0.15, 0.1)))
        else:
            Box(b, (-0.11, 1.56, -0.11), (0.11, 1.8, 0.11), skin, bevel=0.03)
            Box(b, (-0.115, 1.74, -0.12), (0.115, 1.83, 0.1), hair, bevel=0.02)
            for r in (-0.045, 0.045):
                Box(b, (r - 0.015, 1.67, 0.11), (r + 0.015, 1.71, 0.115), white)

    place("Head", head)
    for side, sign in (("L", -1), ("R", 1)):
        def upper_arm(b, sign=sign):
            Box(b, (sign * 0.22 - 0.055, 1.16, -0.055), (sign * 0.22 + 0.055, 1.5, 0.055), top, bevel=0.015)

        def lower_arm(b, sign=sign):
            Box(b, (sign * 0.25 - 0.045, 0.9, -0.045), (sign * 0.25 + 0.045, 1.17, 0.045), top, bevel=0.012)
            Box(b, (sign * 0.25 - 0.045, 0.8, -0.045), (sign * 0.25 + 0.045, 0.9, 0.045), skin, bevel=0.012)

        def upper_leg(b, sign=sign):
            Box(b, (sign * 0.1 - 0.075, 0.5, -0.075), (sign * 0.1 + 0.075, 0.96, 0.075), bottom, bevel=0.02)

        def lower_leg(b, sign=sign):
            Box(b, (sign * 0.1 - 0.065, 0.08, -0.065), (sign * 0.1 + 0.065, 0.5, 0.065), bottom, bevel=0.018)
            Box(b, (sign * 0.1 - 0.07, 0.0, -0.08), (sign * 0.1 + 0.07, 0.08, 0.14), shoes, bevel=0.015)

        place(f"UpperArm{side}", upper_arm)
        place(f"LowerArm{side}", lower_arm)
        place(f"UpperLeg{side}", upper_leg)
        place(f"LowerLeg{side}", lower_leg)


# -------------------------------------------------------------------------------------------------- main


def Main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    assets = argv[0] if argv else str(Path(__file__).resolve().parents[2] / "assets")
    only = set(argv[1:])
    jobs = [("weapons", "Pistol", Pistol), ("weapons", "Rifle", Rifle), ("weapons", "Shotgun", Shotgun),
            ("weapons", "Sniper", Sniper), ("weapons", "Launcher", Launcher), ("weapons", "Knife", Knife),
            ("weapons", "Grenade", Grenade), ("weapons", "Casing", Casing), ("weapons", "Shell", Shell),
            ("weapons", "Rocket", Rocket), ("weapons", "MuzzleFlash", MuzzleFlash),
            ("props", "ExplosiveBarrel", ExplosiveBarrel), ("props", "GasTank", GasTank),
            ("props", "ShootingTarget", ShootingTarget),
            ("bodies", "Human", lambda: Body(False)), ("bodies", "Agent", lambda: Body(True))]
    for folder, name, build in jobs:
        if only and name not in only:
            continue
        Reset()
        build()
        Save(assets, folder, name)


Main()

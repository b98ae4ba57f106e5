"""The "Warehouse" map's models: the hall, pallet racks, containers, goods, forklifts, the loading dock and
trailer, fences, barriers, lamps and floor markings, as small flat-coloured .glb files.

    blender -b --factory-startup --python tools/blender/gen_warehouse.py -- [assets folder]

Sizes and places come from warehouse_layout.py, which the scene generator (tools/gen_battle_map.py) reads
too for the colliders and navigation shapes. Props are built about their footprint centre on the ground;
the hall, dock and markings in map coordinates (their objects sit at the origin).
"""
import math
import random
import sys
from pathlib import Path

from mathutils import Matrix

sys.path.insert(0, str(Path(__file__).resolve().parent))
import warehouse_layout as L  # noqa: E402
from common import V, Builder, ExportGlb, Material, Reset  # noqa: E402

ALONG_UP = Matrix.Rotation(math.radians(-90), 4, "X")  # a tube's local y turned to point up


def Mats():
    """The map's palette: bright, flat, a little warm."""
    m = Material
    return dict(
        cladding=m("Cladding", (0.80, 0.83, 0.87)), base=m("WallBase", (0.12, 0.52, 0.58)),
        trim=m("Trim", (1.0, 0.55, 0.1)), steel=m("Steel", (0.24, 0.27, 0.33)), shutter=m("Shutter", (0.6, 0.63, 0.68)),
        rack=m("RackUpright", (0.18, 0.4, 0.85)), beam=m("RackBeam", (1.0, 0.5, 0.1)),
        cardboard=m("Cardboard", (0.85, 0.66, 0.38)), cardboard2=m("CardboardDark", (0.72, 0.52, 0.28)),
        wood=m("PalletWood", (0.62, 0.42, 0.22)), crate=m("Crate", (0.76, 0.52, 0.26)),
        crateFrame=m("CrateFrame", (0.5, 0.32, 0.14)), film=m("Film", (0.78, 0.9, 0.95)),
        red=m("Red", (0.85, 0.16, 0.12)), blue=m("Blue", (0.16, 0.42, 0.82)), green=m("Green", (0.22, 0.6, 0.32)),
        yellow=m("Yellow", (1.0, 0.78, 0.1)), orange=m("Orange", (0.95, 0.45, 0.1)),
        dark=m("Dark", (0.1, 0.1, 0.12)), grey=m("Grey", (0.55, 0.57, 0.6)), concrete=m("Concrete", (0.72, 0.71, 0.68)),
        rubber=m("Rubber", (0.08, 0.08, 0.09)), white=m("White", (0.94, 0.95, 0.96)),
        fence=m("Fence", (0.3, 0.55, 0.42)), lamp=m("LampGlow", (1.0, 0.86, 0.55), unlit=True),
        line=m("LineYellow", (1.0, 0.82, 0.15)), lineWhite=m("LineWhite", (0.95, 0.95, 0.92)),
    )


def Box(b, lo, hi, mat, matrix=Matrix()):
    """An axis-aligned box between two corners given in game terms."""
    c0, c1 = V(*lo), V(*hi)
    b.box(tuple(min(a, c) for a, c in zip(c0, c1)), tuple(max(a, c) for a, c in zip(c0, c1)), mat, matrix=matrix)


def BoxAt(b, centre, size, mat, matrix=Matrix()):
    cx, cy, cz = centre
    sx, sy, sz = size
    Box(b, (cx - sx / 2, cy - sy / 2, cz - sz / 2), (cx + sx / 2, cy + sy / 2, cz + sz / 2), mat, matrix)


def TubeUp(b, x, z, y0, y1, r0, r1, mat, sides=8):
    b.tube(y0, y1, r0, r1, mat, matrix=Matrix.Translation(V(x, 0, z)) @ ALONG_UP, sides=sides)


def Wheel(b, x, y, z, radius, width, mat):
    """A wheel turning about x."""
    m = Matrix.Translation(V(x, y, z)) @ Matrix.Rotation(math.radians(90), 4, "Z")
    b.tube(-width / 2, width / 2, radius, radius, mat, matrix=m, sides=10)


def Yawed(yaw):
    """Game yaw (positive turns +z toward +x) as a Blender matrix."""
    return Matrix.Rotation(math.radians(-yaw), 4, "Z")


def Part(name, build):
    b = Builder()
    build(b)
    return b.to_object(name)


def Save(assets, name):
    ExportGlb(Path(assets) / "models" / "maps" / "warehouse" / f"{name}.glb")


# ------------------------------------------------------------------------------------------------ hall


def Hall(M):
    def walls(b):
        for name, (cx, cy, cz), (sx, sy, sz) in L.HallWalls():
            BoxAt(b, (cx, cy, cz), (sx, sy, sz), M["cladding"])
            lo, hi = cy - sy / 2, cy + sy / 2
            grow = (0.06 if sx > sz else 0.0, 0.0, 0.06 if sz > sx else 0.0)
            if lo < 0.01:  # a band of darker panels along the foot of the wall
                BoxAt(b, (cx, 0.55, cz), (sx + grow[0], 1.1, sz + grow[2]), M["base"])
            if hi > L.WALL_HEIGHT - 0.01:  # and an orange trim along the top
                BoxAt(b, (cx, L.WALL_HEIGHT - 0.2, cz), (sx + grow[0], 0.4, sz + grow[2]), M["trim"])
            if "Lintel" in name:  # the rolled-up shutter's drum above the opening
                BoxAt(b, (cx, L.DOOR_HEIGHT + 0.35, cz), (sx + grow[0] * 6, 0.7, sz + grow[2] * 6), M["shutter"])
        # Vertical ribs on the long walls every 4 m, outside and in.
        for x in range(-20, 21, 4):
            for z in (L.HALL_Z[1], L.HALL_Z[0]):
                if z == L.HALL_Z[0] and any(a - 0.3 < x < b2 + 0.3 for a, b2 in L.SOUTH_DOORS):
                    continue
                BoxAt(b, (x, L.WALL_HEIGHT / 2, z), (0.3, L.WALL_HEIGHT, L.WALL_THICKNESS + 0.16), M["steel"])
        # Closed shutters behind the dock.
        t = L.WALL_THICKNESS
        for x0, x1 in ((5.6, 8.2), (9.8, 12.4)):
            Box(b, (x0, L.DOCK_HEIGHT, L.HALL_Z[0] - t / 2 - 0.05), (x1, L.DOCK_HEIGHT + 3.2, L.HALL_Z[0] - t / 2),
                M["shutter"])
            for k in range(8):
                y = L.DOCK_HEIGHT + 0.2 + 0.4 * k
                Box(b, (x0, y, L.HALL_Z[0] - t / 2 - 0.08), (x1, y + 0.05, L.HALL_Z[0] - t / 2 - 0.05), M["steel"])
        # A sign band over the main door.
        Box(b, (-5.0, 6.0, L.HALL_Z[0] - t / 2 - 0.1), (5.0, 7.2, L.HALL_Z[0] - t / 2), M["blue"])
        Box(b, (-4.6, 6.3, L.HALL_Z[0] - t / 2 - 0.14), (4.6, 6.9, L.HALL_Z[0] - t / 2 - 0.1), M["white"])

    def trusses(b):
        (x0, x1), (z0, z1) = L.HALL_X, L.HALL_Z
        for z in L.TRUSS_Z:
            BoxAt(b, (0, L.TRUSS_HEIGHT + 0.3, z), (x1 - x0, 0.22, 0.22), M["steel"])
            BoxAt(b, (0, L.TRUSS_HEIGHT - 0.3, z), (x1 - x0, 0.18, 0.18), M["steel"])
            for x in range(int(x0) + 2, int(x1) - 1, 2):
                BoxAt(b, (x, L.TRUSS_HEIGHT, z), (0.1, 0.6, 0.1), M["steel"])
        for x in (-11.0, 0.0, 11.0):
            BoxAt(b, (x, L.TRUSS_HEIGHT + 0.5, (z0 + z1) / 2), (0.16, 0.16, z1 - z0), M["steel"])

    def lamps(b):
        for x, z in L.HALL_LAMPS:
            top = L.TRUSS_HEIGHT - 0.4
            BoxAt(b, (x, (top + L.HALL_LAMP_HEIGHT) / 2 + 0.2, z), (0.04, top - L.HALL_LAMP_HEIGHT, 0.04), M["dark"])
            TubeUp(b, x, z, L.HALL_LAMP_HEIGHT, L.HALL_LAMP_HEIGHT + 0.3, 0.55, 0.15, M["green"], sides=10)
            TubeUp(b, x, z, L.HALL_LAMP_HEIGHT - 0.05, L.HALL_LAMP_HEIGHT, 0.42, 0.42, M["lamp"], sides=10)

    Part("Walls", walls)
    Part("Trusses", trusses)
    Part("Lamps", lamps)


# ------------------------------------------------------------------------------------------------ props


def Rack(M):
    sx, sy, sz = L.RACK_SIZE
    rng = random.Random(7)

    def build(b):
        zs = [-sz / 2 + 0.05 + k * (sz - 0.1) / 3 for k in range(4)]
        for x in (-sx / 2 + 0.05, sx / 2 - 0.05):
            for z in zs:
                BoxAt(b, (x, sy / 2, z), (0.1, sy, 0.1), M["rack"])
        levels = [0.15, 1.75, 3.35, sy - 0.1]
        for y in levels:
            for x in (-sx / 2 + 0.05, sx / 2 - 0.05):
                BoxAt(b, (x, y, 0), (0.12, 0.14, sz), M["beam"])
        for y in levels[:-1]:
            for k in range(3):
                bay0, bay1 = zs[k] + 0.1, zs[k + 1] - 0.1
                for j in range(2):
                    if rng.random() < 0.2:
                        continue
                    z0 = bay0 + j * (bay1 - bay0) / 2 + 0.05
                    z1 = z0 + (bay1 - bay0) / 2 - 0.1
                    Box(b, (-sx / 2 + 0.15, y + 0.07, z0), (sx / 2 - 0.15, y + 0.2, z1), M["wood"])
                    h = 0.7 + 0.6 * rng.random()
                    mat = M["cardboard"] if rng.random() < 0.6 else (M["film"] if rng.random() < 0.5 else M["cardboard2"])
                    Box(b, (-sx / 2 + 0.2, y + 0.2, z0 + 0.05), (sx / 2 - 0.2, y + 0.2 + h, z1 - 0.05), mat)

    Part("Rack", build)


def Container(M):
    w, h, length = L.CONTAINER_SIZE
    for colour in ("Red", "Blue", "Green", "Yellow", "Orange"):
        mat = M[colour.lower()]

        def build(b, mat=mat):
            BoxAt(b, (0, h / 2, 0), (w - 0.08, h - 0.1, length - 0.08), mat)
            # Corrugated sides and a frame of darker steel.
            for k in range(15):
                z = -length / 2 + 0.4 + k * (length - 0.8) / 14
                BoxAt(b, (0, h / 2, z), (w, h - 0.3, 0.14), mat)
            for x in (-w / 2 + 0.06, w / 2 - 0.06):
                for z in (-length / 2 + 0.06, length / 2 - 0.06):
                    BoxAt(b, (x, h / 2, z), (0.14, h, 0.14), M["steel"])
            for y in (0.06, h - 0.06):
                for x in (-w / 2 + 0.06, w / 2 - 0.06):
                    BoxAt(b, (x, y, 0), (0.14, 0.12, length), M["steel"])
            # Door bars at the +z end.
            for x in (-0.7, -0.25, 0.25, 0.7):
                BoxAt(b, (x, h / 2, length / 2 - 0.02), (0.06, h - 0.4, 0.06), M["grey"])

        Part(f"Container{colour}", build)


def Goods(M):
    def crate(b, x, y, z, s):
        BoxAt(b, (x, y + s / 2, z), (s - 0.04, s - 0.04, s - 0.04), M["crate"])
        for dy in (0.03, s - 0.03):
            BoxAt(b, (x, y + dy, z), (s, 0.08, s), M["crateFrame"])
        for dx in (-s / 2 + 0.04, s / 2 - 0.04):
            for dz in (-s / 2 + 0.04, s / 2 - 0.04):
                BoxAt(b, (x + dx, y + s / 2, z + dz), (0.09, s, 0.09), M["crateFrame"])

    def pallet(b, x, y, z, size=1.2):
        for dz in (-0.5, 0.0, 0.5):
            BoxAt(b, (x, y + 0.05, z + dz * size / 1.2), (size, 0.1, 0.14), M["wood"])
        for dx in range(5):
            BoxAt(b, (x - size / 2 + 0.1 + dx * (size - 0.2) / 4, y + 0.13, z), (0.14, 0.05, size), M["wood"])

    def stack(b):
        for x in (-0.6, 0.6):
            for z in (-0.6, 0.6):
                crate(b, x, 0, z, 1.2)
                crate(b, x, 1.2, z, 1.2)

    def tower(b):
        for k in range(3):
            crate(b, 0, 1.2 * k, 0, 1.2)

    def load(b):
        pallet(b, 0, 0, 0)
        BoxAt(b, (0, 0.15 + 0.575, 0), (1.14, 1.15, 1.14), M["film"])
        BoxAt(b, (0, 0.15 + 0.575, 0), (1.08, 1.1, 1.16), M["cardboard"])
        BoxAt(b, (0, 0.15 + 0.575, 0), (1.16, 1.1, 1.08), M["cardboard2"])

    Part("CrateStack", stack)
    Part("CrateTower", tower)
    Part("PalletStack", load)


def Forklift(M):
    w, h, length = L.FORKLIFT_SIZE

    def build(b):
        z0 = -length / 2
        # Body and counterweight at the back, the mast and forks at the front (+z).
        Box(b, (-w / 2 + 0.05, 0.3, z0 + 0.1), (w / 2 - 0.05, 1.2, z0 + 2.2), M["yellow"])
        Box(b, (-w / 2, 0.3, z0), (w / 2, 1.3, z0 + 0.5), M["dark"])
        Box(b, (-0.35, 1.2, z0 + 0.7), (0.35, 1.55, z0 + 1.2), M["dark"])  # seat
        for x in (-w / 2 + 0.08, w / 2 - 0.08):
            for z in (z0 + 0.6, z0 + 1.9):
                Box(b, (x - 0.04, 1.2, z - 0.04), (x + 0.04, h - 0.1, z + 0.04), M["dark"])
        Box(b, (-w / 2 + 0.02, h - 0.1, z0 + 0.5), (w / 2 - 0.02, h, z0 + 2.0), M["yellow"])
        for x in (-0.45, 0.45):
            Box(b, (x - 0.06, 0.1, z0 + 2.25), (x + 0.06, h - 0.2, z0 + 2.37), M["steel"])
        Box(b, (-0.5, 0.25, z0 + 2.37), (0.5, 0.9, z0 + 2.45), M["steel"])
        for x in (-0.3, 0.3):
            Box(b, (x - 0.06, 0.08, z0 + 2.45), (x + 0.06, 0.14, length / 2), M["grey"])
        for x in (-w / 2 + 0.1, w / 2 - 0.1):
            Wheel(b, x, 0.3, z0 + 0.45, 0.3, 0.22, M["rubber"])
            Wheel(b, x, 0.32, z0 + 1.9, 0.32, 0.26, M["rubber"])
        Box(b, (-0.1, h, z0 + 0.7), (0.1, h + 0.1, z0 + 0.9), M["orange"])  # beacon

    Part("Forklift", build)


def Dock(M):
    (x0, x1), (z0, z1), top = L.DOCK_X, L.DOCK_Z, L.DOCK_HEIGHT

    def build(b):
        Box(b, (x0, 0, z0), (x1, top, z1), M["concrete"])
        for k in range(int((x1 - x0) / 0.5)):  # hazard stripes along the front edge
            xa = x0 + 0.5 * k
            Box(b, (xa, top - 0.15, z0 - 0.02), (xa + 0.5, top, z0), M["yellow"] if k % 2 == 0 else M["dark"])
        for x in (L.TRAILER_CENTRE[0] - 1.0, L.TRAILER_CENTRE[0] + 1.0):
            Box(b, (x - 0.2, 0.4, z0 - 0.18), (x + 0.2, 1.0, z0), M["rubber"])
        for name, (cx, cy, cz), (sx, sy, sz), pitch in L.Ramps():
            m = Matrix.Translation(V(cx, cy, cz)) @ Matrix.Rotation(math.radians(pitch), 4, "X")
            BoxAt(b, (0, 0, 0), (sx, sy, sz), M["concrete"], matrix=m)
            for side in (-1, 1):
                BoxAt(b, (side * (sx / 2 - 0.1), sy / 2 + 0.005, 0), (0.2, 0.01, sz), M["yellow"], matrix=m)

    Part("Dock", build)


def Trailer(M):
    w, h, length = L.TRAILER_SIZE

    def build(b):
        Box(b, (-w / 2, L.DOCK_HEIGHT, -length / 2), (w / 2, h, length / 2), M["white"])
        Box(b, (-w / 2 - 0.02, 2.1, -length / 2), (w / 2 + 0.02, 2.5, length / 2), M["base"])
        Box(b, (-w / 2 - 0.03, 2.5, -length / 2), (w / 2 + 0.03, 2.6, length / 2), M["trim"])
        Box(b, (-w / 2 + 0.2, 0.8, -length / 2 + 0.2), (w / 2 - 0.2, L.DOCK_HEIGHT, length / 2 - 0.2), M["steel"])
        for z in (-length / 2 + 0.8, -length / 2 + 2.0):
            for x in (-w / 2 + 0.25, w / 2 - 0.25):
                Wheel(b, x, 0.5, z, 0.5, 0.4, M["rubber"])
        for x in (-0.8, 0.8):  # the landing legs under its front
            Box(b, (x - 0.08, 0, length / 2 - 1.6), (x + 0.08, 0.9, length / 2 - 1.44), M["grey"])
        Box(b, (-w / 2, L.DOCK_HEIGHT, -length / 2 - 0.03), (w / 2, h, -length / 2), M["grey"])

    Part("Trailer", build)


def Fence(M):
    span = 2 * L.HALF

    def build(b):
        for k in range(int(span / L.FENCE_SEGMENT) + 1):
            x = -span / 2 + k * L.FENCE_SEGMENT
            BoxAt(b, (x, L.FENCE_HEIGHT / 2, 0), (0.14, L.FENCE_HEIGHT, 0.14), M["grey"])
        for y in (0.3, L.FENCE_HEIGHT - 0.1):
            BoxAt(b, (0, y, 0), (span, 0.08, 0.08), M["grey"])
        n = int(span / 0.3)
        for k in range(n):
            x = -span / 2 + 0.15 + k * 0.3
            BoxAt(b, (x, L.FENCE_HEIGHT / 2 + 0.05, 0), (0.06, L.FENCE_HEIGHT - 0.3, 0.03), M["fence"])

    Part("FenceSide", build)


def Barrier(M):
    sx, sy, sz = L.BARRIER_SIZE

    def build(b):
        hw, top = sz / 2, sz / 2 * 0.35
        profile = [(-hw, 0.0), (hw, 0.0), (hw * 0.8, sy * 0.25), (top, sy), (-top, sy), (-hw * 0.8, sy * 0.25)]
        verts = [tuple(V(x, y, z)) for x in (-sx / 2, sx / 2) for z, y in profile]
        n = len(profile)
        faces = [tuple(range(n)), tuple(reversed(range(n, 2 * n)))]
        faces += [(i, n + i, n + (i + 1) % n, (i + 1) % n) for i in range(n)]
        b.add(verts, faces, M["concrete"])
        for k in range(4):
            x = -sx / 2 + 0.25 + k * 0.5
            Box(b, (x - 0.12, sy * 0.45, -top - 0.09), (x + 0.12, sy * 0.7, top + 0.09),
                M["red"] if k % 2 == 0 else M["white"])

    Part("Barrier", build)


def LampPost(M):
    def build(b):
        TubeUp(b, 0, 0, 0, 0.4, 0.3, 0.25, M["concrete"], sides=8)
        TubeUp(b, 0, 0, 0.4, L.LAMP_POST_HEIGHT, L.LAMP_POST_RADIUS, 0.1, M["steel"], sides=8)
        Box(b, (-0.06, L.LAMP_POST_HEIGHT - 0.1, -0.06), (0.06, L.LAMP_POST_HEIGHT, 1.3), M["steel"])
        Box(b, (-0.3, L.LAMP_POST_HEIGHT - 0.25, 0.9), (0.3, L.LAMP_POST_HEIGHT, 1.7), M["dark"])
        Box(b, (-0.25, L.LAMP_POST_HEIGHT - 0.3, 0.95), (0.25, L.LAMP_POST_HEIGHT - 0.25, 1.65), M["lamp"])

    Part("LampPost", build)


def Markings(M):
    """Painted lines: parking bays in the yard, walkway edges in the hall (a hair above the floor)."""
    y = 0.03

    def line(b, x0, z0, x1, z1, mat, width=0.15):
        dx, dz = x1 - x0, z1 - z0
        n = math.hypot(dx, dz)
        ox, oz = -dz / n * width / 2, dx / n * width / 2
        quad = [V(x0 + ox, y, z0 + oz), V(x1 + ox, y, z1 + oz), V(x1 - ox, y, z1 - oz), V(x0 - ox, y, z0 - oz)]
        b.add([tuple(v) for v in quad], [(0, 3, 2, 1)], mat)

    def build(b):
        for x in range(-16, 1, 4):  # parking bays in the yard's south
            line(b, x, -29.0, x, -23.0, M["lineWhite"])
        line(b, -16, -23.0, 0, -23.0, M["lineWhite"])
        for x in (-3.0, 3.0):  # the lane into the main door
            line(b, x, -20.0, x, 3.5, M["line"], 0.2)
        for x in (-13.0, 13.0):  # walkways along the hall's centre floor
            line(b, x, 5.0, x, 27.0, M["line"], 0.2)
        line(b, -13.0, 14.3, 13.0, 14.3, M["line"], 0.2)
        line(b, -13.0, 17.7, 13.0, 17.7, M["line"], 0.2)
        for x in (L.DOCK_X[0] - 0.4, L.DOCK_X[1] + 0.4):  # the trailer bay
            line(b, x, -12.0, x, 0.4, M["line"], 0.2)

    Part("Markings", build)


def Main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    assets = argv[0] if argv else str(Path(__file__).resolve().parents[2] / "assets")
    jobs = [("Hall", Hall), ("Rack", Rack), ("Container", Container), ("Goods", Goods), ("Forklift", Forklift),
            ("Dock", Dock), ("Trailer", Trailer), ("Fence", Fence), ("Barrier", Barrier), ("LampPost", LampPost),
            ("Markings", Markings)]
    for name, build in jobs:
        Reset()
        build(Mats())
        Save(assets, name)


Main()

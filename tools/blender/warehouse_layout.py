"""Where everything of the "Warehouse" map stands and how big it is, in game terms (x right, y up, z forward,
metres, yaw in degrees). Read by the model generator (tools/blender/gen_warehouse.py, inside Blender) and by
the scene generator (tools/gen_battle_map.py, plain Python), so the drawn props and their colliders and
navigation shapes always agree. No Blender imports here.

The map is a 60 x 60 m fenced lot: the hall fills the north half, the yard with its containers, the loading
dock and the parked trailer the south half. The player starts in the yard's south, facing the hall.
"""
import math

HALF = 30.0  # the fence runs round x, z = -30..30
FENCE_HEIGHT = 2.6
FENCE_SEGMENT = 6.0

# The hall: walls between these lines, open to the sky above the roof trusses.
HALL_X = (-22.0, 22.0)
HALL_Z = (4.0, 28.0)
WALL_HEIGHT = 8.0
WALL_THICKNESS = 0.4
TRUSS_HEIGHT = 7.6
# Openings as (from, to) along each wall: south ones along x, side ones along z.
SOUTH_DOORS = [(-19.6, -15.8), (-3.0, 3.0), (15.8, 19.6)]
SIDE_DOORS = [(14.0, 18.0)]
DOOR_HEIGHT = 5.0  # the lintel above each opening is drawn, out of reach

# Pallet racks: 1.6 m deep (x), 7.5 m long (z), 5 m tall; a cross aisle at z 14.5..17.5 meets the side doors.
RACK_SIZE = (1.6, 5.0, 7.5)
RACKS = [(x, z) for x in (-21.0, -14.5, 14.5, 21.0) for z in (10.75, 21.25)]

# Shipping containers: node (colour) of Container.glb, centre on the ground or on another, yaw.
CONTAINER_SIZE = (2.44, 2.6, 6.1)
CONTAINERS = [
    ("ContainerRed", (-25.5, 0.0, -5.0), 0.0),
    ("ContainerBlue", (-22.5, 0.0, -5.0), 0.0),
    ("ContainerYellow", (-24.0, 2.6, -5.0), 90.0),
    ("ContainerGreen", (-23.0, 0.0, -19.5), 90.0),
    ("ContainerRed", (-23.0, 2.6, -19.5), 90.0),
    ("ContainerOrange", (-6.0, 0.0, -14.0), 70.0),
    ("ContainerBlue", (21.0, 0.0, -20.0), 0.0),
    ("ContainerGreen", (24.0, 0.0, -20.0), 0.0),
    ("ContainerYellow", (13.0, 0.0, -25.5), 90.0),
]

# Crate stacks and wrapped pallets: node of Goods.glb, footprint centre, yaw.
GOODS_SIZE = {
    "CrateStack": (2.4, 2.4, 2.4),  # two rows of crates, two high
    "CrateTower": (1.2, 3.6, 1.2),  # three crates on top of each other
    "PalletStack": (1.2, 1.3, 1.2),  # a wrapped load on a pallet
}
GOODS = [
    ("CrateStack", (-8.0, 10.0), 10.0),
    ("CrateTower", (-5.5, 11.5), 0.0),
    ("CrateStack", (7.0, 22.0), -5.0),
    ("PalletStack", (4.5, 21.0), 15.0),
    ("PalletStack", (3.0, 9.0), 0.0),
    ("PalletStack", (4.4, 8.6), 5.0),
    ("CrateStack", (-6.0, 23.5), 30.0),
    ("CrateTower", (10.5, 12.0), 0.0),
    ("PalletStack", (-10.0, 18.0), -10.0),
    ("CrateStack", (-12.5, -0.5), 0.0),
    ("PalletStack", (-9.5, 1.2), 0.0),
    ("CrateTower", (17.0, -10.0), 20.0),
    ("PalletStack", (0.0, -6.0), 45.0),
    ("CrateStack", (-15.0, -24.0), 0.0),
    ("PalletStack", (26.5, 12.0), 0.0),
    ("PalletStack", (-26.5, 10.0), 0.0),
]

# Forklifts: centre of the footprint (forks toward +z before the yaw), yaw.
FORKLIFT_SIZE = (1.3, 2.3, 3.2)
FORKLIFTS = [((5.0, 14.5), -30.0), ((-12.0, -10.0), 120.0)]

# The loading dock against the hall's south wall, east of the main door: a raised platform, a ramp down at
# each end of its front, and a trailer backed up between the ramps.
DOCK_X = (5.0, 13.0)
DOCK_Z = (0.6, HALL_Z[0] - WALL_THICKNESS / 2)
DOCK_HEIGHT = 1.2
RAMP_WIDTH = 2.5
RAMP_LENGTH = 5.0  # along the ground
RAMP_THICKNESS = 0.3
TRAILER_SIZE = (2.6, 3.8, 7.5)  # box on wheels, its floor level with the dock
TRAILER_CENTRE = (9.0, -3.2)

# Concrete barriers in the yard: centre, yaw.
BARRIER_SIZE = (2.0, 0.9, 0.6)
BARRIERS = [((4.0, -17.0), 0.0), ((-14.0, -16.0), 80.0), ((14.0, -14.0), -20.0), ((24.0, 5.0), 90.0),
            ((-2.0, -1.5), 0.0)]

# Yard lamp posts (a pole with a warm lamp head) and the lamps hanging under the hall trusses.
LAMP_POST_HEIGHT = 7.0
LAMP_POST_RADIUS = 0.16
LAMP_POSTS = [(-27.5, -27.5), (27.5, -27.5), (-27.5, 1.0), (27.5, 1.0), (0.0, -27.5), (-27.5, 27.5),
              (27.5, 27.5)]
HALL_LAMP_HEIGHT = 6.6
HALL_LAMPS = [(x, z) for x in (-17.75, -7.0, 0.0, 7.0, 17.75) for z in (9.0, 16.0, 23.0)]
TRUSS_Z = [8.0, 12.5, 16.0, 19.5, 24.0]

# Explosive props placed through PropPlacement: template kind, position.
BARRELS = [(7.0, -6.5), (7.8, -7.2), (-20.5, -9.5), (-3.0, 20.5), (19.0, 26.5), (-18.0, -25.0)]
GAS_TANKS = [(6.4, -7.4), (-19.8, -10.2), (-12.8, 16.0), (12.5, 2.5)]

# Points of play (all on the ground but the one on the dock).
PLAYER_START = (0.0, 0.0, -24.0)
MONSTER_POINTS = [(-17.75, 0, 26.5), (17.75, 0, 26.5), (0.0, 0, 26.0), (-26.0, 0, 22.0), (26.0, 0, 22.0),
                  (-26.0, 0, -25.0), (25.5, 0, -25.5), (-14.0, 0, -4.0), (26.0, 0, -6.0), (-8.0, 0, 16.0)]
ALLY_POINTS = [(-3.5, 0, -25.0), (3.5, 0, -25.0), (-2.0, 0, -21.0), (2.0, 0, -21.0)]
PATROLS = {
    "YardPatrol": [(-14.0, 0, -20.0), (-2.0, 0, -10.0), (16.0, 0, -6.0), (18.0, 0, -26.0), (-8.0, 0, -27.0)],
    "HallPatrol": [(0.0, 0, 7.0), (-17.75, 0, 9.0), (-17.75, 0, 24.0), (0.0, 0, 26.0), (17.75, 0, 24.0),
                   (17.75, 0, 9.0)],
}
WEAPON_POINTS = [(-6.0, 0, -8.0), (10.0, DOCK_HEIGHT, 2.0), (0.0, 0, 16.0), (-17.75, 0, 16.0),
                 (17.75, 0, 16.0), (20.0, 0, -12.0)]


def Rotate(x, z, yaw):
    """(x, z) turned by `yaw` degrees (positive turns +z toward +x)."""
    a = math.radians(yaw)
    return x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a)


def HallWalls():
    """The hall's solid wall pieces as (name, centre, size): full height between openings, lintels above."""
    (x0, x1), (z0, z1), t, h = HALL_X, HALL_Z, WALL_THICKNESS, WALL_HEIGHT
    pieces = []

    def run(prefix, along, fixed, start, end, doors):
        edges = [start] + [v for d in doors for v in d] + [end]
        for k in range(0, len(edges), 2):
            a, b = edges[k], edges[k + 1]
            if b - a > 0.01:
                pieces.append((f"{prefix}{k // 2 + 1}", along(fixed, (a + b) / 2, 0.0, h / 2), along.size(b - a, h)))
        for k, (a, b) in enumerate(doors):
            hl = h - DOOR_HEIGHT
            pieces.append((f"{prefix}Lintel{k + 1}", along(fixed, (a + b) / 2, 0.0, DOOR_HEIGHT + hl / 2),
                           along.size(b - a, hl)))

    class AlongX:
        def __call__(self, fixed, mid, _, y):
            return (mid, y, fixed)

        def size(self, length, height):
            return (length, height, t)

    class AlongZ:
        def __call__(self, fixed, mid, _, y):
            return (fixed, y, mid)

        def size(self, length, height):
            return (t, height, length)

    run("WallNorth", AlongX(), z1, x0 - t / 2, x1 + t / 2, [])
    run("WallSouth", AlongX(), z0, x0 - t / 2, x1 + t / 2, SOUTH_DOORS)
    run("WallWest", AlongZ(), x0, z0 + t / 2, z1 - t / 2, SIDE_DOORS)
    run("WallEast", AlongZ(), x1, z0 + t / 2, z1 - t / 2, SIDE_DOORS)
    return pieces


def Ramps():
    """The dock's two ramps as (name, centre, size, pitch): boxes tilted so their top runs from the ground at
    the front up to the platform's edge."""
    rise, run = DOCK_HEIGHT, RAMP_LENGTH
    pitch = -math.degrees(math.atan2(rise, run))  # negative pitch lifts +z
    length = math.hypot(rise, run)
    th = math.radians(-pitch)
    normal = (0.0, math.cos(th), -math.sin(th))
    top_mid_z = DOCK_Z[0] - run / 2
    ramps = []
    for name, x in (("RampWest", DOCK_X[0] + RAMP_WIDTH / 2), ("RampEast", DOCK_X[1] - RAMP_WIDTH / 2)):
        centre = (x, rise / 2 - normal[1] * RAMP_THICKNESS / 2, top_mid_z - normal[2] * RAMP_THICKNESS / 2)
        ramps.append((name, centre, (RAMP_WIDTH, RAMP_THICKNESS, length), pitch))
    return ramps

#!/usr/bin/env python3
"""Writes the small skinned glTF models the skinning tests and benchmark read.

  engine/skinning/tests/data/Bender.gltf   a bar of two bones, "Root" and "Arm" (one metre up), under an
                                           "Armature" node; the bar's top half follows "Arm". Animations:
                                           "Bend" (Arm turns 90 degrees about z over 1 s, linear), "Lift"
                                           (Root steps up 1 m at 0.5 s), "Wave" (Arm 0 -> 90 degrees, cubic
                                           spline with flat tangents).
  engine/skinning/tests/data/Chain.gltf    a chain of 36 bones bending in a 1 s loop, a tube skinned to it
                                           (the benchmark's crowd character).

Run from the repository root: python3 tools/make_skinned_models.py
"""
import base64
import json
import math
import struct

OUT = "engine/skinning/tests/data/"


class Buffer:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, rows, gltf_type, component, target=None, minmax=False):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        for row in rows:
            self.data += struct.pack(fmt, *row)
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset}
        if target:
            view["target"] = target
        self.views.append(view)
        accessor = {"bufferView": len(self.views) - 1, "componentType": component, "count": len(rows),
                    "type": gltf_type}
        if minmax:
            accessor["min"] = [min(r[i] for r in rows) for i in range(len(rows[0]))]
            accessor["max"] = [max(r[i] for r in rows) for i in range(len(rows[0]))]
        self.accessors.append(accessor)
        return len(self.accessors) - 1


FLOAT, USHORT, UBYTE = 5126, 5123, 5121


def quat_z(degrees):
    half = math.radians(degrees) / 2
    return (0.0, 0.0, math.sin(half), math.cos(half))


def tube(buf, rings, segments, height, radius, joint_of_ring):
    """A tube along +y: `rings` rings of `segments` vertices, each ring fully weighted to one joint."""
    positions, joints, weights, indices = [], [], [], []
    for r in range(rings):
        y = height * r / (rings - 1)
        for s in range(segments):
            a = 2 * math.pi * s / segments
            positions.append((radius * math.cos(a), y, radius * math.sin(a)))
            joints.append((joint_of_ring(r), 0, 0, 0))
            weights.append((1.0, 0.0, 0.0, 0.0))
    for r in range(rings - 1):
        for s in range(segments):
            a, b = r * segments + s, r * segments + (s + 1) % segments
            c, d = a + segments, b + segments
            indices += [(a, c, b), (b, c, d)]
    return {
        "POSITION": buf.add("<3f", positions, "VEC3", FLOAT, 34962, minmax=True),
        "JOINTS_0": buf.add("<4H", joints, "VEC4", USHORT, 34962),
        "WEIGHTS_0": buf.add("<4f", weights, "VEC4", FLOAT, 34962),
    }, buf.add("<3H", indices, "SCALAR", USHORT, 34963)


def write(name, gltf, buf):
    gltf["asset"] = {"version": "2.0", "generator": "tools/make_skinned_models.py"}
    gltf["buffers"] = [{"byteLength": len(buf.data),
                        "uri": "data:application/octet-stream;base64," + base64.b64encode(buf.data).decode()}]
    gltf["bufferViews"] = buf.views
    # Index accessors were written as triangles of three; glTF wants scalars.
    for a in buf.accessors:
        if a["type"] == "SCALAR" and a["componentType"] == USHORT:
            a["count"] *= 3
    gltf["accessors"] = buf.accessors
    with open(OUT + name, "w") as f:
        json.dump(gltf, f, indent=1)
        f.write("\n")


def bender():
    buf = Buffer()
    attributes, indices = tube(buf, 5, 8, 2.0, 0.25, lambda r: 0 if r < 2 else 1)
    ibm = buf.add("<16f", [
        (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1),
    ], "MAT4", FLOAT)
    t2 = buf.add("<f", [(0.0,), (1.0,)], "SCALAR", FLOAT)
    bend = buf.add("<4f", [quat_z(0), quat_z(90)], "VEC4", FLOAT)
    t_lift = buf.add("<f", [(0.0,), (0.5,)], "SCALAR", FLOAT)
    lift = buf.add("<3f", [(0, 0, 0), (0, 1, 0)], "VEC3", FLOAT)
    flat = (0.0, 0.0, 0.0, 0.0)
    wave = buf.add("<4f", [flat, quat_z(0), flat, flat, quat_z(90), flat], "VEC4", FLOAT)
    gltf = {
        "scene": 0,
        "scenes": [{"nodes": [0, 3]}],
        "nodes": [
            {"name": "Armature", "children": [1]},
            {"name": "Root", "children": [2]},
            {"name": "Arm", "translation": [0, 1, 0]},
            {"name": "Body", "mesh": 0, "skin": 0},
        ],
        "meshes": [{"name": "Bar", "primitives": [{"attributes": attributes, "indices": indices, "material": 0}]}],
        "materials": [{"name": "White", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]},
                       "extensions": {"KHR_materials_unlit": {}}}],
        "extensionsUsed": ["KHR_materials_unlit"],
        "skins": [{"name": "Rig", "joints": [1, 2], "inverseBindMatrices": ibm, "skeleton": 1}],
        "animations": [
            {"name": "Bend", "samplers": [{"input": t2, "output": bend, "interpolation": "LINEAR"}],
             "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}]},
            {"name": "Lift", "samplers": [{"input": t_lift, "output": lift, "interpolation": "STEP"}],
             "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]},
            {"name": "Wave", "samplers": [{"input": t2, "output": wave, "interpolation": "CUBICSPLINE"}],
             "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}]},
        ],
    }
    write("Bender.gltf", gltf, buf)


def chain(bones=36):
    buf = Buffer()
    step = 0.1
    attributes, indices = tube(buf, bones + 1, 8, step * bones, 0.05, lambda r: min(r, bones - 1))
    ibm = buf.add("<16f", [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -step * i, 0, 1) for i in range(bones)],
                  "MAT4", FLOAT)
    times = buf.add("<f", [(i / 10,) for i in range(11)], "SCALAR", FLOAT)
    samplers, channels = [], []
    for b in range(bones):
        keys = buf.add("<4f", [quat_z(4 * math.sin(2 * math.pi * (i / 10 + b / bones))) for i in range(11)],
                       "VEC4", FLOAT)
        samplers.append({"input": times, "output": keys, "interpolation": "LINEAR"})
        channels.append({"sampler": b, "target": {"node": b, "path": "rotation"}})
    nodes = [{"name": f"Bone{b}", "translation": [0, step if b else 0, 0]} for b in range(bones)]
    for b in range(bones - 1):
        nodes[b]["children"] = [b + 1]
    nodes.append({"name": "Tube", "mesh": 0, "skin": 0})
    gltf = {
        "scene": 0,
        "scenes": [{"nodes": [0, bones]}],
        "nodes": nodes,
        "meshes": [{"name": "Tube", "primitives": [{"attributes": attributes, "indices": indices}]}],
        "skins": [{"joints": list(range(bones)), "inverseBindMatrices": ibm}],
        "animations": [{"name": "Sway", "samplers": samplers, "channels": channels}],
    }
    write("Chain.gltf", gltf, buf)


if __name__ == "__main__":
    bender()
    chain()

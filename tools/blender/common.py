"""Shared helpers of the Blender generators: axes, frames, flat-coloured low-poly parts and glTF export.

Our game space is left-handed with x right, y up and z forward; the glTF exporter writes Blender's -y as
the file's front and the importer mirrors x, so a point (right, up, forward) sits at Blender
(-right, -forward, up). Every generator works in those terms through V() and Frame().
"""
import math

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector

RIGHT = Vector((-1.0, 0.0, 0.0))
UP = Vector((0.0, 0.0, 1.0))
FORWARD = Vector((0.0, -1.0, 0.0))


def V(right, up, forward):
    """A point or direction given as (right, up, forward) in game terms."""
    return Vector((-right, -forward, up))


def Frame(forward, up, origin=(0.0, 0.0, 0.0)):
    """A Blender matrix whose game axes are `forward` (+z) and `up` (+y): identity for the view's own axes."""
    f = Vector(forward).normalized()
    u = Vector(up)
    u = (u - f * u.dot(f)).normalized()
    y = -f
    x = y.cross(u)
    m = Matrix((x, y, u)).transposed().to_4x4()
    m.translation = Vector(origin)
    return m


def Pitch(deg):
    """Muzzle up by `deg` (about the right axis)."""
    return Matrix.Rotation(math.radians(-deg), 4, "X")


def Yaw(deg):
    """Muzzle toward the right by `deg`."""
    return Matrix.Rotation(math.radians(-deg), 4, "Z")


def Roll(deg):
    """Top toward the right by `deg`."""
    return Matrix.Rotation(math.radians(-deg), 4, "Y")


def Euler(pitch=0.0, yaw=0.0, roll=0.0):
    return Yaw(yaw) @ Pitch(pitch) @ Roll(roll)


def Translate(v):
    return Matrix.Translation(Vector(v))


def Reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for collection in (bpy.data.meshes, bpy.data.materials, bpy.data.objects, bpy.data.actions):
        for item in list(collection):
            collection.remove(item)


def Material(name, rgb, unlit=False, alpha=1.0):
    """A flat base-colour material (rough, not metallic), cached by name. Unlit ones use a background
    shader, which the exporter writes as KHR_materials_unlit."""
    key = name
    if key in bpy.data.materials:
        return bpy.data.materials[key]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nodes = m.node_tree.nodes
    nodes.clear()
    out = nodes.new("ShaderNodeOutputMaterial")
    colour = (rgb[0], rgb[1], rgb[2], alpha)
    if unlit:
        bg = nodes.new("ShaderNodeBackground")
        bg.inputs["Color"].default_value = colour
        m.node_tree.links.new(bg.outputs["Background"], out.inputs["Surface"])
    else:
        bsdf = nodes.new("ShaderNodeBsdfPrincipled")
        bsdf.inputs["Base Color"].default_value = colour
        bsdf.inputs["Roughness"].default_value = 0.8
        bsdf.inputs["Metallic"].default_value = 0.0
        if alpha < 1.0:
            bsdf.inputs["Alpha"].default_value = alpha
            m.blend_method = "BLEND"
        m.node_tree.links.new(bsdf.outputs["BSDF"], out.inputs["Surface"])
    m.diffuse_color = colour
    return m


class Builder:
    """Accumulates flat-shaded parts into one bmesh with per-face materials and optional vertex groups."""

    def __init__(self):
        self.bm = bmesh.new()
        self.materials = []
        self.groups = []
        self.deform = self.bm.verts.layers.deform.verify()

    def _material_index(self, material):
        if material not in self.materials:
            self.materials.append(material)
        return self.materials.index(material)

    def _group_index(self, group):
        if group not in self.groups:
            self.groups.append(group)
        return self.groups.index(group)

    def add(self, verts, faces, material, matrix=Matrix(), group=None):
        vs = [self.bm.verts.new(matrix @ Vector(v)) for v in verts]
        index = self._material_index(material)
        for f in faces:
            face = self.bm.faces.new([vs[i] for i in f])
            face.material_index = index
            face.smooth = False
        if group is not None:
            g = self._group_index(group)
            for v in vs:
                v[self.deform][g] = 1.0
        return vs

    # Primitives in their own local frame (Blender axes); `matrix` places them.
    def box(self, lo, hi, material, matrix=Matrix(), group=None, bevel=0.0):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        if bevel <= 0:
            verts = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
                     (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
            faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
            return self.add(verts, faces, material, matrix, group)
        # A chamfered box: an octagonal prism along y (reads rounder at the same cost).
        b = bevel
        ring = [(x0 + b, z0), (x1 - b, z0), (x1, z0 + b), (x1, z1 - b), (x1 - b, z1), (x0 + b, z1), (x0, z1 - b),
                (x0, z0 + b)]
        verts = [(x, y0, z) for x, z in ring] + [(x, y1, z) for x, z in ring]
        n = len(ring)
        faces = [tuple(reversed(range(n))), tuple(range(n, 2 * n))]
        faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
        return self.add(verts, faces, material, matrix, group)

    def tube(self, y0, y1, r0, r1, material, matrix=Matrix(), group=None, sides=8, cap0=True, cap1=True,
             offset=(0.0, 0.0), squash=1.0, phase=None):
        """A prism along local y from y0 (radius r0) to y1 (radius r1)."""
        phase = math.pi / sides if phase is None else phase
        ox, oz = offset
        ring = [(math.cos(phase + 2 * math.pi * i / sides), math.sin(phase + 2 * math.pi * i / sides))
                for i in range(sides)]
        verts = [(ox + r0 * c, y0, oz + r0 * s * squash) for c, s in ring]
        verts += [(ox + r1 * c, y1, oz + r1 * s * squash) for c, s in ring]
        n = sides
        faces = [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
        if cap0:
            faces.append(tuple(range(n)))
        if cap1:
            faces.append(tuple(reversed(range(n, 2 * n))))
        # Outward winding: flip all if the tube runs toward -y.
        if y1 < y0:
            faces = [tuple(reversed(f)) for f in faces]
        return self.add(verts, faces, material, matrix, group)

    def ball(self, radius, material, matrix=Matrix(), group=None, subdivisions=1):
        tmp = bmesh.new()
        bmesh.ops.create_icosphere(tmp, subdivisions=subdivisions, radius=radius)
        verts = [tuple(v.co) for v in tmp.verts]
        faces = [tuple(v.index for v in f.verts) for f in tmp.faces]
        tmp.free()
        return self.add(verts, faces, material, matrix, group)

    def to_object(self, name, parent=None):
        mesh = bpy.data.meshes.new(name)
        bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for m in self.materials:
            mesh.materials.append(m)
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        for g in self.groups:
            obj.vertex_groups.new(name=g)
        if parent is not None:
            obj.parent = parent
        return obj


def Empty(name, matrix=Matrix(), parent=None):
    obj = bpy.data.objects.new(name, None)
    obj.empty_display_size = 0.02
    bpy.context.scene.collection.objects.link(obj)
    obj.parent = parent
    obj.matrix_parent_inverse = Matrix()
    obj.matrix_basis = matrix
    return obj


def ExportGlb(path, animations=False, skins=False, colors=False):
    path.parent.mkdir(parents=True, exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=str(path), export_format="GLB", export_yup=True, export_apply=True, export_texcoords=False,
        export_normals=True, export_colors=colors, export_cameras=False, export_lights=False,
        export_extras=False, export_animations=animations, export_skins=skins, export_morph=False,
        export_def_bones=skins, export_force_sampling=False, export_nla_strips=animations,
        export_materials="EXPORT")
    PackGlb(path)
    print(f"{path}: {path.stat().st_size} bytes")


def PackGlb(path):
    """Rewrites a .glb with every untargeted accessor (animation keys, inverse binds) in one buffer view,
    identical ones shared, and the JSON written without spaces: the exporter gives each its own view."""
    import json
    import struct

    data = path.read_bytes()
    json_length = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + json_length])
    bin_start = 20 + json_length + 8
    blob = data[bin_start:bin_start + struct.unpack_from("<I", data, 20 + json_length)[0]]
    views, accessors = doc.get("bufferViews", []), doc.get("accessors", [])
    sizes = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}
    widths = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}

    def loose(a):
        v = views[a["bufferView"]]
        return "target" not in v and "byteStride" not in v and "sparse" not in a

    out = bytearray()
    kept_views, view_map = [], {}
    for i, v in enumerate(views):
        used_by_loose = any(a.get("bufferView") == i and loose(a) for a in accessors)
        if used_by_loose:
            continue
        start = v.get("byteOffset", 0)
        chunk = blob[start:start + v["byteLength"]]
        while len(out) % 4:
            out.append(0)
        nv = dict(v, byteOffset=len(out))
        out += chunk
        view_map[i] = len(kept_views)
        kept_views.append(nv)
    packed_view = len(kept_views)
    packed = bytearray()
    seen, new_accessors, accessor_map = {}, [], {}
    for i, a in enumerate(accessors):
        if "bufferView" in a and loose(a):
            v = views[a["bufferView"]]
            start = v.get("byteOffset", 0) + a.get("byteOffset", 0)
            length = a["count"] * widths[a["type"]] * sizes[a["componentType"]]
            raw = bytes(blob[start:start + length])
            key = (raw, a["type"], a["componentType"], a.get("normalized", False))
            if key in seen:
                accessor_map[i] = seen[key]
                continue
            while len(packed) % 4:
                packed.append(0)
            na = {k: val for k, val in a.items() if k not in ("bufferView", "byteOffset")}
            na["bufferView"], na["byteOffset"] = packed_view, len(packed)
            packed += raw
        else:
            na = dict(a)
            if "bufferView" in na:
                na["bufferView"] = view_map[na["bufferView"]]
            key = None
        accessor_map[i] = len(new_accessors)
        if key is not None:
            seen[key] = len(new_accessors)
        new_accessors.append(na)
    if packed:
        while len(out) % 4:
            out.append(0)
        kept_views.append({"buffer": 0, "byteOffset": len(out), "byteLength": len(packed)})
        out += packed
    doc["bufferViews"], doc["accessors"] = kept_views, new_accessors

    def remap(obj, keys):
        for k in keys:
            if k in obj:
                obj[k] = accessor_map[obj[k]]

    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            remap(prim, ["indices"])
            prim["attributes"] = {k: accessor_map[v] for k, v in prim["attributes"].items()}
    for skin in doc.get("skins", []):
        remap(skin, ["inverseBindMatrices"])
    for anim in doc.get("animations", []):
        for sampler in anim["samplers"]:
            remap(sampler, ["input", "output"])
    while len(out) % 4:
        out.append(0)
    doc["buffers"] = [{"byteLength": len(out)}]
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * ((4 - len(text) % 4) % 4)
    glb = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(out))
    glb += struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(out), 0x004E4942) + bytes(out)
    path.write_bytes(glb)


# --------------------------------------------------------------------------------------------- baking

def Basis(pose, rest, parents):
    """Each bone's pose as its rest-relative local (location, rotation, scale), for keyframing."""
    out = {}
    for name, m in pose.items():
        parent = parents.get(name)
        if parent is None:
            local_rest, local_pose = rest[name], m
        else:
            local_rest = rest[parent].inverted() @ rest[name]
            local_pose = pose[parent].inverted() @ m
        out[name] = (local_rest.inverted() @ local_pose).decompose()
    return out


def Reduce(times, values, tolerance):
    """Indices of the samples to keep so that straight lines between them stay within `tolerance`."""
    keep = {0, len(values) - 1}

    def split(a, b):
        worst, at = 0.0, -1
        for i in range(a + 1, b):
            x = (times[i] - times[a]) / (times[b] - times[a])
            err = max(abs(values[a][k] + (values[b][k] - values[a][k]) * x - values[i][k]) for k in range(len(values[i])))
            if err > worst:
                worst, at = err, i
        if worst > tolerance:
            keep.add(at)
            split(a, at)
            split(at, b)

    split(0, len(values) - 1)
    return sorted(keep)


def WriteKeys(action, bone, path, times, values, keep, fps):
    """One linear f-curve per component of the bone's `path`, keyed at the sample indices `keep`."""
    for i in range(len(values[0])):
        fc = action.fcurves.new(f'pose.bones["{bone}"].{path}', index=i, action_group=bone)
        fc.keyframe_points.add(len(keep))
        co = []
        for k in keep:
            co += [times[k] * fps, values[k][i]]
        fc.keyframe_points.foreach_set("co", co)
        for kp in fc.keyframe_points:
            kp.interpolation = "LINEAR"
        fc.update()


def AddClipTrack(armature, name, action):
    """The action as a muted NLA track of its own, so the exporter writes it as the clip `name`."""
    track = armature.animation_data.nla_tracks.new()
    track.name = name
    strip = track.strips.new(name, 0, action)
    strip.name = name
    track.mute = True

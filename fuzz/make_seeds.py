#!/usr/bin/env python3
"""Writes the corpus seeds that no asset provides yet: a small glTF model (text and binary) and a skinned, animated one, a spreadsheet
answer made from the localization table, sound files in formats the game's own sounds do not use, and clip event lists, and a stored
settings file with values (from the empty one the game made, fuzz/corpus/settings/empty.db).
Run from the repository root; the seeds it writes are committed."""
import base64, json, math, os, shutil, sqlite3, struct, warnings, wave

warnings.filterwarnings("ignore", category=DeprecationWarning)
import aifc  # noqa: E402  (deprecated, still the simplest AIFF writer here)

ROOT = os.path.join("fuzz", "corpus")

def write(target, name, data):
    os.makedirs(os.path.join(ROOT, target), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(ROOT, target, name), mode) as f:
        f.write(data)

def triangle_buffers():
    positions = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
    normals = struct.pack("<9f", 0, 0, 1, 0, 0, 1, 0, 0, 1)
    uvs = struct.pack("<6f", 0, 0, 1, 0, 0, 1)
    indices = struct.pack("<3H", 0, 1, 2) + b"\0\0"
    return positions + normals + uvs + indices

def gltf_document(buffer_uri, length):
    return {
        "asset": {"version": "2.0", "generator": "seed"},
        "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "name": "Triangle", "translation": [0, 1, 0], "children": [1]},
                  {"name": "Child", "rotation": [0, 0.7071, 0, 0.7071], "scale": [2, 2, 2]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2},
                                    "indices": 3, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0.2, 1]}}],
        "buffers": [dict({"byteLength": length}, **({"uri": buffer_uri} if buffer_uri else {}))],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                        {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                        {"buffer": 0, "byteOffset": 72, "byteLength": 24},
                        {"buffer": 0, "byteOffset": 96, "byteLength": 6}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5123, "count": 3, "type": "SCALAR"}],
    }

def gltf_seeds():
    data = triangle_buffers()
    uri = "data:application/octet-stream;base64," + base64.b64encode(data).decode()
    write("gltf", "triangle.gltf", json.dumps(gltf_document(uri, len(data)), indent=1))
    doc = json.dumps(gltf_document(None, len(data))).encode()
    doc += b" " * (-len(doc) % 4)
    body = struct.pack("<II", len(doc), 0x4E4F534A) + doc + struct.pack("<II", len(data), 0x004E4942) + data
    write("gltf", "triangle.glb", struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)

def skinned_gltf_seed():
    """A two-joint strip with joints, weights, inverse binds and linear, step and cubic channels."""
    h = math.sqrt(0.5)
    arrays = [
        ("f", [-0.5, 0, 0, 0.5, 0, 0, -0.5, 1, 0, 0.5, 1, 0, -0.5, 2, 0, 0.5, 2, 0]),
        ("H", [0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4]),
        ("B", [0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0]),
        ("f", [1, 0, 0, 0, 1, 0, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0]),
        ("f", [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5, -1, 0, 1]),
        ("f", [0, 1]),
        ("f", [0, 0, 0, 1, 0, 0, h, h]),
        ("f", [1, 0, 0, 2, 0, 0]),
        ("f", [0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0]),
    ]
    data, views = b"", []
    for kind, values in arrays:
        packed = struct.pack("<%d%s" % (len(values), kind), *values)
        views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(packed)})
        data += packed + b"\0" * (-len(packed) % 4)
    def accessor(view, component, count, kind):
        return {"bufferView": view, "componentType": component, "count": count, "type": kind}
    doc = {
        "asset": {"version": "2.0", "generator": "seed"},
        "scene": 0, "scenes": [{"nodes": [0, 1]}],
        "nodes": [{"name": "Strip", "mesh": 0, "skin": 0}, {"name": "Root", "children": [2]},
                  {"name": "Tip", "translation": [0.5, 1, 0]}],
        "meshes": [{"name": "strip", "primitives": [
            {"attributes": {"POSITION": 0, "JOINTS_0": 2, "WEIGHTS_0": 3}, "indices": 1}]}],
        "skins": [{"name": "rig", "joints": [1, 2], "inverseBindMatrices": 4, "skeleton": 1}],
        "animations": [{"name": "bend",
                        "samplers": [{"input": 5, "output": 6, "interpolation": "LINEAR"},
                                     {"input": 5, "output": 7, "interpolation": "STEP"},
                                     {"input": 5, "output": 8, "interpolation": "CUBICSPLINE"}],
                        "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}},
                                     {"sampler": 1, "target": {"node": 1, "path": "translation"}},
                                     {"sampler": 2, "target": {"node": 2, "path": "scale"}}]}],
        "buffers": [{"byteLength": len(data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode()}],
        "bufferViews": views,
        "accessors": [accessor(0, 5126, 6, "VEC3"), accessor(1, 5123, 12, "SCALAR"), accessor(2, 5121, 6, "VEC4"),
                      accessor(3, 5126, 6, "VEC4"), accessor(4, 5126, 2, "MAT4"), accessor(5, 5126, 2, "SCALAR"),
                      accessor(6, 5126, 2, "VEC4"), accessor(7, 5126, 2, "VEC3"), accessor(8, 5126, 6, "VEC3")],
    }
    write("gltf", "skinned.gltf", json.dumps(doc, indent=1))

def sheet_seed():
    with open(os.path.join("assets", "resources", "LocalizationData.txt"), encoding="utf-8") as f:
        items = json.load(f)["LocalizationItems"][:6]
    columns = ["Name", "EnText", "RuText", "FrenchText", "GermanText", "SpanishText", "ArabText",
               "PortugueseText", "IndonesiaText", "TurkishText"]
    rows = [["Key", "English", "Russian", "French", "German", "Spanish", "Arabic", "Portuguese",
             "Indonesian", "Turkish"]] + [[item[c] for c in columns] for item in items]
    rows.append(["short_row", "Only English"])
    write("sheet", "answer.json", json.dumps({"range": "Sheet1!A1:J8", "majorDimension": "ROWS",
                                              "values": rows}, ensure_ascii=False, indent=1))

def tone(rate, count):
    return [math.sin(2 * math.pi * 440 * i / rate) * 0.5 for i in range(count)]

def sound_seeds():
    path = os.path.join(ROOT, "sound")
    os.makedirs(path, exist_ok=True)
    samples = tone(8000, 400)
    with wave.open(os.path.join(path, "mono8.wav"), "wb") as w:
        w.setnchannels(1); w.setsampwidth(1); w.setframerate(8000)
        w.writeframes(bytes(int(128 + 127 * s) for s in samples))
    with wave.open(os.path.join(path, "stereo24.wav"), "wb") as w:
        w.setnchannels(2); w.setsampwidth(3); w.setframerate(22050)
        frames = b"".join(struct.pack("<i", int(s * 8388607))[:3] * 2 for s in samples)
        w.writeframes(frames)
    with aifc.open(os.path.join(path, "mono16.aiff"), "wb") as a:
        a.setnchannels(1); a.setsampwidth(2); a.setframerate(11025)
        a.writeframes(b"".join(struct.pack(">h", int(s * 32767)) for s in samples))

def clip_events_seeds():
    # The list content authors write beside a skinned model, and one naming a clip no model has.
    write("clip_events", "arms.events.json", json.dumps({"clips": [
        {"clip": "Pistol Reload", "events": [{"time": 1.1, "name": "FillAmmunition", "int": 0},
                                            {"time": 0.3, "name": "MagazineOut"}]},
        {"clip": "Idle", "events": []}]}, indent=1) + "\n")
    write("clip_events", "unknown_clip.events.json", json.dumps({"clips": [
        {"clip": "Gone", "events": [{"time": 0, "name": "Never"}]}]}) + "\n")

def settings_seed():
    # empty.db is a store the game made itself (its layout and version marks); progress.db adds a value of
    # each type, written as the game writes them.
    source = os.path.join(ROOT, "settings", "empty.db")
    target = os.path.join(ROOT, "settings", "progress.db")
    shutil.copy(source, target)
    db = sqlite3.connect(target)
    db.executemany("INSERT INTO settings (key, type, value) VALUES (?, ?, ?)",
                   [("Level", 1, 7), ("Exp", 1, 1234), ("Sensitivity", 2, 0.75), ("Nickname", 3, "Player")])
    db.commit()
    db.close()

if __name__ == "__main__":
    gltf_seeds()
    skinned_gltf_seed()
    sheet_seed()
    sound_seeds()
    settings_seed()
    clip_events_seeds()

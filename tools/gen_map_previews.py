#!/usr/bin/env python3
"""Renders each battle map from a high three-quarter view into assets/ui/maps/<Map>.png (512 x 288), the
pictures on the map buttons, with the game's own renderer.

    /usr/bin/python3 tools/gen_map_previews.py [game program]   (default: build/release/app/game, else build/sanitize)

For each map it writes, into a scratch copy of the assets, a scene holding only the map's own place (its
geometry, points, sun and lighting, no gameplay or interface) and a camera looking down across it, makes
that scene the project's first, runs the game windowed on the offscreen driver for a few frames and keeps
the last one, scaled down by area averaging.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.join(HERE, "..")
ASSETS = os.path.join(REPO, "assets")
WIDTH, HEIGHT = 512, 288

# Map: (its own root objects, camera position, camera rotation (pitch, yaw, roll)).
MAPS = {
    "Arena": (("Arena", "ArenaGeometry", "Sun", "Lighting"), [-30, 30, -30], [36, 45, 0]),
    "Warehouse": (("Warehouse", "WarehouseGeometry", "Sun", "Lighting"), [-30, 44, -34], [46, 38, 0]),
}


def ReadPng(path):
    """8-bit RGB or RGBA, not interlaced (what the game saves), as an array of rows top first."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB(A) PNG files are read here")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = np.frombuffer(zlib.decompress(idat), dtype=np.uint8)
    stride = width * channels
    rows = raw.reshape(height, stride + 1)
    out = np.zeros((height, stride), dtype=np.int32)
    for y in range(height):
        f, line = rows[y, 0], rows[y, 1:].astype(np.int32)
        prev = out[y - 1] if y else np.zeros(stride, dtype=np.int32)
        if f == 0:
            cur = line
        elif f == 2:
            cur = (line + prev) & 255
        else:  # 1 (sub), 3 (average), 4 (Paeth) depend on the pixel to the left: one pixel at a time
            cur = np.zeros(stride, dtype=np.int32)
            for x in range(stride):
                a = cur[x - channels] if x >= channels else 0
                b = prev[x]
                c = prev[x - channels] if x >= channels else 0
                if f == 1:
                    p = a
                elif f == 3:
                    p = (a + b) // 2
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                cur[x] = (line[x] + p) & 255
        out[y] = cur
    return out.reshape(height, width, channels)[:, :, :3].astype(np.uint8)


def WritePng(path, img):
    h, w, _ = img.shape
    raw = b"".join(b"\x00" + img[y].tobytes() for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(png)


def Shrink(img, width, height):
    """Area average to the target size (each source pixel split evenly over the targets it covers)."""
    h, w, _ = img.shape
    f = img.astype(np.float64)
    # Rows, then columns: a weight matrix per axis.
    def weights(n_from, n_to):
        m = np.zeros((n_to, n_from))
        scale = n_from / n_to
        for i in range(n_to):
            a, b = i * scale, (i + 1) * scale
            for j in range(int(a), min(n_from, int(np.ceil(b)))):
                m[i, j] = min(b, j + 1) - max(a, j)
            m[i] /= m[i].sum()
        return m
    rows = np.einsum("ij,jkc->ikc", weights(h, height), f)
    out = np.einsum("ij,kjc->kic", weights(w, width), rows)
    return np.clip(np.rint(out), 0, 255).astype(np.uint8)


def PreviewScene(name, own, position, rotation):
    with open(os.path.join(ASSETS, "scenes", f"{name}.scene.json")) as f:
        scene = json.load(f)
    objects = [o for o in scene["objects"] if o["name"] in own]
    missing = set(own) - {o["name"] for o in objects}
    if missing:
        raise SystemExit(f"{name}.scene.json: no {sorted(missing)}")
    objects.append({"name": "PreviewCamera", "position": position, "rotation": rotation, "behaviours": [
        {"type": "Engine::Render::SceneCamera", "fieldOfView": 50, "nearClip": 0.3, "farClip": 400,
         "backgroundColor": "#8DB8E0FF", "isMain": True}]})
    return {"objects": objects}


def main():
    default = [os.path.join(REPO, "build", p, "app", "game") for p in ("release", "sanitize")]
    game = sys.argv[1] if len(sys.argv) > 1 else next((g for g in default if os.path.exists(g)), default[0])
    if not os.path.exists(game):
        raise SystemExit(f"{game}: no game program; build it first")
    # A sanitizer build would count the GL driver's own leftovers at exit; they are not ours to judge here.
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
               ASAN_OPTIONS="detect_leaks=0")
    with tempfile.TemporaryDirectory(prefix="map-previews-") as scratch:
        assets = os.path.join(scratch, "assets")
        shutil.copytree(ASSETS, assets)
        with open(os.path.join(assets, "project.json")) as f:
            project = json.load(f)
        for name, (own, position, rotation) in MAPS.items():
            scene_name = f"Preview{name}"
            with open(os.path.join(assets, "scenes", f"{scene_name}.scene.json"), "w") as f:
                json.dump(PreviewScene(name, own, position, rotation), f, indent=2)
            with open(os.path.join(assets, "project.json"), "w") as f:
                json.dump(dict(project, scenes=[scene_name] + project["scenes"]), f, indent=2)
            shot = os.path.join(scratch, f"{name}.png")
            run = subprocess.run([game, "--fixed-clock", "--frames", "20", "--screenshot", shot, "--assets", assets,
                                  "--data-dir", os.path.join(scratch, "data")], env=env, capture_output=True, text=True)
            if run.returncode != 0 or not os.path.exists(shot):
                sys.stderr.write(run.stdout + run.stderr)
                raise SystemExit(f"{name}: the game did not save a picture (exit {run.returncode})")
            errors = [line for line in (run.stdout + run.stderr).splitlines() if "error" in line.lower()]
            if errors:
                raise SystemExit(f"{name}: the preview scene logged errors:\n" + "\n".join(errors))
            out = os.path.join(ASSETS, "ui", "maps", f"{name}.png")
            WritePng(out, Shrink(ReadPng(shot), WIDTH, HEIGHT))
            print(f"{out}: {WIDTH}x{HEIGHT}")


if __name__ == "__main__":
    main()

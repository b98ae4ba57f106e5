#!/usr/bin/python3
"""Paints the battle interface's images into assets/ui/hud/ as RGBA PNG files, each with its sprite asset.

- vignette: red screen edges, see-through in the middle (the damage flash; the image's alpha scales it)
- hit_marker: four short white diagonal strokes around an empty centre (tinted red for a kill)
- disc: a filled white circle (round buttons, the stick's knob)
- ring: a white ring over a faint fill (the stick's base)

Every run writes the same bytes. Usage: tools/gen_hud_images.py [assets folder]   (default: assets/)
"""
import json
import struct
import sys
import zlib
from pathlib import Path

import numpy as np


def save_png(path, rgba):
    """rgba: height x width x 4 array of 0..255."""
    height, width, _ = rgba.shape
    data = np.clip(np.rint(rgba), 0, 255).astype(np.uint8)
    raw = b"".join(b"\x00" + data[y].tobytes() for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def grid(size):
    """Pixel centres in -1..1, y down."""
    c = (np.arange(size) + 0.5) / size * 2 - 1
    return np.meshgrid(c, c)


def coverage(distance, half_width, size):
    """Antialiased 0..1 coverage of a band `half_width` wide (both in -1..1 units) around distance 0."""
    pixel = 2.0 / size
    return np.clip((half_width - np.abs(distance)) / pixel + 0.5, 0, 1)


def layer(alpha, rgb=(255, 255, 255)):
    out = np.zeros(alpha.shape + (4,))
    out[..., :3] = rgb
    out[..., 3] = alpha * 255
    return out


def vignette(size=256):
    x, y = grid(size)
    # Distance to the nearest edge, rounded at the corners: 0 in the middle, 1 at the border.
    r = np.sqrt((x * 0.92) ** 2 + (y * 0.92) ** 2)
    t = np.clip((r - 0.55) / 0.75, 0, 1)
    return layer(t * t * (3 - 2 * t), (235, 30, 24))


def hit_marker(size=64):
    x, y = grid(size)
    alpha = np.zeros((size, size))
    for sx in (-1, 1):
        for sy in (-1, 1):
            # A stroke along the diagonal (sx, sy), from 0.35 to 0.95 of the way out.
            along = (x * sx + y * sy) / np.sqrt(2)
            across = (x * sy - y * sx) / np.sqrt(2)
            inside = coverage(along - 0.65, 0.30, size)
            alpha = np.maximum(alpha, inside * coverage(across, 0.07, size))
    return layer(alpha)


def disc(size=128):
    x, y = grid(size)
    return layer(coverage(np.sqrt(x * x + y * y) - 0.5, 0.47, size))


def ring(size=128):
    x, y = grid(size)
    r = np.sqrt(x * x + y * y)
    band = coverage(r - 0.9, 0.06, size)
    fill = coverage(r - 0.45, 0.45, size) * 0.25
    return layer(np.maximum(band, fill))


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    folder = assets / "ui" / "hud"
    for name, paint in (("vignette", vignette), ("hit_marker", hit_marker), ("disc", disc), ("ring", ring)):
        save_png(folder / f"{name}.png", paint())
        sprite = {"type": "Engine::UI::Sprite", "texture": f"ui/hud/{name}.png"}
        (folder / f"{name}.asset.json").write_text(json.dumps(sprite) + "\n")


if __name__ == "__main__":
    main()

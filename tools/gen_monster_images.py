#!/usr/bin/env python3
"""Paints the chasing monsters' flat images into assets/textures/monsters/ as RGBA PNG files.

Each monster is a face on a transparent background: a coloured head, eyes, a mouth and a few features,
drawn from simple shapes with a fixed seed, so every run writes the same bytes.
Usage: tools/gen_monster_images.py [assets folder]   (default: the repository's assets/)
"""
import math
import random
import struct
import sys
import zlib
from pathlib import Path

SIZE = 256


def save_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def blend(dst, src, a):
    return tuple(int(round(d * (1 - a) + s * a)) for d, s in zip(dst, src))


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]

    def shape(self, inside, color, soft=1.5):
        """Fills where inside(x, y) returns a signed distance <= 0, with a soft edge."""
        for y in range(SIZE):
            for x in range(SIZE):
                d = inside(x + 0.5, y + 0.5)
                if d > soft:
                    continue
                a = min(1.0, max(0.0, (soft - d) / (2 * soft))) * (color[3] / 255 if len(color) > 3 else 1)
                r, g, b, old = self.px[y][x]
                rgb = blend((r, g, b), color[:3], a)
                self.px[y][x] = rgb + (max(old, int(round(255 * a))),)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def mouth_arc(cx, cy, w, h, thickness):
    """A grin: the band between two ellipses, lower half only."""
    def f(x, y):
        if y < cy:
            return 99
        outer = (math.hypot((x - cx) / w, (y - cy) / h) - 1) * min(w, h)
        inner = (math.hypot((x - cx) / (w - thickness), (y - cy) / (h - thickness)) - 1) * min(w, h)
        return max(outer, -inner)
    return f


def monster(seed, skin, eye, style):
    rng = random.Random(seed)
    c = Canvas()
    c.shape(ellipse(128, 132, 112, 118), skin + (255,))
    c.shape(ellipse(128, 150, 96, 90), tuple(min(255, int(v * 1.12)) for v in skin) + (255,))  # face light
    # Eyes: big whites, coloured irises, tiny pupils looking slightly off.
    for side in (-1, 1):
        ex, ey = 128 + side * 44, 104 + rng.randint(-6, 6)
        c.shape(ellipse(ex, ey, 30, 26 + rng.randint(0, 8)), (250, 250, 245, 255))
        c.shape(ellipse(ex + rng.randint(-6, 6), ey + 4, 13, 13), eye + (255,))
        c.shape(ellipse(ex + rng.randint(-3, 3), ey + 5, 5, 5), (10, 10, 10, 255))
        if style == "brows":
            c.shape(lambda x, y, ex=ex, ey=ey, side=side: abs((y - (ey - 38 + side * (x - ex) * 0.35))) - 5
                    if abs(x - ex) < 32 else 99, (40, 20, 10, 255))
    # Mouth.
    if style in ("grin", "brows"):
        c.shape(mouth_arc(128, 168, 70, 50, 14), (60, 10, 20, 255))
        for k in range(-3, 4):  # teeth
            c.shape(ellipse(128 + k * 16, 190 + abs(k) * -3, 6, 9), (255, 255, 240, 255))
    elif style == "scream":
        c.shape(ellipse(128, 186, 34, 40), (40, 0, 10, 255))
        c.shape(ellipse(128, 200, 20, 16), (200, 60, 80, 255))
    elif style == "smirk":
        c.shape(mouth_arc(140, 170, 52, 28, 10), (70, 20, 20, 255))
    elif style == "zigzag":
        c.shape(lambda x, y: abs(y - (185 + 10 * math.sin(x / 9.0))) - 6 if 60 < x < 196 else 99, (30, 0, 0, 255))
    else:  # "o"
        c.shape(ellipse(128, 184, 22, 22), (30, 5, 5, 255))
    # Cheeks or spots.
    for _ in range(rng.randint(2, 5)):
        c.shape(ellipse(rng.randint(50, 206), rng.randint(150, 220), rng.randint(5, 10), rng.randint(5, 10)),
                tuple(max(0, int(v * 0.75)) for v in skin) + (200,))
    return c.px


MONSTERS = [
    ("grinner", (238, 196, 160), (40, 120, 220), "grin"),
    ("screamer", (200, 220, 120), (200, 40, 40), "scream"),
    ("smirker", (170, 140, 230), (250, 200, 40), "smirk"),
    ("zigzag", (240, 150, 120), (30, 160, 80), "zigzag"),
    ("frowner", (150, 200, 230), (120, 60, 20), "brows"),
    ("gaper", (250, 230, 130), (90, 30, 160), "o"),
]


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    for i, (name, skin, eye, style) in enumerate(MONSTERS):
        path = root / "textures" / "monsters" / (name + ".png")
        save_png(path, monster(1000 + i, skin, eye, style))
        print(f"{path}: {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()

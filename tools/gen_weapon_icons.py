#!/usr/bin/env python3
"""Draws the HUD's weapon silhouettes, crosshair, hit marker and touch-button glyphs into assets/ui/weapons/
as white-on-transparent RGBA PNGs, each with an Engine::UI::Sprite asset beside it.

Shapes are polygons filled by scanlines at 4x4 samples per pixel (smooth edges), so every run writes the
same bytes. Usage: tools/gen_weapon_icons.py [assets folder]   (default: the repository's assets/)
"""
import json
import math
import struct
import sys
import zlib
from pathlib import Path

SS = 4  # samples per pixel along each axis


def save_png(path, width, height, alpha):
    """White pixels whose alpha is `alpha` (rows top first, 0..255)."""
    raw = b"".join(b"\x00" + bytes(v for a in row for v in (255, 255, 255, a)) for row in alpha)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def rasterize(width, height, shapes):
    """shapes: (polygon, add) in pixel coordinates; add False cuts the polygon out of what is drawn before."""
    cover = [[0] * width for _ in range(height)]
    for sy in range(height * SS):
        y = (sy + 0.5) / SS
        row = [0] * (width * SS)
        for poly, add in shapes:
            xs = []
            n = len(poly)
            for i in range(n):
                (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                lo, hi = max(0, int(math.ceil(a * SS - 0.5))), min(width * SS, int(math.floor(b * SS - 0.5)) + 1)
                for sx in range(lo, hi):
                    row[sx] = 1 if add else 0
        line = cover[sy // SS]
        for sx, v in enumerate(row):
            if v:
                line[sx // SS] += 1
    return [[min(255, c * 255 // (SS * SS)) for c in row] for row in cover]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def circle(cx, cy, r, sides=40):
    return [(cx + r * math.cos(2 * math.pi * i / sides), cy + r * math.sin(2 * math.pi * i / sides))
            for i in range(sides)]


def ring(cx, cy, r, width):
    return [(circle(cx, cy, r), True), (circle(cx, cy, r - width), False)]


def tilted(x, y, w, h, degrees):
    """A w by h box turned about its top-left corner (x, y)."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(x + px * c - py * s, y + px * s + py * c) for px, py in ((0, 0), (w, 0), (w, h), (0, h))]


def add(*polys):
    return [(p, True) for p in polys]


# --------------------------------------------------------------------------------------------- weapons

WEAPONS = {
    "Pistol": add(rect(70, 38, 190, 62), rect(186, 42, 196, 58), tilted(82, 58, 30, 54, 12), rect(108, 62, 140, 66),
                  [(110, 62), (138, 62), (138, 80), (128, 80), (128, 68), (110, 68)], rect(176, 32, 184, 38),
                  rect(74, 33, 84, 38)),
    "Rifle": add(rect(20, 50, 82, 70), [(20, 46), (30, 46), (34, 74), (20, 80)], rect(78, 44, 150, 72),
                 rect(146, 48, 214, 68), rect(210, 54, 246, 60), rect(240, 51, 250, 63), rect(96, 30, 124, 44),
                 rect(200, 40, 206, 50), tilted(88, 70, 18, 40, 15),
                 [(124, 72), (146, 72), (152, 100), (158, 116), (140, 120), (132, 100)]),
    "Shotgun": add([(8, 56), (60, 50), (86, 48), (86, 72), (64, 74), (14, 84)], rect(84, 46, 140, 70),
                   rect(136, 48, 248, 58), rect(136, 60, 230, 68), rect(160, 56, 208, 74), rect(242, 44, 246, 48),
                   tilted(94, 70, 18, 34, 18)),
    "Sniper": add([(4, 58), (50, 56), (84, 54), (84, 74), (56, 76), (10, 88)], rect(80, 52, 160, 72),
                  rect(156, 56, 252, 63), rect(230, 54, 254, 65), rect(88, 30, 160, 40), rect(80, 27, 96, 43),
                  rect(150, 26, 168, 44), rect(106, 40, 114, 52), rect(134, 40, 142, 52),
                  tilted(92, 72, 16, 34, 16), rect(126, 72, 144, 86), circle(112, 54, 6)),
    "Launcher": add(rect(16, 42, 236, 74), [(4, 36), (22, 42), (22, 74), (4, 80)], [(236, 40), (250, 58),
                                                                                    (236, 76)],
                    rect(100, 30, 130, 42), tilted(86, 74, 16, 34, 12), rect(150, 74, 164, 104)),
    "Knife": add([(20, 56), (100, 56), (100, 74), (20, 74)], rect(100, 46, 112, 84),
                 [(112, 52), (200, 52), (244, 64), (214, 76), (112, 76)]),
    "Grenade": add(circle(128, 72, 40), rect(112, 22, 144, 38), [(144, 26), (176, 40), (170, 50), (140, 38)])
               + ring(104, 28, 14, 5),
}

# --------------------------------------------------------------------------------------------- glyphs


def crosshair():
    s = 64
    c = s / 2
    return add(rect(c - 2, 6, c + 2, 24), rect(c - 2, 40, c + 2, 58), rect(6, c - 2, 24, c + 2),
               rect(40, c - 2, 58, c + 2), circle(c, c, 2.5, 16))


def hit_marker():
    out = []
    c = 32
    for a in (45, 135, 225, 315):
        r = math.radians(a)
        dx, dy = math.cos(r), math.sin(r)
        px, py = -dy * 2.5, dx * 2.5
        p0, p1 = (c + dx * 10, c + dy * 10), (c + dx * 26, c + dy * 26)
        out.append([(p0[0] + px, p0[1] + py), (p1[0] + px, p1[1] + py), (p1[0] - px, p1[1] - py),
                    (p0[0] - px, p0[1] - py)])
    return add(*out)


def button(inner):
    """A round button outline with a glyph inside (128 x 128)."""
    return ring(64, 64, 60, 6) + inner


GLYPHS = {
    "Fire": button(ring(64, 64, 30, 6) + add(rect(61, 22, 67, 46), rect(61, 82, 67, 106), rect(22, 61, 46, 67),
                                             rect(82, 61, 106, 67), circle(64, 64, 5, 16))),
    "Aim": button(ring(64, 64, 34, 5) + ring(64, 64, 16, 5) + add(circle(64, 64, 4, 16))),
    "Reload": button([(p, True) for p in [
        [(64 + 32 * math.cos(math.radians(a)), 64 + 32 * math.sin(math.radians(a))) for a in range(-60, 220, 10)] +
        [(64 + 22 * math.cos(math.radians(a)), 64 + 22 * math.sin(math.radians(a))) for a in range(210, -70, -10)],
        [(84, 28), (104, 44), (80, 52)]]]),
    "Jump": button(add([(64, 26), (96, 62), (76, 62), (76, 96), (52, 96), (52, 62), (32, 62)])),
    "Swap": button(add([(30, 48), (78, 48), (78, 36), (100, 54), (78, 72), (78, 60), (30, 60)],
                       [(98, 80), (50, 80), (50, 92), (28, 74), (50, 56), (50, 68), (98, 68)])),
    "Grenade": button(add(circle(64, 72, 24), rect(54, 38, 74, 50), [(74, 40), (94, 48), (90, 54), (72, 48)])),
    "Knife": button(add([(30, 84), (52, 62), (58, 68), (36, 90)],
                        [(50, 58), (60, 52), (76, 68), (70, 78)], [(58, 62), (96, 28), (98, 34), (68, 72)])),
    "Crouch": button(add([(40, 40), (88, 40), (88, 50), (40, 50)], [(64, 100), (32, 66), (52, 66), (52, 58),
                                                                     (76, 58), (76, 66), (96, 66)])),
}


def sprite(folder, name, width, height, shapes, pixels_per_unit=1):
    path = folder / f"{name}.png"
    save_png(path, width, height, rasterize(width, height, shapes))
    asset = {"type": "Engine::UI::Sprite", "texture": f"ui/weapons/{name}.png", "rect": [0, 0, width, height],
             "pixelsPerUnit": pixels_per_unit}
    (folder / f"{name}.sprite.json").write_text(json.dumps(asset) + "\n")
    print(f"{path}: {width}x{height}, {path.stat().st_size} bytes")


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    folder = root / "ui" / "weapons"
    for name, shapes in WEAPONS.items():
        sprite(folder, name, 256, 128, shapes)
    sprite(folder, "Crosshair", 64, 64, crosshair())
    sprite(folder, "HitMarker", 64, 64, hit_marker())
    for name, shapes in GLYPHS.items():
        sprite(folder, f"Button{name}", 128, 128, shapes)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Paints the arena's textures into assets/textures/ as small RGB PNG files.

Tiles, bricks, planks and concrete are drawn from simple shapes and seeded noise, so every run writes the
same bytes. Usage: tools/gen_textures.py [assets folder]   (default: the repository's assets/)
"""
import random
import struct
import sys
import zlib
from pathlib import Path


def save_png(path, width, height, pixels):
    """pixels: rows top first, each a list of (r, g, b) in 0..255."""
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def shade(color, k):
    return tuple(clamp(c * k) for c in color)


def value_noise(size, cells, rng):
    """Smooth noise in 0..1 that tiles across the image edge."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]
    out = []
    for y in range(size):
        row = []
        gy = y * cells / size
        y0, fy = int(gy), gy - int(gy)
        for x in range(size):
            gx = x * cells / size
            x0, fx = int(gx), gx - int(gx)
            a = grid[y0 % cells][x0 % cells]
            b = grid[y0 % cells][(x0 + 1) % cells]
            c = grid[(y0 + 1) % cells][x0 % cells]
            d = grid[(y0 + 1) % cells][(x0 + 1) % cells]
            sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            row.append((a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy)
        out.append(row)
    return out


def floor(size=128, tiles=4):
    """Stone tiles with dark grout; each tile its own tone."""
    rng = random.Random(11)
    noise = value_noise(size, 16, rng)
    tone = [[0.85 + 0.2 * rng.random() for _ in range(tiles)] for _ in range(tiles)]
    base, grout = (150, 146, 136), (70, 66, 60)
    tile = size // tiles
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            tx, ty = x % tile, y % tile
            if tx < 2 or ty < 2:
                row.append(shade(grout, 0.9 + 0.2 * noise[y][x]))
                continue
            k = tone[y // tile][x // tile] * (0.85 + 0.3 * noise[y][x]) + rng.uniform(-0.04, 0.04)
            if tx < 4 or ty < 4:
                k *= 1.08  # a worn bevel catches the light
            row.append(shade(base, k))
        pixels.append(row)
    return size, size, pixels


def bricks(size=128, rows=8, per_row=4):
    """Red-brown bricks in running bond with light mortar."""
    rng = random.Random(23)
    noise = value_noise(size, 32, rng)
    brick_h, brick_w = size // rows, size // per_row
    tones = {}
    pixels = []
    for y in range(size):
        row = []
        r = y // brick_h
        for x in range(size):
            shifted = (x + (brick_w // 2 if r % 2 else 0)) % size
            c = shifted // brick_w
            bx, by = shifted % brick_w, y % brick_h
            if bx < 2 or by < 2:
                row.append(shade((176, 170, 158), 0.9 + 0.15 * noise[y][x]))
                continue
            key = (r, c)
            if key not in tones:
                tones[key] = 0.8 + 0.35 * rng.random()
            k = tones[key] * (0.8 + 0.35 * noise[y][x]) + rng.uniform(-0.05, 0.05)
            row.append(shade((150, 72, 50), k))
        pixels.append(row)
    return size, size, pixels


def crate(size=64):
    """Wooden crate side: a frame of boards, planks inside and a diagonal brace."""
    rng = random.Random(37)
    grain = value_noise(size, 8, rng)
    wood, dark = (168, 118, 64), (92, 60, 30)
    border = 7
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            streak = 0.85 + 0.3 * grain[y][(x * 5) % size]
            on_frame = x < border or y < border or x >= size - border or y >= size - border
            on_brace = abs(x - y) < 5 and not on_frame
            if on_frame or on_brace:
                k = 1.1 * streak
                if x in (0, size - 1) or y in (0, size - 1) or (on_brace and abs(x - y) == 4):
                    row.append(dark)
                    continue
                row.append(shade(wood, k))
                continue
            plank = (y - border) // 10
            if (y - border) % 10 == 0:
                row.append(dark)  # gap between planks
                continue
            k = (0.8 + 0.08 * (plank % 3)) * streak + rng.uniform(-0.03, 0.03)
            row.append(shade(wood, k))
        pixels.append(row)
    # Nails at the frame corners.
    for cx, cy in ((3, 3), (size - 4, 3), (3, size - 4), (size - 4, size - 4)):
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                pixels[cy + dy][cx + dx] = (60, 60, 64)
    return size, size, pixels


def concrete(width=64, height=64):
    """Grey concrete with a yellow and black warning band along the bottom (pillars and barrels)."""
    rng = random.Random(41)
    noise = value_noise(width, 8, rng)
    fine = value_noise(width, 32, rng)
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            k = 0.8 + 0.25 * noise[y][x] + 0.1 * fine[y][x] + rng.uniform(-0.04, 0.04)
            if y >= height - 14:
                stripe = ((x + y) // 6) % 2 == 0
                row.append(shade((220, 180, 30) if stripe else (40, 40, 40), 0.9 + 0.15 * fine[y][x]))
            elif y == height - 15:
                row.append((50, 50, 50))
            else:
                row.append(shade((138, 140, 142), k))
        pixels.append(row)
    return width, height, pixels


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    out = root / "textures"
    for name, painter in (("floor", floor), ("bricks", bricks), ("crate", crate), ("concrete", concrete)):
        width, height, pixels = painter()
        save_png(out / f"{name}.png", width, height, pixels)
        print(f"{out / name}.png {width}x{height}")


if __name__ == "__main__":
    main()

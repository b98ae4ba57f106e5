#!/usr/bin/python3
"""Paints the interface skin into assets/ui/skin/ as RGBA PNG files, each with its sprite asset.

- panel_light / panel_dark: rounded frames over a soft drop shadow (nine-sliced)
- button_<colour> and button_<colour>_pressed: rounded buttons standing on a darker lip; pressed ones sit
  down on it (green primary, blue secondary, red danger, grey neutral; nine-sliced)
- round_white (+ _pressed, tinted in the scene) and round_dark (see-through, for the battle screen)
- bar_back and bar_fill_<red|green|gold|white>: pill-shaped bars (the fill sits inside the back)
- slider_track, slider_fill, slider_knob; badge (a red pill with a white rim, stretching only sideways)
- icon_<name>: 128 px white glyphs with a subtle dark outline, to be tinted

Shapes are signed distance fields in pixels, so every edge is antialiased. Every run writes the same
bytes. Usage: tools/gen_ui_skin.py [assets folder]   (default: assets/)
"""
import json
import math
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_hud_images import save_png  # noqa: E402

# One palette for the whole interface: bright, saturated faces over darker lips.
GREEN = (84, 200, 76)
BLUE = (56, 144, 236)
RED = (236, 70, 62)
GREY = (150, 158, 172)
GOLD = (250, 190, 40)
WHITE = (255, 255, 255)
INK = (24, 28, 40)
PAPER = (250, 247, 240)
NIGHT = (36, 42, 60)


# ---------------------------------------------------------------- distance fields (pixels, y down)

def pixels(width, height):
    """Pixel-centre coordinates."""
    return np.meshgrid(np.arange(width) + 0.5, np.arange(height) + 0.5)


def circle(x, y, cx, cy, r):
    return np.hypot(x - cx, y - cy) - r


def box(x, y, cx, cy, hw, hh, r=0.0, angle=0.0):
    """A rounded box of half sizes hw, hh (corners included), turned by `angle` degrees."""
    px, py = x - cx, y - cy
    if angle:
        a = math.radians(angle)
        px, py = px * math.cos(a) + py * math.sin(a), -px * math.sin(a) + py * math.cos(a)
    qx = np.abs(px) - hw + r
    qy = np.abs(py) - hh + r
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return outside + np.minimum(np.maximum(qx, qy), 0) - r


def segment(x, y, ax, ay, bx, by, half):
    """A capsule from a to b, `half` thick on each side."""
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    h = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0, 1)
    return np.hypot(px - dx * h, py - dy * h) - half


def polygon(x, y, points):
    """Any simple polygon."""
    d = np.full(x.shape, np.inf)
    inside = np.zeros(x.shape, dtype=bool)
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        h = np.clip((wx * ex + wy * ey) / (ex * ex + ey * ey), 0, 1)
        d = np.minimum(d, np.hypot(wx - ex * h, wy - ey * h))
        crosses = (ay > y) != (by > y)
        with np.errstate(divide="ignore", invalid="ignore"):
            at = ax + (y - ay) * ex / np.where(ey == 0, 1, ey)
        inside ^= crosses & (x < at)
    return np.where(inside, -d, d)


def ring(x, y, cx, cy, r, half):
    return np.abs(circle(x, y, cx, cy, r)) - half


def union(*fields):
    return np.minimum.reduce(fields)


def cut(a, *holes):
    return np.maximum(a, -union(*holes))


def fill(d):
    """Coverage of the inside of a field."""
    return np.clip(0.5 - d, 0, 1)


def blur(alpha, sigma):
    radius = int(math.ceil(sigma * 3))
    k = np.exp(-0.5 * (np.arange(-radius, radius + 1) / sigma) ** 2)
    k /= k.sum()
    padded = np.pad(alpha, radius)
    rows = np.apply_along_axis(lambda r: np.convolve(r, k, mode="valid"), 1, padded)
    return np.apply_along_axis(lambda c: np.convolve(c, k, mode="valid"), 0, rows)


# ---------------------------------------------------------------- compositing

def over(top, bottom):
    """Porter-Duff 'over' of two straight-alpha float images (0..1 colour and alpha)."""
    ta, ba = top[..., 3:], bottom[..., 3:]
    a = ta + ba * (1 - ta)
    rgb = np.where(a > 0, (top[..., :3] * ta + bottom[..., :3] * ba * (1 - ta)) / np.maximum(a, 1e-6), 0)
    return np.concatenate([rgb, a], axis=-1)


def paint(coverage, rgb, opacity=1.0):
    out = np.zeros(coverage.shape + (4,))
    out[..., :3] = np.asarray(rgb, dtype=float) / 255.0
    out[..., 3] = coverage * opacity
    return out


def to_bytes(image):
    return image * 255.0


def shade(rgb, k):
    """Darker (k < 1) or lighter toward white (k > 1)."""
    if k <= 1:
        return tuple(c * k for c in rgb)
    t = k - 1
    return tuple(c + (255 - c) * t for c in rgb)


def drop_shadow(d, offset, sigma, opacity):
    shape = fill(d)
    moved = np.roll(shape, offset, axis=0)
    moved[:offset] = 0
    return paint(blur(moved, sigma), (0, 0, 0), opacity)


# ---------------------------------------------------------------- frames, buttons, bars

def panel(dark):
    size = 128
    x, y = pixels(size, size)
    body = box(x, y, 64, 60, 54, 50, 22)
    image = drop_shadow(body, 4, 4.0, 0.45)
    face = NIGHT if dark else PAPER
    rim = (96, 112, 150) if dark else (214, 206, 190)
    image = over(paint(fill(body), rim, 0.96 if dark else 1.0), image)
    image = over(paint(fill(body + 3), face, 0.94 if dark else 1.0), image)
    # A lighter line just inside the top edge catches the light.
    gloss = fill(np.maximum(body + 5, -(body + 8))) * (y < 30)
    image = over(paint(gloss, WHITE, 0.12 if dark else 0.6), image)
    # left, bottom, right, top: corner radius plus the shadow margin.
    return image, [34, 48, 34, 48]


def button(colour, pressed):
    width, height = 128, 112
    x, y = pixels(width, height)
    lip = 8
    drop = 6 if pressed else 0
    face = box(x, y, 64, 50 + drop, 58, 44, 26)
    base = box(x, y, 64, 50 + lip, 58, 44, 26)
    image = drop_shadow(base, 3, 3.0, 0.40)
    image = over(paint(fill(base + 0.5 if not pressed else base), shade(colour, 0.62)), image)
    top = shade(colour, 0.88) if pressed else colour
    image = over(paint(fill(face), top), image)
    highlight = fill(np.maximum(face + 4, -(face + 9))) * (y < 34 + drop)
    image = over(paint(highlight, shade(colour, 1.45), 0.85), image)
    outline = fill(np.abs(np.minimum(face, base)) - 1.0)
    image = over(paint(outline, INK, 0.30), image)
    # The same borders pressed or not, so swapping the sprite keeps the layout.
    return image, [34, 46, 34, 42]


def round_button(style, pressed=False):
    size = 128
    x, y = pixels(size, size)
    drop = 6 if pressed else 0
    base = circle(x, y, 64, 66, 54)
    face = circle(x, y, 64, 58 + drop, 54)
    image = drop_shadow(base, 3, 3.0, 0.40)
    if style == "dark":
        image = over(paint(fill(face), NIGHT, 0.62), image)
        image = over(paint(fill(np.abs(face + 2) - 2), WHITE, 0.85), image)
        return image, None
    image = over(paint(fill(base), (176, 180, 192)), image)
    image = over(paint(fill(face), (232, 234, 240) if pressed else WHITE), image)
    highlight = fill(np.maximum(face + 5, -(face + 10))) * (y < 40 + drop)
    image = over(paint(highlight, WHITE, 1.0), image)
    image = over(paint(fill(np.abs(np.minimum(face, base)) - 1.0), INK, 0.30), image)
    return image, None


def pill(width, height, inset):
    x, y = pixels(width, height)
    r = height / 2 - inset
    return x, y, box(x, y, width / 2, height / 2, width / 2 - inset, r, r)


def bar_back():
    x, y, d = pill(256, 48, 2)
    image = paint(fill(d), INK, 0.78)
    image = over(paint(fill(np.abs(d + 1) - 1), WHITE, 0.55), image)
    return image, [24, 23, 24, 23]


def bar_fill(colour):
    x, y, d = pill(256, 48, 6)
    image = paint(fill(d), colour)
    # A glossy band along the top, and a darker one along the bottom, both inside the caps' rows.
    image = over(paint(fill(np.maximum(d, y - 17)) * (y > 9), shade(colour, 1.4), 0.7), image)
    image = over(paint(fill(np.maximum(d, 36 - y)), shade(colour, 0.8), 0.8), image)
    return image, [24, 23, 24, 23]


def slider_track():
    x, y, d = pill(256, 32, 4)
    image = paint(fill(d), INK, 0.72)
    image = over(paint(fill(np.abs(d + 1) - 1), WHITE, 0.45), image)
    return image, [16, 15, 16, 15]


def slider_fill():
    x, y, d = pill(256, 32, 7)
    image = paint(fill(d), GOLD)
    image = over(paint(fill(np.maximum(d, y - 13)) * (y > 8), shade(GOLD, 1.4), 0.7), image)
    return image, [16, 15, 16, 15]


def slider_knob():
    x, y = pixels(64, 64)
    d = circle(x, y, 32, 30, 24)
    image = drop_shadow(d, 3, 2.5, 0.45)
    image = over(paint(fill(d), (200, 204, 214)), image)
    image = over(paint(fill(d + 3), WHITE), image)
    image = over(paint(fill(circle(x, y, 32, 30, 8)), GOLD), image)
    return image, None


def badge():
    # A pill with a short straight middle: it widens for longer counts, never taller.
    x, y = pixels(72, 64)
    d = box(x, y, 36, 32, 34, 30, 30)
    image = paint(fill(d), WHITE)
    image = over(paint(fill(d + 4), RED), image)
    return image, [32, 0, 32, 0]


# ---------------------------------------------------------------- icons (128 px, white on a soft outline)

def speaker(x, y):
    return union(box(x, y, 30, 64, 12, 16, 3), polygon(x, y, [(30, 48), (62, 22), (62, 106), (30, 80)]) + 0)


def wedge(x, y, cx, cy, from_deg, to_deg):
    """The inside of an angle (degrees, 0 = right, clockwise on screen as y points down)."""
    a = np.degrees(np.arctan2(y - cy, x - cx))
    mid = (from_deg + to_deg) / 2
    half = (to_deg - from_deg) / 2
    off = np.abs((a - mid + 180) % 360 - 180)
    return np.where(off <= half, -1.0, 1.0) * 1e3


def star_points(cx, cy, outer, inner):
    return [(cx + (outer if i % 2 == 0 else inner) * math.sin(math.pi * i / 5),
             cy - (outer if i % 2 == 0 else inner) * math.cos(math.pi * i / 5)) for i in range(10)]


def heart(x, y):
    # A heart in unit space (y up, tip at 0, top lobes near 1), scaled to the icon.
    s = 88.0
    px = np.abs(x - 64) / s
    py = (104 - y) / s
    upper = np.hypot(px - 0.25, py - 0.75) - math.sqrt(2) / 4
    m = 0.5 * np.maximum(px + py, 0)
    lower = np.sqrt(np.minimum((px) ** 2 + (py - 1) ** 2, (px - m) ** 2 + (py - m) ** 2)) * np.sign(px - py)
    return np.where(py + px > 1, upper, lower) * s


ICONS = {
    "pause": lambda x, y: union(box(x, y, 44, 64, 13, 38, 5), box(x, y, 84, 64, 13, 38, 5)),
    "play": lambda x, y: polygon(x, y, [(42, 28), (102, 64), (42, 100)]) - 4,
    "home": lambda x, y: cut(
        union(polygon(x, y, [(64, 18), (112, 58), (16, 58)]) - 3, box(x, y, 64, 80, 34, 28, 4)),
        box(x, y, 64, 96, 10, 16, 3)),
    "menu": lambda x, y: union(*(segment(x, y, 28, v, 100, v, 8) for v in (36, 64, 92))),
    "restart": lambda x, y: union(
        cut(ring(x, y, 64, 66, 36, 8), polygon(x, y, [(64, 66), (64, -40), (140, -40), (140, 40)])),
        polygon(x, y, [(48, 10), (84, 30), (48, 52)]) - 2),
    "video_ad": lambda x, y: cut(
        union(box(x, y, 52, 64, 38, 30, 9), polygon(x, y, [(86, 64), (118, 40), (118, 88)]) - 2),
        polygon(x, y, [(40, 48), (68, 64), (40, 80)]) - 1),
    "sound_on": lambda x, y: union(
        speaker(x, y),
        np.maximum(union(ring(x, y, 62, 64, 24, 5), ring(x, y, 62, 64, 42, 5)), wedge(x, y, 62, 64, -48, 48))),
    "sound_off": lambda x, y: union(
        speaker(x, y), segment(x, y, 78, 48, 110, 80, 6), segment(x, y, 110, 48, 78, 80, 6)),
    "heart": heart,
    "coin": lambda x, y: cut(circle(x, y, 64, 64, 48), ring(x, y, 64, 64, 37, 3),
                             polygon(x, y, star_points(64, 66, 24, 10)) - 1),
    "star": lambda x, y: polygon(x, y, star_points(64, 68, 56, 24)) - 3,
    "skull": lambda x, y: cut(
        union(circle(x, y, 64, 54, 40), box(x, y, 64, 90, 24, 18, 6)),
        circle(x, y, 47, 58, 12), circle(x, y, 81, 58, 12),
        polygon(x, y, [(64, 70), (57, 82), (71, 82)]),
        box(x, y, 56, 100, 2.5, 9, 1), box(x, y, 72, 100, 2.5, 9, 1)),
    "trophy": lambda x, y: union(
        np.maximum(circle(x, y, 64, 34, 34), 20 - y),
        np.maximum(union(ring(x, y, 30, 42, 14, 5), ring(x, y, 98, 42, 14, 5)), np.abs(x - 64) * -1 + 24),
        box(x, y, 64, 80, 7, 14, 2), box(x, y, 64, 94, 18, 5, 3), box(x, y, 64, 106, 30, 7, 4)),
    "settings": lambda x, y: cut(
        union(circle(x, y, 64, 64, 36), *(box(x, y, 64 + 42 * math.cos(math.radians(a)),
                                              64 + 42 * math.sin(math.radians(a)), 10, 9, 3, a)
                                          for a in range(0, 360, 45))),
        circle(x, y, 64, 64, 14)),
    "sensitivity": lambda x, y: union(
        *(segment(x, y, 24, v, 104, v, 4) for v in (34, 64, 94)),
        circle(x, y, 46, 34, 12), circle(x, y, 84, 64, 12), circle(x, y, 58, 94, 12)),
    "back": lambda x, y: union(
        segment(x, y, 34, 64, 100, 64, 9), segment(x, y, 34, 64, 66, 32, 9), segment(x, y, 34, 64, 66, 96, 9)),
    "crosshair_dot": lambda x, y: union(circle(x, y, 64, 64, 10), ring(x, y, 64, 64, 38, 5)),
    "lock": lambda x, y: cut(
        union(np.maximum(ring(x, y, 64, 50, 24, 7), y - 60), box(x, y, 64, 84, 38, 28, 8)),
        circle(x, y, 64, 78, 9), box(x, y, 64, 90, 4, 10, 2)),
    "check": lambda x, y: union(segment(x, y, 26, 66, 52, 92, 10), segment(x, y, 52, 92, 102, 36, 10)),
    "close": lambda x, y: union(segment(x, y, 34, 34, 94, 94, 10), segment(x, y, 94, 34, 34, 94, 10)),
}


def icon(shape):
    x, y = pixels(128, 128)
    d = shape(x, y)
    outline = paint(fill(d - 4), INK, 0.55)
    return over(paint(fill(d), WHITE), outline), None


# ---------------------------------------------------------------- output

def images():
    yield "panel_light", panel(False)
    yield "panel_dark", panel(True)
    for name, colour in (("green", GREEN), ("blue", BLUE), ("red", RED), ("grey", GREY)):
        yield f"button_{name}", button(colour, False)
        yield f"button_{name}_pressed", button(colour, True)
    yield "round_white", round_button("white")
    yield "round_white_pressed", round_button("white", True)
    yield "round_dark", round_button("dark")
    yield "bar_back", bar_back()
    for name, colour in (("red", RED), ("green", GREEN), ("gold", GOLD), ("white", WHITE)):
        yield f"bar_fill_{name}", bar_fill(colour)
    yield "slider_track", slider_track()
    yield "slider_fill", slider_fill()
    yield "slider_knob", slider_knob()
    yield "badge", badge()
    for name, shape in ICONS.items():
        yield f"icon_{name}", icon(shape)


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets"
    folder = assets / "ui" / "skin"
    for name, (image, border) in images():
        save_png(folder / f"{name}.png", to_bytes(image))
        height, width = image.shape[:2]
        sprite = {"type": "Engine::UI::Sprite", "texture": f"ui/skin/{name}.png", "rect": [0, 0, width, height],
                  "pixelsPerUnit": 1}
        if border:
            sprite["border"] = border
        (folder / f"{name}.sprite.json").write_text(json.dumps(sprite) + "\n")


if __name__ == "__main__":
    main()

"""Backgrounds: the home field of each field level, the gold mine, the Demon King's battle grounds, the
summoning room, the settings page, the game-over sky and the trial cave's picture.

Screen backgrounds are 640 x 1280 pixels (320 x 640 points), taller than the 480-point design so that
tall phones see no edge; the game centres them, so the middle 480 points (pixels 160 to 1120) are the
ones every phone shows. On the field the horizon sits at pixel 420, above the enemies.

Field levels (the "Battle_background" and "Icon_name" of "items_fields.plist"):
    1 meadow   2 forest   3 lakeside   4 desert   5 snowfield   6 volcano   7 sky islands   8 castle road
as "main_back_1_1.png" ... "main_back_1_8.png" (atlas "main_gameimage_back2", which the ending loads
again) and the list icons "main_item_field_1.png" ... "main_item_field_8.png" (item atlas).
"""

import math
import random

from .core import (INK, WHITE, add_frame, darker, ellipse, fill_stroke, hexrgb, lighter, mix, polygon,
                   radial, rounded_rect, set_rgb, sparkle, star, vgradient)

H = hexrgb
W_BG, H_BG = 640, 1280
HORIZON = 420


# ----------------------------------------------------------------------------------------------
# Landscape pieces

def sky(ctx, w, h, top, bottom, y1=HORIZON):
    ctx.set_source(vgradient(0, y1, [(0, top), (1, bottom)]))
    ctx.rectangle(0, 0, w, y1 + 2)
    ctx.fill()


def cloud(ctx, x, y, s, colour=WHITE, alpha=0.95):
    for dx, dy, r in ((-0.5, 0.1, 0.32), (-0.15, -0.12, 0.42), (0.25, -0.02, 0.36), (0.55, 0.14, 0.26)):
        ellipse(ctx, x + dx * s, y + dy * s, r * s, r * s * 0.8)
    ctx.rectangle(x - 0.6 * s, y + 0.05 * s, 1.25 * s, 0.3 * s)
    set_rgb(ctx, colour, alpha)
    ctx.fill()


def ridge(ctx, w, base, height, colour, rng, peaks=6, sharp=False, outline=False):
    ctx.new_path()
    ctx.move_to(0, base)
    step = w / peaks
    x = 0.0
    while x < w + step:
        top = base - height * rng.uniform(0.55, 1.0)
        if sharp:
            ctx.line_to(x + step * 0.5, top)
            ctx.line_to(x + step, base - height * rng.uniform(0.1, 0.35))
        else:
            ctx.curve_to(x + step * 0.2, top, x + step * 0.8, top, x + step, base - height * rng.uniform(0.1, 0.3))
        x += step
    ctx.line_to(w, base + 4)
    ctx.line_to(0, base + 4)
    ctx.close_path()
    set_rgb(ctx, colour)
    if outline:
        ctx.fill_preserve()
        set_rgb(ctx, darker(colour, 0.3))
        ctx.set_line_width(3)
        ctx.stroke()
    else:
        ctx.fill()


def ground(ctx, w, h, far, near, y0=HORIZON):
    ctx.set_source(vgradient(y0, h, [(0, far), (1, near)]))
    ctx.rectangle(0, y0, w, h - y0)
    ctx.fill()


def tufts(ctx, rng, w, y0, y1, colour, count=40, size=10):
    for _ in range(count):
        y = rng.uniform(y0, y1)
        k = 0.5 + (y - y0) / max(1, (y1 - y0))
        x = rng.uniform(0, w)
        s = size * k
        ctx.new_path()
        ctx.move_to(x - s, y)
        ctx.line_to(x - s * 0.4, y - s * 1.2)
        ctx.line_to(x, y - s * 0.3)
        ctx.line_to(x + s * 0.4, y - s * 1.4)
        ctx.line_to(x + s, y)
        ctx.close_path()
        set_rgb(ctx, colour)
        ctx.fill()


def flowers(ctx, rng, w, y0, y1, colours, count=24):
    for _ in range(count):
        y = rng.uniform(y0, y1)
        k = 0.5 + (y - y0) / max(1, (y1 - y0))
        x = rng.uniform(0, w)
        c = rng.choice(colours)
        for a in range(5):
            ang = a * 2 * math.pi / 5
            ellipse(ctx, x + 4 * k * math.cos(ang), y + 4 * k * math.sin(ang), 3 * k, 3 * k)
        set_rgb(ctx, c)
        ctx.fill()
        ellipse(ctx, x, y, 2 * k, 2 * k)
        set_rgb(ctx, H("#fff3a0"))
        ctx.fill()


def rocks(ctx, rng, w, y0, y1, colour, count=10):
    for _ in range(count):
        y = rng.uniform(y0, y1)
        k = 0.6 + (y - y0) / max(1, (y1 - y0))
        x = rng.uniform(0, w)
        r = rng.uniform(8, 16) * k
        ctx.new_path()
        ctx.move_to(x - r, y)
        ctx.curve_to(x - r, y - r * 0.9, x + r * 0.8, y - r, x + r, y)
        ctx.close_path()
        fill_stroke(ctx, colour, darker(colour, 0.45), 2.5)
        ellipse(ctx, x - r * 0.3, y - r * 0.5, r * 0.25, r * 0.15)
        ctx.set_source_rgba(1, 1, 1, 0.3)
        ctx.fill()


def tree(ctx, x, y, s, leaf, trunk=H("#7a4a2a"), kind="round"):
    rounded_rect(ctx, x - s * 0.09, y - s * 0.5, s * 0.18, s * 0.5, s * 0.05)
    fill_stroke(ctx, trunk, INK, max(2.0, s * 0.04))
    if kind == "pine":
        for i in range(3):
            wid = s * (0.55 - i * 0.12)
            top = y - s * (0.45 + i * 0.32)
            ctx.new_path()
            polygon(ctx, [(x - wid, top + s * 0.3), (x, top - s * 0.25), (x + wid, top + s * 0.3)])
            fill_stroke(ctx, leaf, INK, max(2.0, s * 0.04))
    else:
        for dx, dy, r in ((-0.22, -0.62, 0.3), (0.22, -0.62, 0.3), (0.0, -0.86, 0.36)):
            ellipse(ctx, x + dx * s, y + dy * s, r * s, r * s)
            fill_stroke(ctx, leaf, INK, max(2.0, s * 0.04))
        ellipse(ctx, x - s * 0.12, y - s * 0.95, s * 0.1, s * 0.07)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()


def path_band(ctx, w, h, colour, y0=HORIZON):
    """A road from the horizon to the bottom, widening towards the viewer."""
    ctx.new_path()
    ctx.move_to(w * 0.47, y0)
    ctx.curve_to(w * 0.4, y0 + 200, w * 0.2, y0 + 500, w * 0.12, h)
    ctx.line_to(w * 0.88, h)
    ctx.curve_to(w * 0.8, y0 + 500, w * 0.6, y0 + 200, w * 0.53, y0)
    ctx.close_path()
    set_rgb(ctx, colour)
    ctx.fill()


def vignette(ctx, w, h, alpha=0.25):
    ctx.set_source(vgradient(0, h, [(0, (0, 0, 0, alpha)), (0.2, (0, 0, 0, 0)), (0.8, (0, 0, 0, 0)),
                                    (1, (0, 0, 0, alpha * 1.4))]))
    ctx.paint()


def sun(ctx, x, y, r, colour=H("#fff2a8")):
    ctx.set_source(radial(x, y, r * 3, [(0, colour + (0.7,)), (1, colour + (0.0,))]))
    ctx.paint()
    ellipse(ctx, x, y, r, r)
    set_rgb(ctx, colour)
    ctx.fill()


# ----------------------------------------------------------------------------------------------
# Field levels

def field_meadow(ctx, w, h, rng):
    sky(ctx, w, h, H("#5fb8ff"), H("#cdeeff"))
    sun(ctx, 500, 250, 36)
    for x, y, s in ((120, 230, 90), (420, 170, 70), (560, 330, 60), (260, 320, 50)):
        cloud(ctx, x, y, s)
    ridge(ctx, w, HORIZON, 90, H("#8fcf8a"), rng, peaks=4)
    ridge(ctx, w, HORIZON + 10, 50, H("#6fbf5f"), rng, peaks=5)
    ground(ctx, w, h, H("#7ccc5a"), H("#4f9e3a"), HORIZON + 8)
    path_band(ctx, w, h, H("#e8d39a"))
    for x, y, s in ((40, HORIZON + 40, 70), (600, HORIZON + 60, 80), (30, 1020, 150), (610, 980, 140)):
        tree(ctx, x, y, s, H("#3f9a3a"))
    tufts(ctx, rng, w, HORIZON + 30, h, H("#3f8a30"), 60, 9)
    flowers(ctx, rng, w, HORIZON + 40, h, [H("#ff7eb6"), H("#ffffff"), H("#ffd23a")], 40)


def field_forest(ctx, w, h, rng):
    sky(ctx, w, h, H("#78c7a0"), H("#e0f5d0"))
    for x, y, s in ((160, 200, 70), (480, 260, 80)):
        cloud(ctx, x, y, s, alpha=0.8)
    for i in range(14):
        tree(ctx, i * 50 + rng.uniform(-10, 10), HORIZON + 10, rng.uniform(90, 130), H("#2f7a4a"), kind="pine")
    ground(ctx, w, h, H("#5a9e48"), H("#3a7030"), HORIZON + 8)
    path_band(ctx, w, h, H("#b08a5a"))
    for x, y, s in ((20, 700, 200), (630, 760, 210), (60, 1150, 260), (590, 1180, 250)):
        tree(ctx, x, y, s, H("#2f8a3a"), kind="pine")
    rocks(ctx, rng, w, HORIZON + 60, h, H("#9aa0a8"), 8)
    tufts(ctx, rng, w, HORIZON + 30, h, H("#2f6a28"), 60, 9)
    for _ in range(12):
        x, y = rng.uniform(60, w - 60), rng.uniform(HORIZON + 60, h - 100)
        ellipse(ctx, x, y, 5, 4)
        set_rgb(ctx, H("#e8453c"))
        ctx.fill()


def field_lake(ctx, w, h, rng):
    sky(ctx, w, h, H("#4aa3f0"), H("#d8f0ff"))
    for x, y, s in ((140, 200, 80), (500, 240, 90)):
        cloud(ctx, x, y, s)
    ridge(ctx, w, HORIZON - 20, 110, H("#8aa6c8"), rng, peaks=3, sharp=True)
    ctx.set_source(vgradient(HORIZON - 20, HORIZON + 150, [(0, H("#5fb0e8")), (1, H("#3b86d0"))]))
    ctx.rectangle(0, HORIZON - 22, w, 172)
    ctx.fill()
    for _ in range(16):
        x, y = rng.uniform(0, w), rng.uniform(HORIZON, HORIZON + 140)
        ctx.rectangle(x, y, rng.uniform(20, 60), 3)
        ctx.set_source_rgba(1, 1, 1, 0.5)
        ctx.fill()
    ctx.new_path()
    ctx.move_to(0, HORIZON + 150)
    ctx.curve_to(w * 0.3, HORIZON + 120, w * 0.7, HORIZON + 170, w, HORIZON + 140)
    ctx.line_to(w, h)
    ctx.line_to(0, h)
    ctx.close_path()
    ctx.set_source(vgradient(HORIZON + 120, h, [(0, H("#f2e2a8")), (0.25, H("#8fd06a")), (1, H("#4f9e3a"))]))
    ctx.fill()
    for x, y, s in ((40, 1000, 160), (600, 1060, 150)):
        tree(ctx, x, y, s, H("#4fb04a"))
    tufts(ctx, rng, w, HORIZON + 240, h, H("#3f8a30"), 50, 9)
    flowers(ctx, rng, w, HORIZON + 260, h, [H("#9ad0ff"), H("#ffffff")], 30)


def field_desert(ctx, w, h, rng):
    sky(ctx, w, h, H("#ffb86b"), H("#fff0c8"))
    sun(ctx, 460, 220, 48, H("#fff6c8"))
    ridge(ctx, w, HORIZON, 70, H("#e8b56a"), rng, peaks=3)
    # A far pyramid.
    ctx.new_path()
    polygon(ctx, [(120, HORIZON - 10), (200, HORIZON - 120), (280, HORIZON - 10)])
    set_rgb(ctx, H("#d99a52"))
    ctx.fill()
    ctx.new_path()
    polygon(ctx, [(200, HORIZON - 120), (280, HORIZON - 10), (230, HORIZON - 10)])
    set_rgb(ctx, H("#c0823e"))
    ctx.fill()
    ground(ctx, w, h, H("#f2cf8a"), H("#d9a45a"), HORIZON)
    for i in range(6):
        y = HORIZON + 80 + i * 130
        ctx.new_path()
        ctx.move_to(0, y)
        ctx.curve_to(w * 0.3, y - 30, w * 0.6, y + 30, w, y - 10)
        set_rgb(ctx, H("#e6b86e"))
        ctx.set_line_width(5)
        ctx.stroke()
    for x, y, s in ((50, 900, 1.0), (600, 1050, 1.2), (590, HORIZON + 60, 0.5)):
        cactus(ctx, x, y, s)
    rocks(ctx, rng, w, HORIZON + 60, h, H("#c9955a"), 8)


def cactus(ctx, x, y, s):
    green = H("#4fa84a")
    rounded_rect(ctx, x - 14 * s, y - 120 * s, 28 * s, 120 * s, 14 * s)
    fill_stroke(ctx, green, INK, 3)
    for sign, hy in ((-1, 70), (1, 90)):
        ctx.new_path()
        ctx.move_to(x + sign * 12 * s, y - hy * s + 20 * s)
        ctx.line_to(x + sign * 34 * s, y - hy * s + 20 * s)
        ctx.line_to(x + sign * 34 * s, y - hy * s - 20 * s)
        set_rgb(ctx, INK)
        ctx.set_line_width(26 * s)
        ctx.stroke_preserve()
        set_rgb(ctx, green)
        ctx.set_line_width(20 * s)
        ctx.stroke()


def field_snow(ctx, w, h, rng):
    sky(ctx, w, h, H("#8fb6e8"), H("#eef6ff"))
    ridge(ctx, w, HORIZON, 180, H("#9fb4dc"), rng, peaks=3, sharp=True)
    # Snow caps.
    ridge(ctx, w, HORIZON, 60, H("#e8f0fa"), rng, peaks=5)
    ground(ctx, w, h, H("#eef4fc"), H("#cfdcf0"), HORIZON)
    path_band(ctx, w, h, H("#dde8f6"))
    for x, y, s in ((30, 720, 190), (610, 800, 200), (40, 1180, 240), (600, 1200, 230)):
        tree(ctx, x, y, s, H("#3f7a6a"), kind="pine")
    for _ in range(60):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        ellipse(ctx, x, y, 3, 3)
        set_rgb(ctx, WHITE, 0.8)
        ctx.fill()
    rocks(ctx, rng, w, HORIZON + 80, h, H("#a8b6c8"), 7)


def field_volcano(ctx, w, h, rng):
    sky(ctx, w, h, H("#4a1f2a"), H("#ff8a4a"))
    ctx.new_path()
    polygon(ctx, [(200, HORIZON), (290, HORIZON - 190), (350, HORIZON - 190), (440, HORIZON)])
    set_rgb(ctx, H("#5a2a2a"))
    ctx.fill()
    ctx.set_source(radial(320, HORIZON - 200, 120, [(0, (1, 0.6, 0.2, 0.9)), (1, (1, 0.3, 0.1, 0))]))
    ctx.paint()
    for i in range(4):
        cloud(ctx, 250 + i * 40, HORIZON - 260 - i * 40, 40 + i * 10, H("#5a4a50"), 0.8)
    ridge(ctx, w, HORIZON + 6, 60, H("#6a3030"), rng, peaks=5, sharp=True)
    ground(ctx, w, h, H("#7a4a3a"), H("#4a2a26"), HORIZON)
    for i in range(3):
        ctx.new_path()
        y = HORIZON + 140 + i * 260
        ctx.move_to(0 if i % 2 == 0 else w, y)
        ctx.curve_to(w * 0.3, y + 40, w * 0.5, y - 20, w * (0.7 if i % 2 == 0 else 0.3), y + 60)
        set_rgb(ctx, H("#ff7a2a"))
        ctx.set_line_width(14)
        ctx.stroke_preserve()
        set_rgb(ctx, H("#ffd24d"))
        ctx.set_line_width(5)
        ctx.stroke()
    rocks(ctx, rng, w, HORIZON + 40, h, H("#5a3a34"), 14)
    for _ in range(30):
        x, y = rng.uniform(0, w), rng.uniform(0, HORIZON + 200)
        ellipse(ctx, x, y, 2.5, 2.5)
        set_rgb(ctx, H("#ffb04d"), 0.8)
        ctx.fill()


def field_sky(ctx, w, h, rng):
    sky(ctx, w, h, H("#3a7ae0"), H("#bfe4ff"), y1=h)
    sun(ctx, 520, 160, 40)
    for x, y, s in ((100, 300, 70), (560, 380, 60)):
        cloud(ctx, x, y, s)
    # Floating islands on the horizon.
    for x, y, s in ((110, HORIZON - 30, 60), (520, HORIZON - 60, 45)):
        ctx.new_path()
        ctx.move_to(x - s, y)
        ctx.line_to(x + s, y)
        ctx.line_to(x + s * 0.3, y + s * 0.9)
        ctx.line_to(x - s * 0.3, y + s * 0.7)
        ctx.close_path()
        fill_stroke(ctx, H("#a07a5a"), INK, 3)
        rounded_rect(ctx, x - s, y - 10, 2 * s, 14, 6)
        fill_stroke(ctx, H("#6fcf6a"), INK, 3)
        tree(ctx, x, y - 6, s * 0.9, H("#3f9a3a"))
    # A floor of clouds.
    ctx.set_source(vgradient(HORIZON, h, [(0, H("#f4f9ff")), (1, H("#d0e2f8"))]))
    ctx.rectangle(0, HORIZON + 30, w, h)
    ctx.fill()
    for i in range(12):
        cloud(ctx, (i % 4) * 200 + rng.uniform(-30, 30), HORIZON + 40 + (i // 4) * 300 + rng.uniform(-20, 20),
              rng.uniform(90, 130), H("#ffffff"), 0.9)
    for _ in range(14):
        sparkle(ctx, rng.uniform(0, w), rng.uniform(HORIZON, h), rng.uniform(4, 8), H("#fff6b0"))


def field_castle(ctx, w, h, rng):
    sky(ctx, w, h, H("#1e1236"), H("#7a3a8a"))
    ellipse(ctx, 480, 200, 40, 40)
    set_rgb(ctx, H("#ff6a6a"))
    ctx.fill()
    for _ in range(30):
        sparkle(ctx, rng.uniform(0, w), rng.uniform(0, HORIZON - 100), rng.uniform(2, 4), WHITE, 0.8)
    castle(ctx, w / 2, HORIZON + 6, 1.0, H("#2a1a3a"))
    ridge(ctx, w, HORIZON + 8, 50, H("#3a2440"), rng, peaks=6, sharp=True)
    ground(ctx, w, h, H("#4a3a4a"), H("#2a2030"), HORIZON + 6)
    path_band(ctx, w, h, H("#5a4a5a"))
    for x, y, s in ((40, 800, 180), (600, 900, 190)):
        dead_tree(ctx, x, y, s)
    rocks(ctx, rng, w, HORIZON + 60, h, H("#5a4a5e"), 12)


def castle(ctx, cx, base, s, colour):
    set_rgb(ctx, colour)
    ctx.rectangle(cx - 110 * s, base - 120 * s, 220 * s, 120 * s)
    ctx.fill()
    for dx, tw, th in ((-120, 40, 190), (80, 40, 190), (-30, 60, 250)):
        ctx.rectangle(cx + dx * s, base - th * s, tw * s, th * s)
        ctx.fill()
        ctx.new_path()
        polygon(ctx, [(cx + (dx - 6) * s, base - th * s), (cx + (dx + tw / 2) * s, base - (th + 50) * s),
                      (cx + (dx + tw + 6) * s, base - th * s)])
        ctx.fill()
    for dx, dy in ((-95, 90), (-10, 180), (105, 120), (-40, 60), (40, 70)):
        ctx.rectangle(cx + dx * s, base - dy * s, 10 * s, 16 * s)
        set_rgb(ctx, H("#ffcc4d"))
        ctx.fill()
    set_rgb(ctx, colour)


def dead_tree(ctx, x, y, s):
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.line_to(x, y - s * 0.6)
    ctx.move_to(x, y - s * 0.4)
    ctx.line_to(x - s * 0.3, y - s * 0.7)
    ctx.move_to(x, y - s * 0.5)
    ctx.line_to(x + s * 0.28, y - s * 0.8)
    ctx.move_to(x - s * 0.15, y - s * 0.55)
    ctx.line_to(x - s * 0.1, y - s * 0.8)
    set_rgb(ctx, INK)
    ctx.set_line_width(s * 0.1)
    ctx.stroke_preserve()
    set_rgb(ctx, H("#4a3040"))
    ctx.set_line_width(s * 0.06)
    ctx.stroke()


FIELDS = [field_meadow, field_forest, field_lake, field_desert, field_snow, field_volcano, field_sky,
          field_castle]


def field_frame(ctx, w, h, level):
    ctx.save()
    ctx.scale(w / W_BG, h / H_BG)
    FIELDS[level - 1](ctx, W_BG, H_BG, random.Random(level * 101))
    vignette(ctx, W_BG, H_BG, 0.18)
    ctx.restore()


def field_icon(ctx, w, h, level):
    rounded_rect(ctx, 3, 3, w - 6, h - 6, 18)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 7, 7, w - 14, h - 14, 14)
    ctx.save()
    ctx.clip()
    # The part of the field around the horizon.
    k = (w - 14) / 300.0
    ctx.translate(7 - 170 * k, 7 - 260 * k)
    ctx.scale(k, k)
    FIELDS[level - 1](ctx, W_BG, H_BG, random.Random(level * 101))
    ctx.restore()
    rounded_rect(ctx, 7, 7, w - 14, h - 14, 14)
    set_rgb(ctx, H("#f6c443"))
    ctx.set_line_width(4)
    ctx.stroke()
    ellipse(ctx, w - 26, h - 26, 16, 16)
    fill_stroke(ctx, H("#26356b"), INK, 3)
    from .core import caption
    caption(ctx, str(level), w - 26, h - 26, 16, outline_width=2)


# ----------------------------------------------------------------------------------------------
# Other screens

def gold_mine(ctx, w, h):
    rng = random.Random(3)
    ctx.set_source(vgradient(0, h, [(0, H("#3a2a22")), (0.35, H("#6a4a34")), (1, H("#4a3426"))]))
    ctx.paint()
    # Rock wall at the back with veins of gold.
    for _ in range(70):
        x, y = rng.uniform(0, w), rng.uniform(0, 470)
        r = rng.uniform(20, 60)
        ellipse(ctx, x, y, r, r * 0.7)
        set_rgb(ctx, mix(H("#5a4030"), H("#7a5a44"), rng.random()), 0.8)
        ctx.fill()
    for _ in range(8):
        x, y = rng.uniform(40, w - 40), rng.uniform(80, 420)
        ctx.new_path()
        ctx.move_to(x, y)
        for _ in range(4):
            x += rng.uniform(-40, 40)
            y += rng.uniform(10, 30)
            ctx.line_to(x, y)
        set_rgb(ctx, H("#f6c443"), 0.8)
        ctx.set_line_width(4)
        ctx.stroke()
    # Timber frame of the gallery.
    for x in (40, w - 70):
        rounded_rect(ctx, x, 140, 30, 360, 4)
        fill_stroke(ctx, H("#8a5a33"), INK, 4)
    rounded_rect(ctx, 20, 120, w - 40, 34, 4)
    fill_stroke(ctx, H("#9a6a3a"), INK, 4)
    for x in (140, w - 140):
        ctx.new_path()
        ctx.move_to(x, 154)
        ctx.line_to(x, 190)
        set_rgb(ctx, INK)
        ctx.set_line_width(3)
        ctx.stroke()
        ellipse(ctx, x, 206, 16, 20)
        ctx.set_source(radial(x, 206, 90, [(0, (1, 0.85, 0.4, 0.9)), (1, (1, 0.7, 0.2, 0))]))
        ctx.paint()
        ellipse(ctx, x, 206, 14, 18)
        fill_stroke(ctx, H("#ffe38a"), INK, 3)
    # Crystals in the wall.
    for x, y, c in ((100, 330, "#4fe0c8"), (540, 300, "#ff6bd6"), (300, 260, "#6fb3ff")):
        for i, (dx, s) in enumerate(((-14, 0.7), (0, 1.0), (14, 0.8))):
            ctx.new_path()
            polygon(ctx, [(x + dx - 9 * s, y), (x + dx, y - 44 * s), (x + dx + 9 * s, y)])
            fill_stroke(ctx, H(c), INK, 2.5)
    # The floor where coins lie.
    ctx.set_source(vgradient(470, h, [(0, H("#8a6444")), (1, H("#5a3e2a"))]))
    ctx.rectangle(0, 470, w, h - 470)
    ctx.fill()
    ctx.rectangle(0, 466, w, 8)
    set_rgb(ctx, H("#3a2a1e"))
    ctx.fill()
    for _ in range(40):
        x, y = rng.uniform(0, w), rng.uniform(500, h)
        ellipse(ctx, x, y, rng.uniform(6, 16), rng.uniform(3, 7))
        set_rgb(ctx, H("#6a4a34"), 0.7)
        ctx.fill()
    # Mine-cart rails along the left.
    for x0, x1 in ((60, 10), (110, 70)):
        ctx.new_path()
        ctx.move_to(x0 + 70, 474)
        ctx.line_to(x1 - 10, h)
        set_rgb(ctx, H("#9aa5b5"))
        ctx.set_line_width(6)
        ctx.stroke()
    ctx.set_source(radial(w / 2, 800, 420, [(0, (1, 0.85, 0.5, 0.18)), (1, (0, 0, 0, 0.0))]))
    ctx.paint()
    vignette(ctx, w, h, 0.35)


def throne_room(ctx, w, h):
    ctx.set_source(vgradient(0, h, [(0, H("#1a1026")), (0.5, H("#3a2244")), (1, H("#24162e"))]))
    ctx.paint()
    for i, x in enumerate((40, 180, 460, 600)):
        ctx.rectangle(x - 30, 0, 60, 860)
        ctx.set_source(vgradient(0, 860, [(0, H("#2a1f3a")), (1, H("#4a3a5a"))]))
        ctx.fill()
        ctx.rectangle(x - 40, 840, 80, 30)
        set_rgb(ctx, H("#5a4a6a"))
        ctx.fill()
        # Torches.
        ellipse(ctx, x, 420, 26, 40)
        ctx.set_source(radial(x, 420, 120, [(0, (1, 0.6, 0.2, 0.8)), (1, (1, 0.3, 0.1, 0))]))
        ctx.paint()
        ctx.new_path()
        ctx.move_to(x, 380)
        ctx.curve_to(x - 20, 420, x + 20, 420, x, 380)
        ctx.curve_to(x + 18, 430, x - 18, 440, x, 380)
        set_rgb(ctx, H("#ffb04d"))
        ctx.fill()
        rounded_rect(ctx, x - 8, 430, 16, 40, 4)
        fill_stroke(ctx, H("#6a4a2a"), INK, 2)
    # Red banners with the king's mark.
    for x in (110, 530):
        ctx.new_path()
        polygon(ctx, [(x - 40, 60), (x + 40, 60), (x + 40, 320), (x, 290), (x - 40, 320)])
        fill_stroke(ctx, H("#a3203a"), INK, 4)
        ctx.new_path()
        star(ctx, x, 170, 24, 10)
        fill_stroke(ctx, H("#f6c443"), INK, 2)
    # Floor and carpet.
    ctx.set_source(vgradient(860, h, [(0, H("#3a2f48")), (1, H("#1e1828"))]))
    ctx.rectangle(0, 860, w, h - 860)
    ctx.fill()
    for i in range(8):
        y = 880 + i * 55
        ctx.rectangle(0, y, w, 2)
        ctx.set_source_rgba(1, 1, 1, 0.06)
        ctx.fill()
    ctx.new_path()
    polygon(ctx, [(260, 860), (380, 860), (470, h), (170, h)])
    fill_stroke(ctx, H("#b3203a"), None)
    ctx.new_path()
    polygon(ctx, [(270, 860), (370, 860), (450, h), (190, h)])
    set_rgb(ctx, H("#f6c443"))
    ctx.set_line_width(4)
    ctx.stroke()
    vignette(ctx, w, h, 0.4)


def ruined_world(ctx, w, h, rng=None, lightning=True):
    rng = rng or random.Random(13)
    ctx.set_source(vgradient(0, h, [(0, H("#12060e")), (0.4, H("#6a1020")), (0.62, H("#ff6a3a")),
                                    (0.68, H("#3a1a1a")), (1, H("#1a0c0c"))]))
    ctx.paint()
    ellipse(ctx, 460, 300, 70, 70)
    ctx.set_source(radial(460, 300, 200, [(0, (1, 0.3, 0.2, 0.6)), (1, (1, 0.1, 0.1, 0))]))
    ctx.paint()
    ellipse(ctx, 460, 300, 64, 64)
    set_rgb(ctx, H("#ff4a3a"))
    ctx.fill()
    for i in range(5):
        cloud(ctx, rng.uniform(0, w), rng.uniform(60, 500), rng.uniform(80, 140), H("#3a1a26"), 0.85)
    if lightning:
        for x0 in (120, 560):
            ctx.new_path()
            ctx.move_to(x0, 0)
            x, y = x0, 0
            for _ in range(6):
                x += rng.uniform(-30, 30)
                y += rng.uniform(40, 70)
                ctx.line_to(x, y)
            set_rgb(ctx, H("#ffe9c8"), 0.85)
            ctx.set_line_width(4)
            ctx.stroke()
    base = 860
    for i in range(7):
        x = i * 100 + rng.uniform(-20, 20)
        top = base - rng.uniform(60, 200)
        ctx.new_path()
        polygon(ctx, [(x, base), (x, top + 20), (x + 20, top), (x + 40, top + 30), (x + 60, top + 10), (x + 60, base)])
        set_rgb(ctx, H("#1a0a10"))
        ctx.fill()
    ctx.rectangle(0, base - 2, w, h - base + 2)
    ctx.set_source(vgradient(base, h, [(0, H("#2a1410")), (1, H("#120808"))]))
    ctx.fill()
    rocks(ctx, rng, w, base + 40, h, H("#3a2420"), 12)
    vignette(ctx, w, h, 0.4)


def gameover_sky(ctx, w, h):
    ctx.set_source(vgradient(0, h, [(0, H("#05030a")), (0.45, H("#2a0a1a")), (0.8, H("#5a1020")), (1, H("#1a0606"))]))
    ctx.paint()
    rng = random.Random(21)
    for _ in range(40):
        sparkle(ctx, rng.uniform(0, w), rng.uniform(0, 600), rng.uniform(1.5, 3.5), WHITE, 0.6)
    for i in range(6):
        cloud(ctx, rng.uniform(0, w), rng.uniform(300, 900), rng.uniform(100, 160), H("#1a0a14"), 0.8)
    castle(ctx, w / 2, 1060, 1.3, H("#0e0610"))
    ctx.rectangle(0, 1056, w, h)
    set_rgb(ctx, H("#0e0610"))
    ctx.fill()


def summon_room(ctx, w, h):
    ctx.set_source(vgradient(0, h, [(0, H("#140a26")), (0.45, H("#2e1a4e")), (1, H("#180e2a"))]))
    ctx.paint()
    rng = random.Random(4)
    # Stone blocks on the walls.
    for row in range(22):
        y = row * 40
        off = 40 if row % 2 else 0
        for col in range(-1, 9):
            x = col * 80 + off
            rounded_rect(ctx, x + 3, y + 3, 74, 34, 5)
            set_rgb(ctx, mix(H("#2a1c44"), H("#3a2a5a"), rng.random()), 0.9)
            ctx.fill()
    # Pillars and hanging runes.
    for x in (60, w - 60):
        ctx.rectangle(x - 36, 0, 72, 900)
        ctx.set_source(vgradient(0, 900, [(0, H("#3a2a5a")), (1, H("#4a3a6a"))]))
        ctx.fill()
        for y in (200, 420, 640):
            ctx.new_path()
            polygon(ctx, [(x, y - 18), (x + 14, y), (x, y + 18), (x - 14, y)])
            set_rgb(ctx, H("#c58bff"))
            ctx.fill()
    ctx.set_source(radial(w / 2, 560, 380, [(0, (0.75, 0.45, 1, 0.45)), (1, (0.3, 0.1, 0.6, 0))]))
    ctx.paint()
    # Floor.
    ctx.set_source(vgradient(880, h, [(0, H("#3a2a54")), (1, H("#1a1028"))]))
    ctx.rectangle(0, 880, w, h - 880)
    ctx.fill()
    for i in range(9):
        ctx.new_path()
        ctx.move_to(w / 2, 880)
        ctx.line_to(-200 + i * 130, h)
        ctx.set_source_rgba(1, 1, 1, 0.05)
        ctx.set_line_width(2)
        ctx.stroke()
    for _ in range(24):
        sparkle(ctx, rng.uniform(0, w), rng.uniform(0, 900), rng.uniform(2, 5), H("#e6c8ff"), 0.7)


def summon_gate(ctx, w, h, open_):
    """The summoning gate: a stone arch whose doors open on a swirling portal."""
    arch_top = 40
    cx = w / 2
    ctx.new_path()
    ctx.move_to(20, h - 8)
    ctx.line_to(20, arch_top + 150)
    ctx.curve_to(20, arch_top - 20, w - 20, arch_top - 20, w - 20, arch_top + 150)
    ctx.line_to(w - 20, h - 8)
    ctx.close_path()
    fill_stroke(ctx, H("#6a5a7e"), INK, 6)
    ctx.save()
    ctx.move_to(20, h - 8)
    ctx.line_to(20, arch_top + 150)
    ctx.curve_to(20, arch_top - 20, w - 20, arch_top - 20, w - 20, arch_top + 150)
    ctx.line_to(w - 20, h - 8)
    ctx.close_path()
    ctx.clip()
    for i in range(9):
        a = math.pi + i * math.pi / 8
        x0, y0 = cx + (cx - 20) * math.cos(a), arch_top + 150 + (cx - 20) * 0.95 * math.sin(a)
        x1, y1 = cx + (cx - 62) * math.cos(a), arch_top + 150 + (cx - 62) * 0.95 * math.sin(a)
        ctx.new_path()
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        set_rgb(ctx, INK)
        ctx.set_line_width(3)
        ctx.stroke()
    ctx.restore()
    inner_l, inner_r = 62, w - 62
    ctx.new_path()
    ctx.move_to(inner_l, h - 8)
    ctx.line_to(inner_l, arch_top + 150)
    ctx.curve_to(inner_l, arch_top + 30, inner_r, arch_top + 30, inner_r, arch_top + 150)
    ctx.line_to(inner_r, h - 8)
    ctx.close_path()
    if open_:
        ctx.set_source(radial(cx, h * 0.55, w * 0.5, [(0, H("#f2d9ff")), (0.3, H("#9a4ee0")), (1, H("#1a0a30"))]))
        ctx.fill_preserve()
        set_rgb(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        ctx.save()
        ctx.move_to(inner_l, h - 8)
        ctx.line_to(inner_l, arch_top + 150)
        ctx.curve_to(inner_l, arch_top + 30, inner_r, arch_top + 30, inner_r, arch_top + 150)
        ctx.line_to(inner_r, h - 8)
        ctx.close_path()
        ctx.clip()
        for i in range(5):
            ctx.new_path()
            ctx.arc(cx, h * 0.55, 30 + i * 34, i * 0.9, i * 0.9 + 4.0)
            ctx.set_source_rgba(1, 0.9, 1, 0.35)
            ctx.set_line_width(8)
            ctx.stroke()
        ctx.restore()
        # The doors, folded back against the arch.
        for sign in (-1, 1):
            x = inner_l if sign < 0 else inner_r
            ctx.new_path()
            polygon(ctx, [(x, arch_top + 120), (x - sign * 0, arch_top + 120), (x + sign * 26, arch_top + 150),
                          (x + sign * 26, h - 30), (x, h - 8)])
            fill_stroke(ctx, H("#7a4a2a"), INK, 4)
    else:
        set_rgb(ctx, H("#7a4a2a"))
        ctx.fill_preserve()
        set_rgb(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        ctx.new_path()
        ctx.move_to(cx, arch_top + 62)
        ctx.line_to(cx, h - 8)
        set_rgb(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        for y in (arch_top + 170, h - 90):
            ctx.rectangle(inner_l, y, inner_r - inner_l, 14)
            fill_stroke(ctx, H("#8a8a9a"), INK, 3)
        for sign in (-1, 1):
            ellipse(ctx, cx + sign * 22, h * 0.6, 9, 9)
            fill_stroke(ctx, H("#f6c443"), INK, 3)
    # A keystone with a gem.
    ctx.new_path()
    polygon(ctx, [(cx - 26, arch_top - 4), (cx + 26, arch_top - 4), (cx + 18, arch_top + 44), (cx - 18, arch_top + 44)])
    fill_stroke(ctx, H("#8a7a9e"), INK, 4)
    ctx.new_path()
    polygon(ctx, [(cx, arch_top + 4), (cx + 12, arch_top + 20), (cx, arch_top + 36), (cx - 12, arch_top + 20)])
    fill_stroke(ctx, H("#c58bff") if not open_ else H("#ffe9ff"), INK, 3)
    rounded_rect(ctx, 8, h - 24, w - 16, 22, 4)
    fill_stroke(ctx, H("#5a4a6e"), INK, 4)


def summon_plate(ctx, w, h):
    """The stage on which the summoned monster appears."""
    ctx.new_path()
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 28)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 10, 10, w - 20, h - 20, 22)
    set_rgb(ctx, H("#f6c443"))
    ctx.fill()
    rounded_rect(ctx, 18, 18, w - 36, h - 36, 16)
    ctx.set_source(radial(w / 2, h * 0.55, w * 0.55, [(0, H("#fff4ff")), (0.45, H("#c58bff")), (1, H("#4a1f7a"))]))
    ctx.fill()
    for i in range(12):
        a = i * math.pi / 6
        ctx.save()
        ctx.new_path()
        rounded_rect(ctx, 18, 18, w - 36, h - 36, 16)
        ctx.clip()
        ctx.new_path()
        ctx.move_to(w / 2, h * 0.55)
        ctx.arc(w / 2, h * 0.55, w, a, a + math.pi / 12)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.fill()
        ctx.restore()
    for x, y in ((40, 40), (w - 40, 40), (40, h - 40), (w - 40, h - 40)):
        sparkle(ctx, x, y, 10, WHITE)


def config_back(ctx, w, h):
    ctx.set_source(vgradient(0, h, [(0, H("#1e2a5a")), (1, H("#3a5aa0"))]))
    ctx.paint()
    rng = random.Random(8)
    for row in range(0, h // 80 + 1):
        for col in range(0, w // 80 + 1):
            x = col * 80 + (40 if row % 2 else 0)
            y = row * 80
            ctx.new_path()
            polygon(ctx, [(x, y - 16), (x + 16, y), (x, y + 16), (x - 16, y)])
            ctx.set_source_rgba(1, 1, 1, 0.05)
            ctx.fill()
    for _ in range(30):
        sparkle(ctx, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(2, 5), WHITE, 0.5)
    gear_shadow(ctx, w * 0.85, h * 0.82, 160)
    gear_shadow(ctx, w * 0.12, h * 0.2, 110)


def gear_shadow(ctx, cx, cy, r):
    ctx.new_path()
    for i in range(20):
        a = i * math.pi / 10
        rr = r if i % 2 == 0 else r * 0.8
        a0, a1 = a - math.pi / 20, a + math.pi / 20
        if i == 0:
            ctx.move_to(cx + rr * math.cos(a0), cy + rr * math.sin(a0))
        ctx.arc(cx, cy, rr, a0, a1)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(cx, cy, r * 0.35, 2 * math.pi, 0)
    ctx.set_source_rgba(1, 1, 1, 0.06)
    ctx.fill()


def cave_picture(ctx, w, h):
    """The trial cave: a cliff whose mouth opens at 150/348 of the width, ground 20/148 up."""
    ground_y = h - h * 20 / 148
    mouth_x = w * 150 / 348
    ctx.set_source(vgradient(0, h, [(0, H("#2a3f6a")), (1, H("#6a80b0"))]))
    rounded_rect(ctx, 0, 0, w, h, 14)
    ctx.fill()
    ctx.save()
    rounded_rect(ctx, 0, 0, w, h, 14)
    ctx.clip()
    for x, y in ((40, 30), (120, 18), (400, 26), (440, 60)):
        sparkle(ctx, x, y, 4, WHITE, 0.8)
    ctx.new_path()
    ctx.move_to(mouth_x - 120, h)
    ctx.curve_to(mouth_x - 110, h * 0.2, mouth_x + 40, -10, mouth_x + 160, h * 0.1)
    ctx.curve_to(w - 20, h * 0.2, w + 20, h * 0.5, w, h)
    ctx.close_path()
    fill_stroke(ctx, H("#7a6a5e"), INK, 5)
    for x, y, r in ((mouth_x + 120, h * 0.3, 20), (mouth_x + 200, h * 0.5, 26), (mouth_x - 70, h * 0.45, 18)):
        ellipse(ctx, x, y, r, r * 0.6)
        set_rgb(ctx, H("#5e5048"))
        ctx.fill()
    ctx.new_path()
    ctx.move_to(mouth_x - 46, ground_y)
    ctx.curve_to(mouth_x - 50, h * 0.3, mouth_x + 50, h * 0.3, mouth_x + 46, ground_y)
    ctx.close_path()
    fill_stroke(ctx, H("#140c18"), INK, 5)
    ctx.set_source(radial(mouth_x, ground_y - 20, 50, [(0, (1, 0.8, 0.3, 0.35)), (1, (1, 0.6, 0.2, 0))]))
    ctx.paint()
    for sign in (-1, 1):
        x = mouth_x + sign * 66
        rounded_rect(ctx, x - 4, ground_y - 60, 8, 60, 3)
        fill_stroke(ctx, H("#8a5a33"), INK, 3)
        ctx.set_source(radial(x, ground_y - 70, 30, [(0, (1, 0.7, 0.2, 0.9)), (1, (1, 0.5, 0.1, 0))]))
        ctx.paint()
        ellipse(ctx, x, ground_y - 70, 7, 10)
        set_rgb(ctx, H("#ffd24d"))
        ctx.fill()
    ctx.rectangle(0, ground_y, w, h - ground_y)
    set_rgb(ctx, H("#5a8a3a"))
    ctx.fill()
    ctx.rectangle(0, ground_y, w, 4)
    set_rgb(ctx, INK)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 14)
    set_rgb(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()


def _register():
    for level in range(1, 9):
        add_frame(f"main_back_1_{level}.png", "main_gameimage_back2", W_BG, H_BG, field_frame, level)
        add_frame(f"main_item_field_{level}.png", "main_gameimage_item", 120, 120, field_icon, level)
    add_frame("main_back_2.png", "main_gameimage_bg", W_BG, H_BG, gold_mine)
    add_frame("main_config_background.png", "main_gameimage_bg", W_BG, H_BG, config_back)
    add_frame("main_back_cave_1.png", "main_gameimage_bg", 480, 204, cave_picture)
    add_frame("main_back_3a.png", "main_gameimage_back_boss", W_BG, H_BG, throne_room)
    add_frame("main_back_3b.png", "main_gameimage_back_boss", W_BG, H_BG, ruined_world)
    add_frame("gameover_back.png", "main_gameimage_back_boss", W_BG, H_BG, gameover_sky)
    add_frame("main_back_4_1.png", "main_gameimage_alchemy", W_BG, H_BG, summon_room)
    add_frame("main_back_4_3a.png", "main_gameimage_alchemy", 400, 480, summon_gate, False)
    add_frame("main_back_4_3b.png", "main_gameimage_alchemy", 400, 480, summon_gate, True)
    add_frame("main_plate_summon.png", "main_gameimage_alchemy", 500, 300, summon_plate)


_register()

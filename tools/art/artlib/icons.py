"""Small flat symbols shared by buttons, tabs and item icons.

Each icon is drawn centred on (cx, cy) within a square of side s pixels.
"""

import math

from .core import (INK, WHITE, ellipse, fill_stroke, hexrgb, lighter, darker, polygon, rounded_rect,
                   set_rgb, sparkle, star)

GOLD = hexrgb("#f6c443")
GOLD_DARK = hexrgb("#b9801f")
STEEL = hexrgb("#cfd8e3")
WOOD = hexrgb("#9a6233")
RED = hexrgb("#e0473c")
PURPLE = hexrgb("#8d48c8")
GREEN = hexrgb("#4cb050")
BLUE = hexrgb("#3d8ee0")


def _w(s):
    return max(2.5, s / 22.0)


def coin(ctx, cx, cy, s, face=GOLD):
    r = s * 0.46
    lw = _w(s)
    ellipse(ctx, cx, cy + s * 0.03, r, r * 0.96)
    fill_stroke(ctx, darker(face, 0.3), INK, lw)
    ellipse(ctx, cx, cy - s * 0.01, r * 0.98, r * 0.92)
    fill_stroke(ctx, face, None)
    ellipse(ctx, cx, cy - s * 0.01, r * 0.68, r * 0.64)
    ctx.set_line_width(lw * 0.8)
    set_rgb(ctx, darker(face, 0.25))
    ctx.stroke()
    # A "G" stamped on the face.
    ctx.save()
    ctx.set_line_width(s * 0.09)
    ctx.set_line_cap(1)
    ctx.arc(cx, cy - s * 0.01, r * 0.38, math.radians(-40), math.radians(220))
    set_rgb(ctx, darker(face, 0.35))
    ctx.stroke()
    ctx.move_to(cx + r * 0.05, cy + s * 0.02)
    ctx.line_to(cx + r * 0.32, cy + s * 0.02)
    ctx.line_to(cx + r * 0.32, cy + r * 0.3)
    ctx.stroke()
    ctx.restore()
    ellipse(ctx, cx - r * 0.42, cy - r * 0.45, r * 0.18, r * 0.1)
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.fill()


def gem(ctx, cx, cy, s, colour, crystal=False):
    """A cut stone: a crown of facets above a pointed pavilion."""
    lw = _w(s)
    w = s * 0.46
    top = cy - s * 0.32
    girdle = cy - s * 0.08
    bottom = cy + s * 0.42
    outline = [(cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w, girdle), (cx, bottom), (cx - w, girdle)]
    ctx.new_path()
    polygon(ctx, outline)
    fill_stroke(ctx, colour, INK, lw)
    # Facets.
    ctx.save()
    ctx.new_path()
    polygon(ctx, outline)
    ctx.clip()
    set_rgb(ctx, lighter(colour, 0.45))
    polygon(ctx, [(cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w * 0.3, girdle), (cx - w * 0.3, girdle)])
    ctx.fill()
    set_rgb(ctx, darker(colour, 0.25))
    polygon(ctx, [(cx + w * 0.3, girdle), (cx + w, girdle), (cx, bottom)])
    ctx.fill()
    set_rgb(ctx, lighter(colour, 0.2))
    polygon(ctx, [(cx - w, girdle), (cx - w * 0.3, girdle), (cx, bottom)])
    ctx.fill()
    if crystal:
        for i, c in enumerate(["#ff8a8a", "#ffe27a", "#8affa8", "#8ad4ff", "#d69aff"]):
            set_rgb(ctx, hexrgb(c), 0.35)
            x0 = cx - w + i * (2 * w / 5)
            polygon(ctx, [(x0, girdle), (x0 + 2 * w / 5, girdle), (cx, bottom)])
            ctx.fill()
    ctx.restore()
    ctx.new_path()
    ctx.move_to(cx - w, girdle)
    ctx.line_to(cx + w, girdle)
    ctx.move_to(cx - w * 0.3, girdle)
    ctx.line_to(cx, bottom)
    ctx.line_to(cx + w * 0.3, girdle)
    set_rgb(ctx, INK)
    ctx.set_line_width(lw * 0.6)
    ctx.stroke()
    sparkle(ctx, cx - w * 0.3, top + s * 0.08, s * 0.1)


def sword(ctx, cx, cy, s, angle=-45):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(angle + 90))
    lw = _w(s)
    L = s * 0.5
    ctx.new_path()
    polygon(ctx, [(-s * 0.07, -L * 0.15), (-s * 0.07, -L * 0.95), (0, -L * 1.08), (s * 0.07, -L * 0.95),
                  (s * 0.07, -L * 0.15)])
    fill_stroke(ctx, STEEL, INK, lw)
    rounded_rect(ctx, -s * 0.2, -L * 0.2, s * 0.4, s * 0.09, s * 0.03)
    fill_stroke(ctx, GOLD, INK, lw)
    rounded_rect(ctx, -s * 0.05, -L * 0.12, s * 0.1, L * 0.45, s * 0.03)
    fill_stroke(ctx, WOOD, INK, lw)
    ellipse(ctx, 0, L * 0.38, s * 0.07, s * 0.07)
    fill_stroke(ctx, GOLD, INK, lw)
    ctx.restore()


def crossed_swords(ctx, cx, cy, s):
    sword(ctx, cx - s * 0.02, cy, s * 0.95, angle=-45)
    sword(ctx, cx + s * 0.02, cy, s * 0.95, angle=-135)


def bag(ctx, cx, cy, s, colour=hexrgb("#c98a45")):
    lw = _w(s)
    ctx.new_path()
    ctx.move_to(cx - s * 0.16, cy - s * 0.26)
    ctx.curve_to(cx - s * 0.5, cy - s * 0.05, cx - s * 0.5, cy + s * 0.42, cx, cy + s * 0.42)
    ctx.curve_to(cx + s * 0.5, cy + s * 0.42, cx + s * 0.5, cy - s * 0.05, cx + s * 0.16, cy - s * 0.26)
    ctx.close_path()
    fill_stroke(ctx, colour, INK, lw)
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.2, cy - s * 0.42), (cx + s * 0.2, cy - s * 0.42), (cx + s * 0.12, cy - s * 0.24),
                  (cx - s * 0.12, cy - s * 0.24)])
    fill_stroke(ctx, lighter(colour, 0.2), INK, lw)
    rounded_rect(ctx, cx - s * 0.19, cy - s * 0.3, s * 0.38, s * 0.08, s * 0.03)
    fill_stroke(ctx, RED, INK, lw * 0.8)
    coin(ctx, cx, cy + s * 0.1, s * 0.38)


def party(ctx, cx, cy, s):
    """Three heads in a row: the party formation."""
    for dx, col, scale in ((-0.27, BLUE, 0.8), (0.27, GREEN, 0.8), (0.0, RED, 1.0)):
        x = cx + dx * s
        r = s * 0.17 * scale
        y = cy - s * 0.08 + (0 if scale == 1.0 else s * 0.04)
        ctx.new_path()
        ctx.move_to(x - r * 1.5, y + s * 0.42)
        ctx.curve_to(x - r * 1.5, y + r * 0.6, x + r * 1.5, y + r * 0.6, x + r * 1.5, y + s * 0.42)
        ctx.close_path()
        fill_stroke(ctx, col, INK, _w(s))
        ellipse(ctx, x, y, r, r)
        fill_stroke(ctx, hexrgb("#ffd9b3"), INK, _w(s))


def devil(ctx, cx, cy, s):
    lw = _w(s)
    face = hexrgb("#7c3bb3")
    for sign in (-1, 1):
        ctx.new_path()
        ctx.move_to(cx + sign * s * 0.18, cy - s * 0.2)
        ctx.curve_to(cx + sign * s * 0.32, cy - s * 0.3, cx + sign * s * 0.42, cy - s * 0.38,
                     cx + sign * s * 0.4, cy - s * 0.5)
        ctx.curve_to(cx + sign * s * 0.5, cy - s * 0.3, cx + sign * s * 0.45, cy - s * 0.14,
                     cx + sign * s * 0.32, cy - s * 0.06)
        ctx.close_path()
        fill_stroke(ctx, hexrgb("#f2e6c8"), INK, lw)
    ellipse(ctx, cx, cy + s * 0.06, s * 0.34, s * 0.32)
    fill_stroke(ctx, face, INK, lw)
    for sign in (-1, 1):
        ctx.new_path()
        polygon(ctx, [(cx + sign * s * 0.05, cy - s * 0.02), (cx + sign * s * 0.24, cy - s * 0.08),
                      (cx + sign * s * 0.2, cy + s * 0.06)])
        fill_stroke(ctx, hexrgb("#ffdf3a"), INK, lw * 0.7)
    ctx.new_path()
    ctx.move_to(cx - s * 0.16, cy + s * 0.18)
    ctx.curve_to(cx - s * 0.05, cy + s * 0.26, cx + s * 0.05, cy + s * 0.26, cx + s * 0.16, cy + s * 0.18)
    set_rgb(ctx, INK)
    ctx.set_line_width(lw)
    ctx.stroke()
    for sign in (-1, 1):
        ctx.new_path()
        polygon(ctx, [(cx + sign * s * 0.1, cy + s * 0.2), (cx + sign * s * 0.06, cy + s * 0.3),
                      (cx + sign * s * 0.02, cy + s * 0.22)])
        fill_stroke(ctx, WHITE, INK, lw * 0.5)


def cave(ctx, cx, cy, s):
    lw = _w(s)
    rock = hexrgb("#8b7765")
    ctx.new_path()
    ctx.move_to(cx - s * 0.48, cy + s * 0.38)
    ctx.curve_to(cx - s * 0.5, cy - s * 0.2, cx - s * 0.25, cy - s * 0.44, cx, cy - s * 0.44)
    ctx.curve_to(cx + s * 0.3, cy - s * 0.44, cx + s * 0.5, cy - s * 0.2, cx + s * 0.48, cy + s * 0.38)
    ctx.close_path()
    fill_stroke(ctx, rock, INK, lw)
    ctx.new_path()
    ctx.move_to(cx - s * 0.22, cy + s * 0.38)
    ctx.curve_to(cx - s * 0.24, cy - s * 0.06, cx - s * 0.1, cy - s * 0.18, cx, cy - s * 0.18)
    ctx.curve_to(cx + s * 0.12, cy - s * 0.18, cx + s * 0.24, cy - s * 0.06, cx + s * 0.22, cy + s * 0.38)
    ctx.close_path()
    fill_stroke(ctx, hexrgb("#231a2b"), INK, lw)
    for x, y in ((-0.32, -0.12), (0.3, -0.2), (0.34, 0.16)):
        ellipse(ctx, cx + x * s, cy + y * s, s * 0.05, s * 0.035)
        set_rgb(ctx, darker(rock, 0.25))
        ctx.fill()
    sparkle(ctx, cx, cy + s * 0.1, s * 0.12, hexrgb("#ffe27a"))


def megaphone(ctx, cx, cy, s):
    lw = _w(s)
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.3, cy - s * 0.1), (cx + s * 0.2, cy - s * 0.36), (cx + s * 0.2, cy + s * 0.28),
                  (cx - s * 0.3, cy + s * 0.08)])
    fill_stroke(ctx, hexrgb("#ff7a59"), INK, lw)
    rounded_rect(ctx, cx - s * 0.42, cy - s * 0.12, s * 0.14, s * 0.22, s * 0.04)
    fill_stroke(ctx, hexrgb("#ffd166"), INK, lw)
    ellipse(ctx, cx + s * 0.2, cy - s * 0.04, s * 0.07, s * 0.32)
    fill_stroke(ctx, hexrgb("#ffb199"), INK, lw)
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.22, cy + s * 0.08), (cx - s * 0.08, cy + s * 0.05), (cx - s * 0.04, cy + s * 0.3),
                  (cx - s * 0.16, cy + s * 0.32)])
    fill_stroke(ctx, hexrgb("#ff7a59"), INK, lw)
    for i, r in enumerate((0.36, 0.46)):
        ctx.new_path()
        ctx.arc(cx + s * 0.2, cy - s * 0.04, s * r, math.radians(-40), math.radians(40))
        set_rgb(ctx, WHITE)
        ctx.set_line_width(lw * (1.0 - i * 0.3))
        ctx.stroke()


def potion(ctx, cx, cy, s, colour=hexrgb("#ff5d8f")):
    lw = _w(s)
    ctx.new_path()
    ctx.move_to(cx - s * 0.1, cy - s * 0.3)
    ctx.line_to(cx - s * 0.1, cy - s * 0.1)
    ctx.curve_to(cx - s * 0.42, cy, cx - s * 0.42, cy + s * 0.42, cx, cy + s * 0.42)
    ctx.curve_to(cx + s * 0.42, cy + s * 0.42, cx + s * 0.42, cy, cx + s * 0.1, cy - s * 0.1)
    ctx.line_to(cx + s * 0.1, cy - s * 0.3)
    ctx.close_path()
    fill_stroke(ctx, hexrgb("#e8f4ff"), INK, lw)
    ctx.save()
    ctx.new_path()
    ctx.move_to(cx - s * 0.36, cy + s * 0.1)
    ctx.curve_to(cx - s * 0.38, cy + s * 0.44, cx + s * 0.38, cy + s * 0.44, cx + s * 0.36, cy + s * 0.1)
    ctx.close_path()
    set_rgb(ctx, colour)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, cx - s * 0.14, cy - s * 0.44, s * 0.28, s * 0.14, s * 0.04)
    fill_stroke(ctx, WOOD, INK, lw)
    ellipse(ctx, cx - s * 0.13, cy + s * 0.14, s * 0.05, s * 0.08)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()


def magic_star(ctx, cx, cy, s, colour=hexrgb("#ffe066")):
    ctx.new_path()
    star(ctx, cx, cy, s * 0.46, s * 0.2)
    fill_stroke(ctx, colour, INK, _w(s))
    sparkle(ctx, cx + s * 0.38, cy - s * 0.36, s * 0.12)
    sparkle(ctx, cx - s * 0.4, cy + s * 0.3, s * 0.09)


def cauldron(ctx, cx, cy, s):
    lw = _w(s)
    for i, (x, y, r) in enumerate(((-0.12, -0.3, 0.1), (0.08, -0.38, 0.08), (0.2, -0.26, 0.06))):
        ellipse(ctx, cx + x * s, cy + y * s, r * s, r * s)
        fill_stroke(ctx, hexrgb("#b46cff"), INK, lw * 0.7)
    ellipse(ctx, cx, cy + s * 0.1, s * 0.42, s * 0.32)
    fill_stroke(ctx, hexrgb("#3b3548"), INK, lw)
    rounded_rect(ctx, cx - s * 0.46, cy - s * 0.2, s * 0.92, s * 0.14, s * 0.06)
    fill_stroke(ctx, hexrgb("#57506b"), INK, lw)
    ellipse(ctx, cx, cy - s * 0.14, s * 0.36, s * 0.05)
    fill_stroke(ctx, hexrgb("#9be15d"), None)
    ellipse(ctx, cx - s * 0.18, cy + s * 0.06, s * 0.07, s * 0.04)
    ctx.set_source_rgba(1, 1, 1, 0.4)
    ctx.fill()


def gear(ctx, cx, cy, s, colour=hexrgb("#c3ccd8")):
    lw = _w(s)
    ctx.new_path()
    teeth = 8
    for i in range(teeth * 2):
        a = i * math.pi / teeth
        r = s * (0.44 if i % 2 == 0 else 0.34)
        a0, a1 = a - math.pi / teeth / 2, a + math.pi / teeth / 2
        if i == 0:
            ctx.move_to(cx + r * math.cos(a0), cy + r * math.sin(a0))
        ctx.arc(cx, cy, r, a0, a1)
    ctx.close_path()
    fill_stroke(ctx, colour, INK, lw)
    ellipse(ctx, cx, cy, s * 0.14, s * 0.14)
    fill_stroke(ctx, hexrgb("#5b6778"), INK, lw)


def question(ctx, cx, cy, s, colour=BLUE):
    ellipse(ctx, cx, cy, s * 0.44, s * 0.44)
    fill_stroke(ctx, colour, INK, _w(s))
    ctx.save()
    ctx.set_line_width(s * 0.12)
    ctx.new_path()
    ctx.arc(cx, cy - s * 0.1, s * 0.16, math.radians(200), math.radians(400))
    ctx.line_to(cx, cy + s * 0.1)
    set_rgb(ctx, WHITE)
    ctx.stroke()
    ellipse(ctx, cx, cy + s * 0.26, s * 0.07, s * 0.07)
    ctx.fill()
    ctx.restore()


def speaker(ctx, cx, cy, s, on=True):
    lw = _w(s)
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.4, cy - s * 0.13), (cx - s * 0.22, cy - s * 0.13), (cx + s * 0.02, cy - s * 0.36),
                  (cx + s * 0.02, cy + s * 0.36), (cx - s * 0.22, cy + s * 0.13), (cx - s * 0.4, cy + s * 0.13)])
    fill_stroke(ctx, WHITE, INK, lw)
    if on:
        for r in (0.2, 0.34):
            ctx.new_path()
            ctx.arc(cx + s * 0.04, cy, s * r, math.radians(-50), math.radians(50))
            set_rgb(ctx, INK)
            ctx.set_line_width(lw * 2.4)
            ctx.stroke_preserve()
            set_rgb(ctx, WHITE)
            ctx.set_line_width(lw * 1.0)
            ctx.stroke()
    else:
        for a, b in (((0.14, -0.16), (0.42, 0.16)), ((0.14, 0.16), (0.42, -0.16))):
            ctx.new_path()
            ctx.move_to(cx + a[0] * s, cy + a[1] * s)
            ctx.line_to(cx + b[0] * s, cy + b[1] * s)
            set_rgb(ctx, INK)
            ctx.set_line_width(lw * 2.6)
            ctx.stroke_preserve()
            set_rgb(ctx, RED)
            ctx.set_line_width(lw * 1.2)
            ctx.stroke()


def crown(ctx, cx, cy, s, colour=GOLD):
    lw = _w(s)
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.42, cy + s * 0.28), (cx - s * 0.46, cy - s * 0.22), (cx - s * 0.2, cy + s * 0.02),
                  (cx, cy - s * 0.34), (cx + s * 0.2, cy + s * 0.02), (cx + s * 0.46, cy - s * 0.22),
                  (cx + s * 0.42, cy + s * 0.28)])
    fill_stroke(ctx, colour, INK, lw)
    for x, c in ((-0.22, RED), (0.0, BLUE), (0.22, GREEN)):
        ellipse(ctx, cx + x * s, cy + s * 0.16, s * 0.06, s * 0.06)
        fill_stroke(ctx, c, INK, lw * 0.6)


def apps(ctx, cx, cy, s):
    cols = [RED, GREEN, BLUE, hexrgb("#ffb400")]
    for i in range(4):
        x = cx + (-0.23 if i % 2 == 0 else 0.23) * s
        y = cy + (-0.23 if i < 2 else 0.23) * s
        rounded_rect(ctx, x - s * 0.19, y - s * 0.19, s * 0.38, s * 0.38, s * 0.09)
        fill_stroke(ctx, cols[i], INK, _w(s))


def reset_arrow(ctx, cx, cy, s, colour=WHITE):
    lw = _w(s)
    ctx.save()
    ctx.new_path()
    ctx.arc(cx, cy, s * 0.3, math.radians(-60), math.radians(230))
    set_rgb(ctx, INK)
    ctx.set_line_width(s * 0.2)
    ctx.stroke_preserve()
    set_rgb(ctx, colour)
    ctx.set_line_width(s * 0.11)
    ctx.stroke()
    a = math.radians(-60)
    x, y = cx + s * 0.3 * math.cos(a), cy + s * 0.3 * math.sin(a)
    ctx.new_path()
    polygon(ctx, [(x - s * 0.2, y - s * 0.06), (x + s * 0.12, y - s * 0.12), (x + s * 0.02, y + s * 0.2)])
    fill_stroke(ctx, colour, INK, lw)
    ctx.restore()


def hourglass(ctx, cx, cy, s):
    lw = _w(s)
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.26, cy - s * 0.36), (cx + s * 0.26, cy - s * 0.36), (cx + s * 0.04, cy),
                  (cx + s * 0.26, cy + s * 0.36), (cx - s * 0.26, cy + s * 0.36), (cx - s * 0.04, cy)])
    fill_stroke(ctx, hexrgb("#e8f4ff"), INK, lw)
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.16, cy + s * 0.3), (cx + s * 0.16, cy + s * 0.3), (cx, cy + s * 0.14)])
    set_rgb(ctx, hexrgb("#ffcf4d"))
    ctx.fill()
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.14, cy - s * 0.24), (cx + s * 0.14, cy - s * 0.24), (cx, cy - s * 0.06)])
    ctx.fill()
    for y in (-0.42, 0.36):
        rounded_rect(ctx, cx - s * 0.34, cy + y * s, s * 0.68, s * 0.08, s * 0.03)
        fill_stroke(ctx, WOOD, INK, lw)


def moon(ctx, cx, cy, s):
    ctx.new_path()
    ctx.arc(cx, cy, s * 0.38, math.radians(50), math.radians(310))
    ctx.arc_negative(cx + s * 0.18, cy - s * 0.06, s * 0.3, math.radians(280), math.radians(80))
    ctx.close_path()
    fill_stroke(ctx, hexrgb("#ffe38a"), INK, _w(s))
    for x, y, r in ((0.3, -0.3, 0.07), (0.38, 0.1, 0.05)):
        sparkle(ctx, cx + x * s, cy + y * s, r * s * 1.5, hexrgb("#ffffff"))


def fist(ctx, cx, cy, s):
    """A tapping finger with impact lines: the tap bonus."""
    lw = _w(s)
    skin = hexrgb("#ffd2a6")
    rounded_rect(ctx, cx - s * 0.2, cy - s * 0.05, s * 0.44, s * 0.42, s * 0.12)
    fill_stroke(ctx, skin, INK, lw)
    rounded_rect(ctx, cx - s * 0.13, cy - s * 0.42, s * 0.15, s * 0.46, s * 0.07)
    fill_stroke(ctx, skin, INK, lw)
    for a in (-150, -110, -70):
        r0, r1 = s * 0.3, s * 0.46
        x, y = cx - s * 0.055, cy - s * 0.4
        ctx.new_path()
        ctx.move_to(x + r0 * math.cos(math.radians(a)) * 0.5, y + r0 * math.sin(math.radians(a)) * 0.3)
        ctx.line_to(x + r1 * math.cos(math.radians(a)) * 0.5, y + r1 * math.sin(math.radians(a)) * 0.3)
        set_rgb(ctx, hexrgb("#ffe14d"))
        ctx.set_line_width(lw * 1.2)
        ctx.stroke()


def lock(ctx, cx, cy, s):
    lw = _w(s)
    ctx.new_path()
    ctx.arc(cx, cy - s * 0.08, s * 0.2, math.pi, 2 * math.pi)
    set_rgb(ctx, INK)
    ctx.set_line_width(s * 0.16)
    ctx.stroke_preserve()
    set_rgb(ctx, STEEL)
    ctx.set_line_width(s * 0.08)
    ctx.stroke()
    rounded_rect(ctx, cx - s * 0.3, cy - s * 0.1, s * 0.6, s * 0.46, s * 0.08)
    fill_stroke(ctx, GOLD, INK, lw)
    ellipse(ctx, cx, cy + s * 0.08, s * 0.06, s * 0.06)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, cx - s * 0.025, cy + s * 0.08, s * 0.05, s * 0.14, s * 0.02)
    ctx.fill()


def tv(ctx, cx, cy, s):
    lw = _w(s)
    rounded_rect(ctx, cx - s * 0.44, cy - s * 0.28, s * 0.88, s * 0.62, s * 0.1)
    fill_stroke(ctx, hexrgb("#ff9f43"), INK, lw)
    rounded_rect(ctx, cx - s * 0.34, cy - s * 0.19, s * 0.68, s * 0.44, s * 0.06)
    fill_stroke(ctx, hexrgb("#3a4b7a"), INK, lw)
    ctx.new_path()
    polygon(ctx, [(cx - s * 0.08, cy - s * 0.1), (cx + s * 0.14, cy + s * 0.03), (cx - s * 0.08, cy + s * 0.16)])
    fill_stroke(ctx, WHITE, None)
    for sign in (-1, 1):
        ctx.new_path()
        ctx.move_to(cx, cy - s * 0.28)
        ctx.line_to(cx + sign * s * 0.2, cy - s * 0.46)
        set_rgb(ctx, INK)
        ctx.set_line_width(lw)
        ctx.stroke()

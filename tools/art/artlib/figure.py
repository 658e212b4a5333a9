"""Drawing of the party's figures: chibi people and monsters in a handful of poses.

All figures are designed on a 112-pixel square (56 points) with the feet on y = 100; a figure frame
of another size scales that design. Poses:
- "idle" and "bounce": the two frames of the standing loop;
- "hurt", "fall", "down": the three frames of the death animation, which ends lying down.
"""

import math

from .core import (INK, WHITE, darker, ellipse, fill_stroke, ground_shadow, hexrgb, lighter, polygon,
                   rounded_rect, set_rgb, sparkle, star)

DESIGN = 112.0
GROUND = (56.0, 100.0)
LW = 3.2  # outline width on the design square

SKIN = {"light": hexrgb("#ffdcb8"), "tan": hexrgb("#f2b98a"), "brown": hexrgb("#b8754a"),
        "pale": hexrgb("#f4e6ff"), "green": hexrgb("#9fd68a")}
BOOTS = hexrgb("#6b4226")
STEEL = hexrgb("#d3dce8")
GOLD = hexrgb("#f6c443")
WOOD = hexrgb("#9a6233")


def shp(ctx, fill, width=LW, stroke=INK, alpha=1.0):
    fill_stroke(ctx, fill, stroke, width, alpha)


# ----------------------------------------------------------------------------------------------
# Eyes and mouths

def eyes(ctx, x1, x2, y, r, kind="normal", colour=INK):
    for x in (x1, x2):
        if kind in ("normal", "fierce", "glow"):
            ellipse(ctx, x, y, r * 0.75, r)
            set_rgb(ctx, hexrgb("#ff3b30") if kind == "glow" else colour)
            ctx.fill()
            ellipse(ctx, x + r * 0.25, y - r * 0.35, r * 0.32, r * 0.32)
            set_rgb(ctx, WHITE)
            ctx.fill()
        elif kind == "happy":
            ctx.new_path()
            ctx.arc(x, y + r * 0.3, r * 0.8, math.pi * 1.1, math.pi * 1.9)
            set_rgb(ctx, colour)
            ctx.set_line_width(r * 0.55)
            ctx.stroke()
        elif kind == "hurt":
            ctx.new_path()
            side = -1 if x == x1 else 1
            ctx.move_to(x - side * r * 0.8, y - r * 0.8)
            ctx.line_to(x + side * r * 0.6, y)
            ctx.line_to(x - side * r * 0.8, y + r * 0.8)
            set_rgb(ctx, colour)
            ctx.set_line_width(r * 0.5)
            ctx.stroke()
        elif kind == "ko":
            ctx.new_path()
            ctx.move_to(x - r * 0.8, y - r * 0.8)
            ctx.line_to(x + r * 0.8, y + r * 0.8)
            ctx.move_to(x + r * 0.8, y - r * 0.8)
            ctx.line_to(x - r * 0.8, y + r * 0.8)
            set_rgb(ctx, colour)
            ctx.set_line_width(r * 0.5)
            ctx.stroke()
    if kind == "fierce":
        for x, s in ((x1, 1), (x2, -1)):
            ctx.new_path()
            ctx.move_to(x - s * r * 1.3, y - r * 1.7)
            ctx.line_to(x + s * r * 0.8, y - r * 1.0)
            set_rgb(ctx, colour)
            ctx.set_line_width(r * 0.5)
            ctx.stroke()


def mouth(ctx, x, y, w, kind="smile"):
    ctx.new_path()
    if kind == "smile":
        ctx.arc(x, y - w * 0.4, w * 0.6, math.pi * 0.2, math.pi * 0.8)
    elif kind == "open":
        ellipse(ctx, x, y, w * 0.45, w * 0.35)
        set_rgb(ctx, hexrgb("#8a2433"))
        ctx.fill_preserve()
        set_rgb(ctx, INK)
        ctx.set_line_width(1.6)
        ctx.stroke()
        return
    elif kind == "flat":
        ctx.move_to(x - w * 0.4, y)
        ctx.line_to(x + w * 0.4, y)
    elif kind == "wavy":
        ctx.move_to(x - w * 0.5, y)
        ctx.curve_to(x - w * 0.25, y - w * 0.3, x, y + w * 0.3, x + w * 0.25, y)
        ctx.curve_to(x + w * 0.35, y - w * 0.2, x + w * 0.45, y, x + w * 0.5, y)
    set_rgb(ctx, INK)
    ctx.set_line_width(2.0)
    ctx.stroke()


def cheeks(ctx, x1, x2, y, r=3.5):
    for x in (x1, x2):
        ellipse(ctx, x, y, r * 1.3, r * 0.8)
        ctx.set_source_rgba(1.0, 0.45, 0.5, 0.45)
        ctx.fill()


def face_kind(pose, normal="normal"):
    return {"hurt": "hurt", "fall": "hurt", "down": "ko"}.get(pose, normal)


# ----------------------------------------------------------------------------------------------
# Weapons and gear, drawn around a hand point

def weapon(ctx, kind, hx, hy, colour=None, raise_=0.0):
    ctx.save()
    ctx.translate(hx, hy)
    # Held outward, away from the face; a raised weapon leans further out.
    ctx.rotate(math.radians(14 + raise_))
    if kind == "sword":
        ctx.new_path()
        polygon(ctx, [(-3, -4), (-3, -40), (0, -46), (3, -40), (3, -4)])
        shp(ctx, colour or STEEL)
        rounded_rect(ctx, -9, -6, 18, 5, 2)
        shp(ctx, GOLD)
        rounded_rect(ctx, -2.5, -2, 5, 10, 2)
        shp(ctx, WOOD)
    elif kind == "katana":
        ctx.new_path()
        ctx.move_to(-2, -4)
        ctx.curve_to(-3, -20, -1, -36, 5, -50)
        ctx.line_to(3, -34)
        ctx.curve_to(2, -20, 2, -10, 2.5, -4)
        ctx.close_path()
        shp(ctx, STEEL)
        ellipse(ctx, 0, -4, 6, 2.5)
        shp(ctx, GOLD)
        rounded_rect(ctx, -2.5, -3, 5, 14, 2)
        shp(ctx, colour or hexrgb("#3b3f7a"))
    elif kind == "dagger":
        ctx.new_path()
        polygon(ctx, [(-2.5, -3), (-2.5, -20), (0, -25), (2.5, -20), (2.5, -3)])
        shp(ctx, STEEL)
        rounded_rect(ctx, -6, -5, 12, 4, 2)
        shp(ctx, colour or GOLD)
        rounded_rect(ctx, -2, -2, 4, 8, 2)
        shp(ctx, WOOD)
    elif kind == "axe":
        rounded_rect(ctx, -2.5, -38, 5, 50, 2)
        shp(ctx, WOOD)
        ctx.new_path()
        ctx.move_to(2, -36)
        ctx.curve_to(18, -40, 20, -20, 2, -22)
        ctx.close_path()
        shp(ctx, colour or STEEL)
    elif kind == "hammer":
        rounded_rect(ctx, -2.5, -34, 5, 46, 2)
        shp(ctx, WOOD)
        rounded_rect(ctx, -12, -44, 24, 14, 3)
        shp(ctx, colour or hexrgb("#9aa5b5"))
    elif kind == "spear":
        rounded_rect(ctx, -2, -54, 4, 68, 2)
        shp(ctx, WOOD)
        ctx.new_path()
        polygon(ctx, [(0, -68), (5, -54), (0, -50), (-5, -54)])
        shp(ctx, STEEL)
        ctx.new_path()
        polygon(ctx, [(-2, -50), (-8, -44), (-2, -46)])
        shp(ctx, colour or hexrgb("#e24a3f"), width=1.8)
    elif kind == "staff":
        rounded_rect(ctx, -2.5, -50, 5, 64, 2.5)
        shp(ctx, WOOD)
        ellipse(ctx, 0, -54, 8, 8)
        shp(ctx, colour or hexrgb("#6fd3ff"))
        sparkle(ctx, -2, -57, 3.5)
    elif kind == "ring_staff":
        rounded_rect(ctx, -2.5, -46, 5, 60, 2.5)
        shp(ctx, GOLD)
        ctx.new_path()
        ctx.arc(0, -54, 9, 0, 2 * math.pi)
        set_rgb(ctx, INK)
        ctx.set_line_width(7)
        ctx.stroke_preserve()
        set_rgb(ctx, GOLD)
        ctx.set_line_width(3.5)
        ctx.stroke()
        ellipse(ctx, 0, -54, 4, 4)
        shp(ctx, colour or hexrgb("#ff6b8b"), width=2)
    elif kind == "mace":
        rounded_rect(ctx, -2.5, -28, 5, 38, 2)
        shp(ctx, WOOD)
        ctx.new_path()
        star(ctx, 0, -32, 11, 7, points=8)
        shp(ctx, colour or STEEL)
    elif kind == "fan":
        ctx.new_path()
        ctx.move_to(0, 0)
        ctx.arc(0, 0, 26, math.radians(-150), math.radians(-30))
        ctx.close_path()
        shp(ctx, colour or hexrgb("#ff7eb6"))
        for a in range(-140, -30, 22):
            ctx.new_path()
            ctx.move_to(0, 0)
            ctx.line_to(24 * math.cos(math.radians(a)), 24 * math.sin(math.radians(a)))
            set_rgb(ctx, darker(colour or hexrgb("#ff7eb6"), 0.3))
            ctx.set_line_width(1.4)
            ctx.stroke()
    elif kind == "lute":
        ctx.rotate(math.radians(50))
        rounded_rect(ctx, -2.5, -36, 5, 26, 2)
        shp(ctx, WOOD)
        ellipse(ctx, 0, -4, 11, 13)
        shp(ctx, colour or hexrgb("#d9a05b"))
        ellipse(ctx, 0, -6, 3.5, 3.5)
        set_rgb(ctx, INK)
        ctx.fill()
    elif kind == "book":
        ctx.rotate(math.radians(12 + raise_))
        rounded_rect(ctx, -12, -14, 24, 18, 2)
        shp(ctx, colour or hexrgb("#7b3fa0"))
        ctx.rectangle(-10, -12, 20, 2.5)
        set_rgb(ctx, hexrgb("#fff4d8"))
        ctx.fill()
        ctx.new_path()
        star(ctx, 0, -4, 5, 2.4)
        shp(ctx, GOLD, width=1.4)
    elif kind == "bow":
        ctx.rotate(math.radians(12 + raise_))
        ctx.new_path()
        ctx.arc(-10, -6, 24, math.radians(-70), math.radians(70))
        set_rgb(ctx, INK)
        ctx.set_line_width(7)
        ctx.stroke_preserve()
        set_rgb(ctx, colour or WOOD)
        ctx.set_line_width(3.5)
        ctx.stroke()
        a0, a1 = math.radians(-70), math.radians(70)
        ctx.new_path()
        ctx.move_to(-10 + 24 * math.cos(a0), -6 + 24 * math.sin(a0))
        ctx.line_to(-10 + 24 * math.cos(a1), -6 + 24 * math.sin(a1))
        set_rgb(ctx, WHITE)
        ctx.set_line_width(1.4)
        ctx.stroke()
    elif kind == "claws":
        for dx in (-4, 0, 4):
            ctx.new_path()
            polygon(ctx, [(dx - 1.5, -2), (dx, -16), (dx + 1.5, -2)])
            shp(ctx, STEEL, width=1.6)
    elif kind == "shuriken":
        ctx.new_path()
        star(ctx, 0, -6, 9, 3, points=4, rotation=0.3)
        shp(ctx, STEEL, width=2)
        ellipse(ctx, 0, -6, 2, 2)
        set_rgb(ctx, INK)
        ctx.fill()
    ctx.restore()


def shield(ctx, x, y, colour, emblem=GOLD):
    ctx.new_path()
    ctx.move_to(x - 12, y - 14)
    ctx.line_to(x + 12, y - 14)
    ctx.curve_to(x + 12, y + 2, x + 6, y + 10, x, y + 15)
    ctx.curve_to(x - 6, y + 10, x - 12, y + 2, x - 12, y - 14)
    ctx.close_path()
    shp(ctx, colour)
    ctx.new_path()
    star(ctx, x, y - 2, 6, 3)
    shp(ctx, emblem, width=1.6)


# ----------------------------------------------------------------------------------------------
# People

def _hair_back(ctx, p):
    style, c = p["hair"], p["hair_colour"]
    if style in ("long", "sage"):
        ctx.new_path()
        ctx.move_to(33, 36)
        ctx.curve_to(28, 60, 30, 74, 38, 80)
        ctx.line_to(74, 80)
        ctx.curve_to(82, 74, 84, 60, 79, 36)
        ctx.close_path()
        shp(ctx, c)
    elif style == "ponytail":
        ctx.new_path()
        ctx.move_to(74, 26)
        ctx.curve_to(92, 26, 94, 50, 86, 64)
        ctx.curve_to(84, 52, 80, 40, 72, 36)
        ctx.close_path()
        shp(ctx, c)
    elif style == "twin":
        for sign in (-1, 1):
            ctx.new_path()
            x = 56 + sign * 24
            ctx.move_to(x, 30)
            ctx.curve_to(x + sign * 18, 34, x + sign * 16, 58, x + sign * 8, 70)
            ctx.curve_to(x + sign * 4, 56, x, 44, x - sign * 4, 38)
            ctx.close_path()
            shp(ctx, c)


def _hair_front(ctx, p):
    style, c = p["hair"], p["hair_colour"]
    if style == "bald":
        return
    ctx.new_path()
    if style == "spiky":
        pts = [(31, 44), (30, 30), (24, 22), (38, 20), (40, 8), (52, 16), (60, 4), (66, 16), (80, 10),
               (78, 24), (90, 26), (82, 36), (81, 44), (74, 34), (64, 38), (56, 30), (48, 38), (40, 32)]
        polygon(ctx, pts)
    elif style == "topknot":
        ctx.move_to(31, 42)
        ctx.curve_to(30, 22, 44, 14, 56, 14)
        ctx.curve_to(68, 14, 82, 22, 81, 42)
        ctx.curve_to(72, 30, 40, 30, 31, 42)
        ctx.close_path()
        shp(ctx, c)
        ctx.new_path()
        ellipse(ctx, 56, 12, 7, 6)
        shp(ctx, c)
        ctx.new_path()
        return
    else:
        # Rounded bangs over the forehead.
        ctx.move_to(31, 44)
        ctx.curve_to(28, 22, 44, 13, 56, 13)
        ctx.curve_to(70, 13, 84, 22, 81, 44)
        ctx.curve_to(78, 36, 74, 32, 70, 30)
        ctx.curve_to(66, 36, 60, 36, 56, 30)
        ctx.curve_to(52, 36, 44, 36, 42, 30)
        ctx.curve_to(38, 33, 34, 37, 31, 44)
        ctx.close_path()
    shp(ctx, c)
    if style == "sage":
        # A long white beard.
        ctx.new_path()
        ctx.move_to(40, 50)
        ctx.curve_to(40, 74, 50, 84, 56, 88)
        ctx.curve_to(62, 84, 72, 74, 72, 50)
        ctx.curve_to(64, 56, 48, 56, 40, 50)
        ctx.close_path()
        shp(ctx, WHITE)


def _hat(ctx, p):
    hat, c = p.get("hat"), p.get("hat_colour", hexrgb("#555555"))
    if not hat:
        return
    ctx.new_path()
    if hat == "helmet":
        ctx.move_to(30, 40)
        ctx.curve_to(28, 16, 44, 10, 56, 10)
        ctx.curve_to(68, 10, 84, 16, 82, 40)
        ctx.line_to(76, 40)
        ctx.curve_to(74, 30, 38, 30, 36, 40)
        ctx.close_path()
        shp(ctx, c)
        rounded_rect(ctx, 52, 8, 8, 26, 3)
        shp(ctx, darker(c, 0.15))
    elif hat == "knight":
        ctx.move_to(30, 50)
        ctx.curve_to(28, 16, 44, 10, 56, 10)
        ctx.curve_to(68, 10, 84, 16, 82, 50)
        ctx.close_path()
        shp(ctx, c)
        rounded_rect(ctx, 36, 36, 40, 8, 3)
        set_rgb(ctx, INK)
        ctx.fill()
        for x in (48, 64):
            ellipse(ctx, x, 40, 2.4, 2.4)
            set_rgb(ctx, hexrgb("#7fe0ff"))
            ctx.fill()
        ctx.new_path()
        ctx.move_to(56, 10)
        ctx.curve_to(60, -2, 76, -2, 84, 8)
        ctx.curve_to(74, 6, 66, 8, 60, 14)
        ctx.close_path()
        shp(ctx, p.get("plume", hexrgb("#e24a3f")))
    elif hat == "wizard":
        ctx.move_to(24, 30)
        ctx.curve_to(40, 22, 72, 22, 88, 30)
        ctx.curve_to(80, 34, 32, 34, 24, 30)
        ctx.close_path()
        shp(ctx, c)
        ctx.new_path()
        ctx.move_to(36, 28)
        ctx.curve_to(44, 12, 60, 2, 78, 2)
        ctx.curve_to(68, 10, 72, 18, 76, 28)
        ctx.close_path()
        shp(ctx, c)
        ctx.new_path()
        star(ctx, 58, 16, 6, 2.8)
        shp(ctx, GOLD, width=1.6)
    elif hat == "hood":
        ctx.move_to(28, 48)
        ctx.curve_to(22, 16, 44, 8, 56, 8)
        ctx.curve_to(68, 8, 90, 16, 84, 48)
        ctx.curve_to(80, 32, 70, 24, 56, 24)
        ctx.curve_to(42, 24, 32, 32, 28, 48)
        ctx.close_path()
        shp(ctx, c)
    elif hat == "bandana":
        ctx.move_to(31, 34)
        ctx.curve_to(36, 18, 76, 18, 81, 34)
        ctx.curve_to(70, 28, 42, 28, 31, 34)
        ctx.close_path()
        shp(ctx, c)
        ctx.new_path()
        polygon(ctx, [(80, 30), (94, 26), (90, 38)])
        shp(ctx, c)
    elif hat == "headband":
        rounded_rect(ctx, 31, 26, 50, 7, 3)
        shp(ctx, c)
        ctx.new_path()
        polygon(ctx, [(80, 28), (96, 34), (92, 40), (80, 32)])
        shp(ctx, c)
    elif hat == "feather":
        ctx.move_to(28, 30)
        ctx.curve_to(34, 12, 78, 12, 84, 30)
        ctx.curve_to(70, 24, 42, 24, 28, 30)
        ctx.close_path()
        shp(ctx, c)
        ctx.new_path()
        ctx.move_to(70, 20)
        ctx.curve_to(80, 4, 92, 0, 98, 2)
        ctx.curve_to(92, 10, 84, 18, 72, 24)
        ctx.close_path()
        shp(ctx, p.get("plume", hexrgb("#ff5d5d")))
    elif hat == "ninja":
        ctx.move_to(30, 40)
        ctx.curve_to(28, 16, 44, 12, 56, 12)
        ctx.curve_to(68, 12, 84, 16, 82, 40)
        ctx.curve_to(70, 34, 42, 34, 30, 40)
        ctx.close_path()
        shp(ctx, c)
        ctx.new_path()
        ctx.move_to(32, 50)
        ctx.curve_to(40, 64, 72, 64, 80, 50)
        ctx.line_to(81, 58)
        ctx.curve_to(72, 70, 40, 70, 31, 58)
        ctx.close_path()
        shp(ctx, c)
        ctx.new_path()
        polygon(ctx, [(80, 28), (98, 24), (94, 36)])
        shp(ctx, c)
    elif hat == "circlet":
        ctx.move_to(32, 28)
        ctx.curve_to(40, 22, 72, 22, 80, 28)
        set_rgb(ctx, INK)
        ctx.set_line_width(6)
        ctx.stroke_preserve()
        set_rgb(ctx, GOLD)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.new_path()
        polygon(ctx, [(56, 16), (61, 23), (56, 28), (51, 23)])
        shp(ctx, hexrgb("#4fc3ff"), width=1.8)


def humanoid(ctx, p, pose):
    """Draws a chibi person from the description `p` on the 112 design square."""
    alt = pose == "bounce"
    outfit = p["outfit"]
    trim = p.get("trim", GOLD)
    skin = p.get("skin", SKIN["light"])
    kind = p.get("body", "tunic")

    if p.get("cape"):
        ctx.new_path()
        ctx.move_to(42, 60)
        ctx.curve_to(30, 72, 28, 90, 30, 98)
        ctx.line_to(82, 98)
        ctx.curve_to(84, 90, 82, 72, 70, 60)
        ctx.close_path()
        shp(ctx, p["cape"])
    _hair_back(ctx, p)
    if p.get("weapon") in ("staff", "ring_staff", "spear"):
        weapon(ctx, p["weapon"], 79, 80 - (3 if alt else 0), p.get("weapon_colour"), raise_=8 if alt else 0)

    # Legs and boots.
    pants = p.get("pants", darker(outfit, 0.35))
    for x in (44, 59):
        rounded_rect(ctx, x, 82, 10, 18, 4)
        shp(ctx, pants)
        rounded_rect(ctx, x - 1, 93, 12, 8, 3)
        shp(ctx, p.get("boots", BOOTS))

    # Body.
    ctx.new_path()
    if kind in ("robe", "dress"):
        ctx.move_to(42, 60)
        ctx.line_to(70, 60)
        ctx.curve_to(76, 74, 82, 86, 84, 97)
        ctx.line_to(28, 97)
        ctx.curve_to(30, 86, 36, 74, 42, 60)
    else:
        ctx.move_to(42, 60)
        ctx.line_to(70, 60)
        ctx.curve_to(74, 70, 75, 80, 74, 88)
        ctx.line_to(38, 88)
        ctx.curve_to(37, 80, 38, 70, 42, 60)
    ctx.close_path()
    shp(ctx, outfit)
    if kind == "armor":
        ctx.new_path()
        ctx.move_to(44, 62)
        ctx.curve_to(50, 72, 62, 72, 68, 62)
        ctx.curve_to(70, 70, 70, 76, 66, 80)
        ctx.line_to(46, 80)
        ctx.curve_to(42, 76, 42, 70, 44, 62)
        ctx.close_path()
        shp(ctx, lighter(outfit, 0.3), width=2.2)
    elif kind in ("robe", "dress"):
        ctx.new_path()
        ctx.move_to(56, 62)
        ctx.line_to(56, 96)
        set_rgb(ctx, trim)
        ctx.set_line_width(3)
        ctx.stroke()
    elif kind == "gi":
        ctx.new_path()
        ctx.move_to(46, 60)
        ctx.line_to(58, 76)
        ctx.move_to(66, 60)
        ctx.line_to(56, 72)
        set_rgb(ctx, darker(outfit, 0.3))
        ctx.set_line_width(2.4)
        ctx.stroke()
    # Belt.
    if kind != "dress":
        rounded_rect(ctx, 38.5, 78, 35, 6, 2)
        shp(ctx, trim, width=2.2)

    # Arms: the right hand (viewer's right) holds the weapon.
    hand_l = (36, 80)
    hand_r = (78, 78 - (5 if alt else 0))
    for shoulder, hand in (((44, 64), hand_l), ((68, 64), hand_r)):
        ctx.new_path()
        ctx.move_to(*shoulder)
        ctx.line_to(*hand)
        set_rgb(ctx, INK)
        ctx.set_line_width(11)
        ctx.stroke_preserve()
        set_rgb(ctx, p.get("sleeve", outfit))
        ctx.set_line_width(11 - 2 * LW)
        ctx.stroke()
        ellipse(ctx, hand[0], hand[1], 5, 5)
        shp(ctx, skin, width=2.4)

    # Head.
    ellipse(ctx, 56, 40, 25, 23)
    shp(ctx, skin)
    if p.get("ears"):
        for sign in (-1, 1):
            ctx.new_path()
            polygon(ctx, [(56 + sign * 23, 38), (56 + sign * 36, 30), (56 + sign * 24, 47)])
            shp(ctx, skin, width=2.4)
    ek = face_kind(pose, p.get("eyes", "normal"))
    eyes(ctx, 47, 65, 44, 4.2, ek)
    if ek not in ("hurt", "ko"):
        cheeks(ctx, 42, 70, 51)
    if p.get("hair") != "sage" and p.get("hat") != "ninja":
        mouth(ctx, 56, 54, 7, "open" if pose == "hurt" else p.get("mouth", "smile"))
    _hair_front(ctx, p)
    _hat(ctx, p)

    w = p.get("weapon")
    if w and w not in ("staff", "ring_staff", "spear"):
        weapon(ctx, w, *hand_r, p.get("weapon_colour"), raise_=18 if alt else 0)
    if p.get("offhand") == "shield":
        shield(ctx, hand_l[0] + 2, hand_l[1] - 4, p.get("shield_colour", hexrgb("#3a87dc")))
    elif p.get("offhand") == "dagger":
        weapon(ctx, "dagger", hand_l[0], hand_l[1], raise_=-44)
    elif p.get("offhand") == "bow":
        weapon(ctx, "bow", hand_l[0] - 2, hand_l[1] - 8, raise_=-36)


# ----------------------------------------------------------------------------------------------
# Monsters: each draws itself on the design square, feet (or base) on y = 100.

def m_slime(ctx, c, pose):
    squash = pose == "bounce"
    top = 50 if not squash else 56
    ctx.new_path()
    ctx.move_to(24, 98)
    ctx.curve_to(16, 80, 30, top + 6, 48, top - 2)
    ctx.curve_to(54, top - 12, 58, top - 20, 60, top - 26)
    ctx.curve_to(62, top - 14, 70, top - 2, 76, top + 4)
    ctx.curve_to(92, top + 14, 96, 84, 88, 98)
    ctx.close_path()
    shp(ctx, c["body"])
    ellipse(ctx, 44, top + 12, 7, 5)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()
    ek = face_kind(pose)
    eyes(ctx, 46, 66, 76, 4.5, ek)
    mouth(ctx, 56, 88, 10, "open" if pose == "hurt" else "smile")


def m_bat(ctx, c, pose):
    up = pose == "bounce"
    for sign in (-1, 1):
        ctx.new_path()
        ctx.move_to(56 + sign * 10, 56)
        tip_y = 30 if up else 44
        ctx.curve_to(56 + sign * 26, tip_y - 6, 56 + sign * 44, tip_y, 56 + sign * 50, tip_y + 4)
        ctx.curve_to(56 + sign * 44, tip_y + 12, 56 + sign * 40, tip_y + 20, 56 + sign * 36, 74)
        ctx.curve_to(56 + sign * 30, 66, 56 + sign * 24, 68, 56 + sign * 18, 72)
        ctx.curve_to(56 + sign * 14, 66, 56 + sign * 12, 66, 56 + sign * 8, 70)
        ctx.close_path()
        shp(ctx, c["wing"])
    ellipse(ctx, 56, 62, 20, 18)
    shp(ctx, c["body"])
    for sign in (-1, 1):
        ctx.new_path()
        polygon(ctx, [(56 + sign * 6, 48), (56 + sign * 16, 34), (56 + sign * 17, 52)])
        shp(ctx, c["body"], width=2.6)
    eyes(ctx, 49, 63, 60, 3.6, face_kind(pose, "fierce"), colour=hexrgb("#ffe14d"))
    for sign in (-1, 1):
        ctx.new_path()
        polygon(ctx, [(56 + sign * 3, 70), (56 + sign * 6, 77), (56 + sign * 8, 70)])
        shp(ctx, WHITE, width=1.4)
    ground_shadow(ctx, 56, 100, 16, 3.5, 0.22)


def m_mushroom(ctx, c, pose):
    alt = pose == "bounce"
    rounded_rect(ctx, 40, 58, 32, 40, 12)
    shp(ctx, c["stem"])
    cap_y = 58 - (4 if alt else 0)
    ctx.new_path()
    ctx.move_to(16, cap_y + 4)
    ctx.curve_to(14, cap_y - 34, 98, cap_y - 34, 96, cap_y + 4)
    ctx.curve_to(80, cap_y + 10, 32, cap_y + 10, 16, cap_y + 4)
    ctx.close_path()
    shp(ctx, c["cap"])
    for x, y, r in ((36, cap_y - 12, 7), (62, cap_y - 20, 6), (78, cap_y - 6, 5), (52, cap_y - 2, 4)):
        ellipse(ctx, x, y, r, r * 0.85)
        shp(ctx, WHITE, width=2)
    eyes(ctx, 49, 63, 76, 3.6, face_kind(pose))
    mouth(ctx, 56, 86, 7)


def m_golem(ctx, c, pose):
    alt = pose == "bounce"
    for x in (36, 62):
        rounded_rect(ctx, x, 82, 16, 18, 4)
        shp(ctx, darker(c["body"], 0.15))
    for sign in (-1, 1):
        y = 62 - (6 if alt and sign > 0 else 0)
        rounded_rect(ctx, 56 + sign * 30 - 9, y, 18, 30, 7)
        shp(ctx, darker(c["body"], 0.1))
    rounded_rect(ctx, 28, 46, 56, 42, 12)
    shp(ctx, c["body"])
    rounded_rect(ctx, 38, 20, 36, 30, 10)
    shp(ctx, c["body"])
    for x, y in ((34, 56), (70, 70), (46, 78)):
        ctx.new_path()
        ctx.move_to(x, y)
        ctx.line_to(x + 6, y + 4)
        ctx.line_to(x + 4, y + 10)
        set_rgb(ctx, darker(c["body"], 0.35))
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.new_path()
    polygon(ctx, [(52, 58), (60, 58), (64, 66), (56, 74), (48, 66)])
    shp(ctx, c["gem"], width=2.2)
    ek = face_kind(pose, "glow")
    eyes(ctx, 48, 64, 34, 3.4, ek if ek != "glow" else "normal", colour=c["eye"])


def m_ghost(ctx, c, pose):
    alt = pose == "bounce"
    dy = -4 if alt else 0
    ctx.new_path()
    ctx.move_to(26, 92 + dy)
    ctx.curve_to(20, 40 + dy, 40, 22 + dy, 56, 22 + dy)
    ctx.curve_to(72, 22 + dy, 92, 40 + dy, 86, 92 + dy)
    for i in range(5):
        x0 = 86 - i * 12
        ctx.curve_to(x0 - 3, 84 + dy, x0 - 9, 84 + dy, x0 - 12, 92 + dy + (4 if i % 2 else 0))
    ctx.close_path()
    shp(ctx, c["body"], alpha=0.92)
    for sign in (-1, 1):
        ctx.new_path()
        ctx.move_to(56 + sign * 26, 58 + dy)
        ctx.curve_to(56 + sign * 38, 56 + dy, 56 + sign * 40, 66 + dy, 56 + sign * 36, 70 + dy)
        ctx.curve_to(56 + sign * 32, 66 + dy, 56 + sign * 30, 66 + dy, 56 + sign * 26, 68 + dy)
        shp(ctx, c["body"])
    eyes(ctx, 47, 65, 50 + dy, 4.6, face_kind(pose))
    mouth(ctx, 56, 64 + dy, 8, "open" if pose != "idle" and pose != "bounce" else "wavy")
    ground_shadow(ctx, 56, 100, 18, 3.5, 0.2)


def m_wolf(ctx, c, pose):
    alt = pose == "bounce"
    ctx.new_path()
    ctx.move_to(78, 70)
    ctx.curve_to(96, 62, 100, 44, 96, 36 if alt else 40)
    ctx.curve_to(92, 52, 86, 60, 74, 62)
    ctx.close_path()
    shp(ctx, c["body"])
    for x in (36, 46, 64, 74):
        rounded_rect(ctx, x - 5, 80, 10, 20, 4)
        shp(ctx, darker(c["body"], 0.15))
    ellipse(ctx, 56, 74, 30, 16)
    shp(ctx, c["body"])
    ellipse(ctx, 56, 78, 16, 10)
    shp(ctx, c["belly"], width=0)
    hy = 44 + (2 if alt else 0)
    for sign in (-1, 1):
        ctx.new_path()
        polygon(ctx, [(56 + sign * 8, hy - 14), (56 + sign * 20, hy - 34), (56 + sign * 24, hy - 8)])
        shp(ctx, c["body"])
    ellipse(ctx, 56, hy, 22, 19)
    shp(ctx, c["body"])
    ellipse(ctx, 56, hy + 10, 11, 8)
    shp(ctx, c["belly"], width=2.4)
    ellipse(ctx, 56, hy + 5, 4, 3)
    set_rgb(ctx, INK)
    ctx.fill()
    eyes(ctx, 47, 65, hy - 3, 3.6, face_kind(pose, "fierce"), colour=hexrgb("#ffd23f"))


def m_dragon(ctx, c, pose):
    alt = pose == "bounce"
    for sign in (-1, 1):
        ctx.new_path()
        base_y = 52
        tip = 18 if alt else 28
        ctx.move_to(56 + sign * 14, base_y + 10)
        ctx.curve_to(56 + sign * 30, tip, 56 + sign * 46, tip - 4, 56 + sign * 50, tip + 4)
        ctx.curve_to(56 + sign * 44, tip + 16, 56 + sign * 40, base_y + 10, 56 + sign * 30, base_y + 18)
        ctx.close_path()
        shp(ctx, c["wing"])
    ctx.new_path()
    ctx.move_to(74, 88)
    ctx.curve_to(92, 90, 100, 80, 102, 70)
    ctx.curve_to(96, 78, 88, 82, 76, 80)
    ctx.close_path()
    shp(ctx, c["body"])
    ellipse(ctx, 56, 76, 22, 22)
    shp(ctx, c["body"])
    ellipse(ctx, 56, 80, 13, 15)
    shp(ctx, c["belly"], width=2.2)
    for x in (44, 68):
        rounded_rect(ctx, x - 7, 90, 14, 10, 4)
        shp(ctx, c["body"])
    ellipse(ctx, 56, 42, 22, 19)
    shp(ctx, c["body"])
    for sign in (-1, 1):
        ctx.new_path()
        polygon(ctx, [(56 + sign * 10, 28), (56 + sign * 16, 12), (56 + sign * 20, 30)])
        shp(ctx, c["horn"], width=2.4)
    ellipse(ctx, 56, 52, 12, 7)
    shp(ctx, lighter(c["body"], 0.25), width=2.2)
    eyes(ctx, 48, 64, 40, 3.8, face_kind(pose))
    for x in (52, 60):
        ellipse(ctx, x, 51, 1.4, 1.4)
        set_rgb(ctx, INK)
        ctx.fill()


def m_skeleton(ctx, c, pose):
    alt = pose == "bounce"
    bone = c["bone"]
    for x in (46, 62):
        rounded_rect(ctx, x - 3, 80, 6, 20, 3)
        shp(ctx, bone, width=2.4)
    rounded_rect(ctx, 52, 58, 8, 26, 3)
    shp(ctx, bone, width=2.4)
    for y in (62, 69, 76):
        rounded_rect(ctx, 42, y, 28, 5, 2.5)
        shp(ctx, bone, width=2.2)
    for shoulder, hand in (((44, 62), (34, 80)), ((68, 62), (78, 76 - (5 if alt else 0)))):
        ctx.new_path()
        ctx.move_to(*shoulder)
        ctx.line_to(*hand)
        set_rgb(ctx, INK)
        ctx.set_line_width(7)
        ctx.stroke_preserve()
        set_rgb(ctx, bone)
        ctx.set_line_width(3.5)
        ctx.stroke()
    ellipse(ctx, 56, 38, 22, 21)
    shp(ctx, bone)
    rounded_rect(ctx, 46, 50, 20, 10, 4)
    shp(ctx, bone)
    ek = face_kind(pose)
    for x in (47, 65):
        ellipse(ctx, x, 38, 6, 7)
        set_rgb(ctx, INK)
        ctx.fill()
    if ek in ("hurt", "ko"):
        eyes(ctx, 47, 65, 38, 3.6, ek, colour=c["glow"])
    else:
        for x in (47, 65):
            ellipse(ctx, x, 39, 2.4, 2.4)
            set_rgb(ctx, c["glow"])
            ctx.fill()
    for x in (51, 56, 61):
        ctx.new_path()
        ctx.move_to(x, 51)
        ctx.line_to(x, 58)
        set_rgb(ctx, INK)
        ctx.set_line_width(1.4)
        ctx.stroke()
    weapon(ctx, "sword", 78, 76 - (5 if alt else 0), hexrgb("#b0b9c6"), raise_=18 if alt else 0)
    shield(ctx, 36, 76, c["shield"], emblem=bone)


def m_treant(ctx, c, pose):
    alt = pose == "bounce"
    ctx.new_path()
    ctx.move_to(34, 100)
    ctx.curve_to(40, 90, 40, 70, 40, 52)
    ctx.line_to(72, 52)
    ctx.curve_to(72, 70, 72, 90, 78, 100)
    ctx.close_path()
    shp(ctx, c["bark"])
    for sign in (-1, 1):
        ctx.new_path()
        y = 60 - (6 if alt else 0)
        ctx.move_to(56 + sign * 14, 66)
        ctx.curve_to(56 + sign * 26, y, 56 + sign * 32, y - 6, 56 + sign * 40, y - 14)
        set_rgb(ctx, INK)
        ctx.set_line_width(9)
        ctx.stroke_preserve()
        set_rgb(ctx, c["bark"])
        ctx.set_line_width(3)
        ctx.stroke()
        ellipse(ctx, 56 + sign * 40, y - 16, 8, 7)
        shp(ctx, c["leaf"], width=2.4)
    for x, y, r in ((56, 26, 26), (36, 38, 16), (76, 38, 16), (56, 44, 18)):
        ellipse(ctx, x, y, r, r * 0.9)
        shp(ctx, c["leaf"])
    for x, y in ((44, 24), (66, 30), (54, 12)):
        ellipse(ctx, x, y, 3.5, 3.5)
        set_rgb(ctx, c["fruit"])
        ctx.fill()
    eyes(ctx, 49, 63, 66, 3.4, face_kind(pose, "happy"))
    mouth(ctx, 56, 78, 8, "open" if pose == "hurt" else "smile")


def m_phoenix(ctx, c, pose):
    alt = pose == "bounce"
    for sign in (-1, 1):
        ctx.new_path()
        tip = 20 if alt else 36
        ctx.move_to(56 + sign * 10, 60)
        ctx.curve_to(56 + sign * 30, tip + 8, 56 + sign * 42, tip, 56 + sign * 52, tip - 4)
        ctx.curve_to(56 + sign * 46, tip + 10, 56 + sign * 48, tip + 18, 56 + sign * 40, tip + 26)
        ctx.curve_to(56 + sign * 40, tip + 34, 56 + sign * 30, 72, 56 + sign * 14, 72)
        ctx.close_path()
        shp(ctx, c["wing"])
        ctx.new_path()
        ctx.move_to(56 + sign * 18, 66)
        ctx.curve_to(56 + sign * 30, tip + 22, 56 + sign * 38, tip + 16, 56 + sign * 44, tip + 8)
        set_rgb(ctx, c["flame"])
        ctx.set_line_width(3)
        ctx.stroke()
    for dx in (-8, 0, 8):
        ctx.new_path()
        ctx.move_to(56 + dx, 76)
        ctx.curve_to(56 + dx * 2, 90, 56 + dx * 1.5, 96, 56 + dx * 2.2, 100)
        ctx.curve_to(56 + dx * 0.6 + 3, 92, 56 + dx + 4, 84, 56 + dx + 5, 76)
        ctx.close_path()
        shp(ctx, c["flame"], width=2.4)
    ellipse(ctx, 56, 62, 16, 18)
    shp(ctx, c["body"])
    ellipse(ctx, 56, 38, 15, 14)
    shp(ctx, c["body"])
    for i, dx in enumerate((-6, 0, 6)):
        ctx.new_path()
        ctx.move_to(56 + dx - 3, 26)
        ctx.curve_to(56 + dx * 1.6 - 2, 14, 56 + dx * 1.4, 10 - i % 2 * 4, 56 + dx * 1.8 + 2, 8)
        ctx.curve_to(56 + dx + 2, 16, 56 + dx + 4, 22, 56 + dx + 3, 26)
        ctx.close_path()
        shp(ctx, c["flame"], width=2.2)
    ctx.new_path()
    polygon(ctx, [(52, 44), (60, 44), (56, 52)])
    shp(ctx, GOLD, width=2.2)
    eyes(ctx, 50, 62, 36, 3.0, face_kind(pose))
    ground_shadow(ctx, 56, 100, 14, 3, 0.2)


def m_octopus(ctx, c, pose):
    alt = pose == "bounce"
    for i in range(6):
        x = 28 + i * 11.2
        ctx.new_path()
        sway = (4 if (i % 2 == 0) == alt else -4)
        ctx.move_to(x - 5, 66)
        ctx.curve_to(x - 6 + sway, 80, x - 2 - sway, 92, x + sway, 100)
        ctx.curve_to(x + 4 + sway, 96, x + 6 - sway, 86, x + 5, 66)
        ctx.close_path()
        shp(ctx, c["body"], width=2.6)
        for j in range(2):
            ellipse(ctx, x + sway * 0.3, 78 + j * 9, 1.8, 1.6)
            set_rgb(ctx, c["spot"])
            ctx.fill()
    ctx.new_path()
    ctx.move_to(22, 72)
    ctx.curve_to(14, 30, 36, 14, 56, 14)
    ctx.curve_to(76, 14, 98, 30, 90, 72)
    ctx.curve_to(74, 78, 38, 78, 22, 72)
    ctx.close_path()
    shp(ctx, c["body"])
    for x, y, r in ((40, 30, 5), (70, 26, 4), (80, 44, 3.5), (32, 48, 3)):
        ellipse(ctx, x, y, r, r)
        set_rgb(ctx, c["spot"])
        ctx.fill()
    eyes(ctx, 45, 67, 54, 5, face_kind(pose))
    mouth(ctx, 56, 66, 7, "open")


def m_unicorn(ctx, c, pose):
    alt = pose == "bounce"
    for x in (34, 44, 62, 72):
        rounded_rect(ctx, x - 4.5, 76 - (2 if alt and x > 60 else 0), 9, 24, 3)
        shp(ctx, c["body"])
        rounded_rect(ctx, x - 5, 94, 10, 6, 2)
        shp(ctx, GOLD, width=2.2)
    ctx.new_path()
    ctx.move_to(26, 66)
    ctx.curve_to(10, 66, 8, 86, 14, 94)
    ctx.curve_to(18, 84, 22, 78, 28, 74)
    ctx.close_path()
    shp(ctx, c["mane"])
    ellipse(ctx, 52, 70, 28, 15)
    shp(ctx, c["body"])
    # Neck and head, turned to the right.
    ctx.new_path()
    ctx.move_to(62, 66)
    ctx.curve_to(64, 54, 68, 44, 74, 36)
    ctx.line_to(88, 42)
    ctx.curve_to(82, 50, 80, 60, 78, 70)
    ctx.close_path()
    shp(ctx, c["body"])
    ctx.new_path()
    ctx.move_to(76, 26)
    ctx.curve_to(64, 30, 58, 44, 60, 62)
    ctx.curve_to(64, 56, 66, 52, 68, 50)
    ctx.curve_to(68, 44, 72, 38, 78, 34)
    ctx.close_path()
    shp(ctx, c["mane"])
    ellipse(ctx, 84, 36, 15, 12)
    shp(ctx, c["body"])
    ellipse(ctx, 96, 42, 8, 7)
    shp(ctx, lighter(c["mane"], 0.75), width=2.4)
    ellipse(ctx, 98, 41, 1.4, 1.4)
    set_rgb(ctx, INK)
    ctx.fill()
    ctx.new_path()
    polygon(ctx, [(76, 28), (78, 16), (84, 26)])
    shp(ctx, c["body"], width=2.4)
    ctx.new_path()
    polygon(ctx, [(85, 26), (93, 2), (92, 28)])
    shp(ctx, GOLD, width=2.4)
    eyes(ctx, 84, 84, 35, 3.4, face_kind(pose))
    cheeks(ctx, 90, 90, 42, 2.5)


MONSTER_DRAW = {"slime": m_slime, "bat": m_bat, "mushroom": m_mushroom, "golem": m_golem,
                "ghost": m_ghost, "wolf": m_wolf, "dragon": m_dragon, "skeleton": m_skeleton,
                "treant": m_treant, "phoenix": m_phoenix, "octopus": m_octopus, "unicorn": m_unicorn}


# ----------------------------------------------------------------------------------------------
# Poses shared by every figure

def pose_transform(ctx, pose):
    gx, gy = GROUND
    if pose == "bounce":
        ctx.translate(gx, gy)
        ctx.scale(1.03, 0.97)
        ctx.translate(-gx, -gy)
    elif pose == "hurt":
        ctx.translate(gx, gy)
        ctx.rotate(math.radians(-12))
        ctx.translate(-gx + 4, -gy)
    elif pose == "fall":
        ctx.translate(gx, gy)
        ctx.rotate(math.radians(-50))
        ctx.scale(0.92, 0.92)
        ctx.translate(-gx + 24, -gy + 4)
    elif pose == "down":
        ctx.translate(gx + 36, gy - 26)
        ctx.rotate(math.radians(-90))
        ctx.scale(0.8, 0.8)
        ctx.translate(-gx, -gy)
    elif pose == "splat":
        # Soft bodies do not fall over: they spread into a puddle.
        ctx.translate(gx, gy)
        ctx.scale(1.3, 0.45)
        ctx.translate(-gx, -gy)


SOFT = {"slime", "ghost", "octopus"}


def draw_figure(ctx, w, h, draw_body, pose, shadow=True, soft=False):
    """Draws a figure, scaled from the 112 design square to the frame, in the given pose."""
    ctx.save()
    ctx.scale(w / DESIGN, h / DESIGN)
    if shadow:
        ground_shadow(ctx, 56, 100, 30 if pose != "down" else 40, 6)
    ctx.save()
    pose_transform(ctx, "splat" if pose == "down" and soft else pose)
    draw_body(ctx, pose)
    ctx.restore()
    if pose == "down":
        for x, y in ((30, 44), (44, 38), (58, 42)):
            sparkle(ctx, x, y, 5, hexrgb("#ffe14d"))
    ctx.restore()

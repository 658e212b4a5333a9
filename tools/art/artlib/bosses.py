"""The Demon King (atlas "main_gameimage_back_boss"): his two forms, the egg he turns into after the
first defeat, the egg's halves and his reborn final form.

Frames: "main_boss_1_1.png", "main_boss_1_2.png" (first form, figure "boss1"); "main_boss_2_1.png",
"main_boss_2_2.png" (final form, figure "boss2"); "main_enemy_4_1.png" to "main_enemy_4_3.png" (the
egg, whole, cracked, about to burst), "main_enemy_4_4a.png" / "main_enemy_4_4b.png" (its top and
bottom halves, split along the same zigzag) and "main_enemy_5.png" (the reborn final form).
"""

import math

from .characters import FIGURES
from .core import (INK, WHITE, add_frame, darker, ellipse, fill_stroke, ground_shadow, hexrgb, lighter,
                   polygon, radial, rounded_rect, set_rgb, sparkle, star)
from .figure import eyes

BOSS = "main_gameimage_back_boss"
H = hexrgb
LW = 5.0  # outline on the 200-unit design square


def shp(ctx, fill, width=LW):
    fill_stroke(ctx, fill, INK, width)


def horn(ctx, x, y, sign, length, colour, curl=1.0):
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.curve_to(x + sign * length * 0.5, y - length * 0.2, x + sign * length * 0.9, y - length * 0.5 * curl,
                 x + sign * length * 0.7, y - length)
    ctx.curve_to(x + sign * length * 0.6, y - length * 0.55, x + sign * length * 0.3, y - length * 0.25,
                 x - sign * length * 0.05, y + length * 0.18)
    ctx.close_path()
    shp(ctx, colour)


def aura(ctx, cx, cy, r, colour, alpha=0.45):
    ctx.save()
    ctx.set_source(radial(cx, cy, r, [(0, colour + (alpha,)), (1, colour + (0.0,))]))
    ctx.paint()
    ctx.restore()


def demon_lord(ctx, alt):
    """First form: a robed sorcerer king with curled horns and a staff."""
    skin = H("#7a4fb8")
    robe = H("#2b1f4a")
    cape_in = H("#b3203a")
    aura(ctx, 100, 110, 95, H("#a050ff"), 0.35 if alt else 0.25)
    ground_shadow(ctx, 100, 190, 60, 10, 0.35)
    # Cape.
    spread = 8 if alt else 0
    ctx.new_path()
    ctx.move_to(70, 78)
    ctx.curve_to(40 - spread, 110, 26 - spread, 160, 20 - spread, 188)
    ctx.curve_to(60, 178, 140, 178, 180 + spread, 188)
    ctx.curve_to(174 + spread, 160, 160 + spread, 110, 130, 78)
    ctx.close_path()
    shp(ctx, robe)
    ctx.new_path()
    ctx.move_to(74, 86)
    ctx.curve_to(50 - spread, 116, 40 - spread, 160, 36 - spread, 180)
    ctx.curve_to(70, 172, 130, 172, 164 + spread, 180)
    ctx.curve_to(160 + spread, 160, 150 + spread, 116, 126, 86)
    ctx.close_path()
    fill_stroke(ctx, cape_in, None)
    # Robe.
    ctx.new_path()
    ctx.move_to(78, 82)
    ctx.line_to(122, 82)
    ctx.curve_to(134, 120, 142, 160, 146, 186)
    ctx.line_to(54, 186)
    ctx.curve_to(58, 160, 66, 120, 78, 82)
    ctx.close_path()
    shp(ctx, H("#3d2d66"))
    ctx.new_path()
    polygon(ctx, [(100, 86), (112, 186), (88, 186)])
    fill_stroke(ctx, H("#5a4390"), None)
    rounded_rect(ctx, 70, 118, 60, 10, 4)
    shp(ctx, H("#f6c443"), width=3.5)
    ellipse(ctx, 100, 123, 8, 8)
    shp(ctx, H("#ff3b5c"), width=3)
    # Shoulder guards with spikes.
    for sign in (-1, 1):
        ctx.new_path()
        ctx.move_to(100 + sign * 16, 80)
        ctx.curve_to(100 + sign * 40, 70, 100 + sign * 52, 84, 100 + sign * 48, 100)
        ctx.curve_to(100 + sign * 36, 96, 100 + sign * 24, 96, 100 + sign * 16, 96)
        ctx.close_path()
        shp(ctx, H("#4a4a5e"))
        ctx.new_path()
        polygon(ctx, [(100 + sign * 34, 76), (100 + sign * 44, 58), (100 + sign * 44, 80)])
        shp(ctx, H("#d9d9e6"), width=3)
    # Staff with a burning orb, in his left hand (viewer's right).
    sx = 156
    rounded_rect(ctx, sx - 3.5, 40, 7, 150, 3)
    shp(ctx, H("#3a2a1a"), width=3.5)
    aura(ctx, sx, 34, 30 if alt else 24, H("#66ffcc"), 0.6)
    ellipse(ctx, sx, 34, 13, 13)
    shp(ctx, H("#5ef2c0"), width=3.5)
    sparkle(ctx, sx - 4, 29, 6)
    for sign in (-1, 1):
        ctx.new_path()
        ctx.move_to(sx, 48)
        ctx.curve_to(sx + sign * 16, 44, sx + sign * 18, 30, sx + sign * 12, 20)
        fill_stroke(ctx, (0, 0, 0, 0), INK, 4)
    # Hands.
    for x, y in ((58, 132), (sx, 126)):
        ellipse(ctx, x, y, 9, 9)
        shp(ctx, skin, width=3.5)
    # Head.
    for sign in (-1, 1):
        horn(ctx, 100 + sign * 20, 42, sign, 42, H("#efe2c0"))
    ellipse(ctx, 100, 56, 26, 28)
    shp(ctx, skin)
    for sign in (-1, 1):
        ctx.new_path()
        polygon(ctx, [(100 + sign * 24, 52), (100 + sign * 40, 44), (100 + sign * 26, 64)])
        shp(ctx, skin, width=3)
    # Crown.
    ctx.new_path()
    polygon(ctx, [(78, 36), (80, 18), (90, 30), (100, 12), (110, 30), (120, 18), (122, 36)])
    shp(ctx, H("#f6c443"), width=3.5)
    ellipse(ctx, 100, 30, 4, 4)
    shp(ctx, H("#ff3b5c"), width=2)
    # Face: glowing eyes, a fanged grin.
    eyes(ctx, 90, 110, 56, 5.5, "glow")
    for x, s in ((90, 1), (110, -1)):
        ctx.new_path()
        ctx.move_to(x - s * 10, 46)
        ctx.line_to(x + s * 6, 51)
        set_rgb(ctx, INK)
        ctx.set_line_width(4)
        ctx.stroke()
    ctx.new_path()
    ctx.move_to(86, 70)
    ctx.curve_to(94, 76, 106, 76, 114, 70)
    set_rgb(ctx, INK)
    ctx.set_line_width(3.5)
    ctx.stroke()
    for x in (92, 108):
        ctx.new_path()
        polygon(ctx, [(x - 3, 72), (x, 80), (x + 3, 72)])
        fill_stroke(ctx, WHITE, INK, 2)


def demon_beast(ctx, alt):
    """Final form: a winged giant of red and black."""
    skin = H("#b3203a")
    dark = H("#3a1020")
    aura(ctx, 100, 100, 100, H("#ff3020"), 0.35 if alt else 0.25)
    ground_shadow(ctx, 100, 192, 66, 10, 0.35)
    # Wings.
    for sign in (-1, 1):
        lift = -14 if alt else 0
        ctx.new_path()
        ctx.move_to(100 + sign * 22, 80)
        ctx.curve_to(100 + sign * 50, 40 + lift, 100 + sign * 80, 20 + lift, 100 + sign * 98, 28 + lift)
        ctx.curve_to(100 + sign * 92, 50 + lift, 100 + sign * 96, 70 + lift, 100 + sign * 90, 96 + lift)
        ctx.curve_to(100 + sign * 80, 88 + lift, 100 + sign * 74, 96 + lift, 100 + sign * 70, 112 + lift)
        ctx.curve_to(100 + sign * 62, 104 + lift, 100 + sign * 54, 108 + lift, 100 + sign * 48, 122)
        ctx.curve_to(100 + sign * 40, 110, 100 + sign * 30, 104, 100 + sign * 22, 100)
        ctx.close_path()
        shp(ctx, dark)
        for k in range(3):
            ctx.new_path()
            ctx.move_to(100 + sign * 26, 84)
            ctx.line_to(100 + sign * (92 - k * 20), 30 + lift + k * 28)
            set_rgb(ctx, H("#6b2035"))
            ctx.set_line_width(3)
            ctx.stroke()
    # Tail.
    ctx.new_path()
    ctx.move_to(120, 170)
    ctx.curve_to(160, 180, 176, 160, 182, 140)
    fill_stroke(ctx, (0, 0, 0, 0), INK, 9)
    ctx.new_path()
    ctx.move_to(120, 170)
    ctx.curve_to(160, 180, 176, 160, 182, 140)
    set_rgb(ctx, skin)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.new_path()
    polygon(ctx, [(176, 142), (190, 126), (188, 148)])
    shp(ctx, dark, width=3.5)
    # Legs.
    for sign in (-1, 1):
        ctx.new_path()
        ctx.move_to(100 + sign * 10, 150)
        ctx.curve_to(100 + sign * 34, 150, 100 + sign * 40, 170, 100 + sign * 36, 190)
        ctx.line_to(100 + sign * 16, 190)
        ctx.curve_to(100 + sign * 18, 176, 100 + sign * 14, 166, 100 + sign * 6, 162)
        ctx.close_path()
        shp(ctx, skin)
        for k in range(3):
            ctx.new_path()
            x = 100 + sign * (18 + k * 7)
            polygon(ctx, [(x - 3, 190), (x, 196), (x + 3, 190)])
            fill_stroke(ctx, WHITE, INK, 2)
    # Torso.
    ctx.new_path()
    ctx.move_to(68, 86)
    ctx.curve_to(62, 120, 72, 156, 100, 160)
    ctx.curve_to(128, 156, 138, 120, 132, 86)
    ctx.curve_to(120, 78, 80, 78, 68, 86)
    ctx.close_path()
    shp(ctx, skin)
    for y in (112, 126, 140):
        ctx.new_path()
        ctx.move_to(88, y)
        ctx.curve_to(94, y + 4, 106, y + 4, 112, y)
        set_rgb(ctx, darker(skin, 0.35))
        ctx.set_line_width(3)
        ctx.stroke()
    ellipse(ctx, 100, 98, 9, 9)
    shp(ctx, H("#ffdf3a"), width=3)
    # Arms with claws.
    for sign in (-1, 1):
        up = -10 if alt else 0
        ctx.new_path()
        ctx.move_to(100 + sign * 28, 90)
        ctx.curve_to(100 + sign * 52, 96, 100 + sign * 60, 116 + up, 100 + sign * 56, 134 + up)
        set_rgb(ctx, INK)
        ctx.set_line_width(22)
        ctx.stroke_preserve()
        set_rgb(ctx, skin)
        ctx.set_line_width(13)
        ctx.stroke()
        for k in (-1, 0, 1):
            ctx.new_path()
            x, y = 100 + sign * 56 + k * 6, 138 + up
            polygon(ctx, [(x - 3, y), (x + k * 2, y + 12), (x + 3, y)])
            fill_stroke(ctx, WHITE, INK, 2)
    # Head.
    for sign in (-1, 1):
        horn(ctx, 100 + sign * 18, 48, sign, 54, H("#2a2a30"), curl=1.3)
    ellipse(ctx, 100, 62, 28, 26)
    shp(ctx, skin)
    ctx.new_path()
    ctx.move_to(78, 70)
    ctx.curve_to(86, 90, 114, 90, 122, 70)
    ctx.curve_to(110, 76, 90, 76, 78, 70)
    ctx.close_path()
    shp(ctx, dark, width=3.5)
    for x in (88, 96, 104, 112):
        ctx.new_path()
        polygon(ctx, [(x - 3, 73), (x, 81), (x + 3, 73)])
        fill_stroke(ctx, WHITE, INK, 1.8)
    eyes(ctx, 89, 111, 58, 6, "glow")
    for x, s in ((89, 1), (111, -1)):
        ctx.new_path()
        ctx.move_to(x - s * 12, 46)
        ctx.line_to(x + s * 8, 52)
        set_rgb(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
    ctx.new_path()
    star(ctx, 100, 40, 7, 3)
    shp(ctx, H("#ffdf3a"), width=2.5)


def boss_frame(ctx, w, h, draw, alt, fit=0.86):
    # The horns and wings reach above the design square; shrink it a little, feet kept at the bottom.
    ctx.save()
    ctx.translate(w * (1 - fit) / 2, h * (1 - fit) - 2)
    ctx.scale(fit * w / 200.0, fit * h / 200.0)
    draw(ctx, alt)
    ctx.restore()


# ----------------------------------------------------------------------------------------------
# The egg

EGG_SPLIT = [(-0.5, 0.5), (-0.36, 0.42), (-0.24, 0.53), (-0.1, 0.43), (0.04, 0.54), (0.18, 0.44),
             (0.32, 0.53), (0.5, 0.46)]


def egg_path(ctx, w, h):
    cx = w / 2
    ctx.new_path()
    ctx.move_to(cx, 8)
    ctx.curve_to(cx + w * 0.42, 8, cx + w * 0.47, h * 0.62, cx + w * 0.42, h * 0.78)
    ctx.curve_to(cx + w * 0.36, h - 8, cx - w * 0.36, h - 8, cx - w * 0.42, h * 0.78)
    ctx.curve_to(cx - w * 0.47, h * 0.62, cx - w * 0.42, 8, cx, 8)
    ctx.close_path()


def egg_body(ctx, w, h, stage):
    egg_path(ctx, w, h)
    ctx.set_source(radial(w * 0.38, h * 0.3, w * 0.8, [(0, H("#8e5ad6")), (0.6, H("#4b2a80")),
                                                      (1, H("#2a1650"))]))
    ctx.fill_preserve()
    set_rgb(ctx, INK)
    ctx.set_line_width(8)
    ctx.stroke()
    ctx.save()
    egg_path(ctx, w, h)
    ctx.clip()
    for x, y, r in ((0.3, 0.3, 0.07), (0.66, 0.22, 0.05), (0.72, 0.56, 0.08), (0.34, 0.7, 0.06),
                    (0.52, 0.46, 0.045), (0.22, 0.5, 0.04)):
        ellipse(ctx, w * x, h * y, w * r, w * r * 0.9)
        set_rgb(ctx, H("#f6c443"))
        ctx.fill_preserve()
        set_rgb(ctx, INK)
        ctx.set_line_width(3)
        ctx.stroke()
    ellipse(ctx, w * 0.32, h * 0.18, w * 0.08, h * 0.05)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    ctx.restore()
    if stage >= 2:
        cracks = [[(0.5, 0.12), (0.46, 0.24), (0.54, 0.32), (0.48, 0.42)],
                  [(0.2, 0.6), (0.3, 0.56), (0.34, 0.64), (0.42, 0.6)]]
        if stage >= 3:
            cracks += [[(0.8, 0.4), (0.7, 0.46), (0.74, 0.54), (0.64, 0.6), (0.68, 0.7)],
                       [(0.3, 0.2), (0.36, 0.3), (0.3, 0.36)], [(0.5, 0.84), (0.56, 0.76), (0.5, 0.68)]]
        for crack in cracks:
            if stage >= 3:
                ctx.new_path()
                ctx.move_to(crack[0][0] * w, crack[0][1] * h)
                for x, y in crack[1:]:
                    ctx.line_to(x * w, y * h)
                set_rgb(ctx, H("#fff2a0"), 0.6)
                ctx.set_line_width(14)
                ctx.stroke()
            ctx.new_path()
            ctx.move_to(crack[0][0] * w, crack[0][1] * h)
            for x, y in crack[1:]:
                ctx.line_to(x * w, y * h)
            set_rgb(ctx, H("#ffe066") if stage >= 3 else INK)
            ctx.set_line_width(5 if stage >= 3 else 4)
            ctx.stroke()


def egg(ctx, w, h, stage):
    if stage >= 3:
        ctx.save()
        ctx.set_source(radial(w / 2, h / 2, w * 0.7, [(0, (1, 0.95, 0.6, 0.55)), (1, (1, 0.9, 0.4, 0))]))
        ctx.paint()
        ctx.restore()
    ground_shadow(ctx, w / 2, h - 10, w * 0.36, 9, 0.3)
    egg_body(ctx, w, h - 10, stage)


def split_y(w, h, x):
    """The zigzag line between the halves at horizontal position x, in the whole egg's pixels."""
    points = [(w / 2 + px * w, py * h) for px, py in EGG_SPLIT]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / max(1e-6, x1 - x0)
    return points[-1][1]


def egg_half(ctx, w, h, top):
    """One half of the burst egg, drawn from the whole egg clipped along the zigzag."""
    full_w, full_h = EGG_W, EGG_BODY_H
    offset = 0 if top else -EGG_BOTTOM_Y
    ctx.save()
    ctx.translate(0, offset)
    points = [(full_w / 2 + px * full_w, py * full_h) for px, py in EGG_SPLIT]
    ctx.new_path()
    if top:
        ctx.move_to(0, 0)
        ctx.line_to(full_w, 0)
        for x, y in reversed(points):
            ctx.line_to(x, y)
    else:
        ctx.move_to(0, full_h)
        ctx.line_to(full_w, full_h)
        for x, y in reversed(points):
            ctx.line_to(x, y)
    ctx.close_path()
    ctx.clip()
    egg_body(ctx, full_w, full_h, 3)
    ctx.restore()
    # The broken edge.
    ctx.save()
    ctx.translate(0, offset)
    egg_path(ctx, full_w, full_h)
    ctx.clip()
    ctx.new_path()
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    set_rgb(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.restore()


EGG_W, EGG_H = 240, 300
EGG_BODY_H = EGG_H - 10
# The top half ends below the zigzag's lowest point, the bottom half starts above its highest one.
EGG_TOP_H = int(math.ceil(max(y for _, y in EGG_SPLIT) * EGG_BODY_H)) + 6
EGG_BOTTOM_Y = int(math.floor(min(y for _, y in EGG_SPLIT) * EGG_BODY_H)) - 6


def _register():
    add_frame("main_boss_1_1.png", BOSS, 400, 400, boss_frame, demon_lord, False)
    add_frame("main_boss_1_2.png", BOSS, 400, 400, boss_frame, demon_lord, True)
    add_frame("main_boss_2_1.png", BOSS, 440, 440, boss_frame, demon_beast, False)
    add_frame("main_boss_2_2.png", BOSS, 440, 440, boss_frame, demon_beast, True)
    add_frame("main_enemy_5.png", BOSS, 480, 480, boss_frame, demon_beast, False)
    for stage in (1, 2, 3):
        add_frame(f"main_enemy_4_{stage}.png", BOSS, EGG_W, EGG_H, egg, stage)
    add_frame("main_enemy_4_4a.png", BOSS, EGG_W, EGG_TOP_H, egg_half, True)
    add_frame("main_enemy_4_4b.png", BOSS, EGG_W, EGG_BODY_H - EGG_BOTTOM_Y + 4, egg_half, False)
    FIGURES["boss1"] = ("main_boss_1_1.png", [("animate", 0.5, ["main_boss_1_1.png", "main_boss_1_2.png"])])
    FIGURES["boss2"] = ("main_boss_2_1.png", [("animate", 0.4, ["main_boss_2_1.png", "main_boss_2_2.png"])])


_register()

"""Effects and their numbered frames.

- "main_ef_1_1.png", "main_ef_1_2.png": the hit flash (animation "attack_effect"), character atlas;
- "main_ef_beat_1.png", "main_ef_beat_2.png": the fire gauge along the bottom of the battlefield, a
  screen-wide wall of flames whose tongues rise from its upper edge (the game moves it up and down);
- "main_ef_thunder_1.png" to "_5.png": the lightning that strikes the party (bottom centre is the
  point of impact), boss atlas;
- "main_ef_summon_1.png" to "_5.png", "main_back_4_2a.png" / "main_back_4_2b.png" (magic circle) and
  "main_back_4_4.png" (smoke from the summoning gate), alchemy atlas.
"""

import math
import random

from .core import (INK, WHITE, add_frame, ellipse, fill_stroke, hexrgb, polygon, radial, set_rgb, sparkle,
                   star, vgradient)

H = hexrgb


def hit_flash(ctx, w, h, step):
    cx, cy = w / 2, h / 2
    r = w * (0.3 if step == 1 else 0.46)
    ctx.set_source(radial(cx, cy, r * 1.2, [(0, (1, 1, 0.85, 0.9)), (1, (1, 0.6, 0.1, 0))]))
    ctx.paint()
    ctx.new_path()
    star(ctx, cx, cy, r, r * 0.45, points=8, rotation=0.2 if step == 1 else -0.1)
    fill_stroke(ctx, H("#ffb020"), INK, 3.5)
    ctx.new_path()
    star(ctx, cx, cy, r * 0.62, r * 0.3, points=8, rotation=0.6)
    fill_stroke(ctx, H("#fff3a0"), None)
    if step == 2:
        for a in (-35, 145):
            ctx.save()
            ctx.translate(cx, cy)
            ctx.rotate(math.radians(a))
            ctx.new_path()
            polygon(ctx, [(-w * 0.48, -3), (w * 0.48, 0), (-w * 0.48, 3)])
            fill_stroke(ctx, WHITE, INK, 2.5)
            ctx.restore()
    sparkle(ctx, cx, cy, r * 0.35)


def fire_wall(ctx, w, h, step):
    """Flames rising from a glowing band; everything below fades out so the party stays visible."""
    rng = random.Random(17 + step)
    base = h * 0.3
    for layer, (colour, scale, alpha) in enumerate(((H("#e8321e"), 1.0, 0.95), (H("#ff8a1e"), 0.72, 0.95),
                                                   (H("#ffe066"), 0.42, 0.9))):
        ctx.new_path()
        ctx.move_to(0, base + 24)
        x = 0.0
        while x < w:
            width = rng.uniform(34, 58)
            height = rng.uniform(70, 150) * scale * (1.25 if step == 2 and layer == 0 else 1.0)
            tip = x + width * rng.uniform(0.35, 0.65)
            ctx.curve_to(x + width * 0.2, base + 10, tip - width * 0.3, base - height * 0.5, tip, base - height)
            ctx.curve_to(tip + width * 0.2, base - height * 0.4, x + width * 0.8, base + 10, x + width, base + 24)
            x += width
        ctx.line_to(w, base + 40)
        ctx.line_to(0, base + 40)
        ctx.close_path()
        set_rgb(ctx, colour, alpha)
        ctx.fill()
    # The embers' glow below the flames fades to nothing.
    ctx.set_source(vgradient(base + 10, base + 190, [(0, (1.0, 0.62, 0.15, 0.9)), (0.35, (0.95, 0.3, 0.08, 0.45)),
                                                   (1, (0.6, 0.05, 0.0, 0.0))]))
    ctx.rectangle(0, base + 10, w, 180)
    ctx.fill()
    for _ in range(16):
        x, y = rng.uniform(10, w - 10), rng.uniform(base - 170, base - 40)
        ellipse(ctx, x, y, 4, 4)
        set_rgb(ctx, H("#ffe066"), 0.9)
        ctx.fill()


def bolt_path(rng, x, y0, y1, wobble, steps=9):
    pts = [(x, y0)]
    for i in range(1, steps):
        y = y0 + (y1 - y0) * i / steps
        pts.append((x + rng.uniform(-wobble, wobble), y))
    pts.append((x, y1))
    return pts


def thunder(ctx, w, h, step):
    rng = random.Random(5)
    impact = h - 70
    main = bolt_path(rng, w / 2, 0, impact, w * 0.2)
    branches = [bolt_path(rng, main[k][0], main[k][1], main[k][1] + h * 0.25, w * 0.2, 4) for k in (3, 5)]
    reach = {1: 0.45, 2: 1.0, 3: 1.0, 4: 1.0, 5: 1.0}[step]
    glow = {1: 0.3, 2: 0.7, 3: 1.0, 4: 0.8, 5: 0.35}[step]
    if step >= 2:
        ctx.set_source(radial(w / 2, impact, w * 0.7, [(0, (1, 1, 0.8, 0.8 * glow)), (1, (1, 1, 0.6, 0))]))
        ctx.paint()

    def stroke(points, width, colour, alpha):
        ctx.new_path()
        ctx.move_to(*points[0])
        for p in points[1:]:
            if p[1] > h * reach:
                break
            ctx.line_to(*p)
        set_rgb(ctx, colour, alpha)
        ctx.set_line_width(width)
        ctx.stroke()

    paths = [main] + (branches if step in (3, 4) else [])
    for pts in paths:
        stroke(pts, 64 if step != 5 else 30, H("#8fd3ff"), 0.35 * glow)
        stroke(pts, 28 if step != 5 else 12, INK, 0.85 if step != 5 else 0.4)
        stroke(pts, 16 if step != 5 else 6, H("#fff8c0"), 1.0 if step != 5 else 0.6)
    if step in (3, 4):
        ctx.new_path()
        star(ctx, w / 2, impact, w * (0.4 if step == 3 else 0.32), w * 0.16, points=10)
        fill_stroke(ctx, H("#fff6a0"), INK, 4)


def summon_burst(ctx, w, h, step):
    rng = random.Random(31)
    cx, cy = w / 2, h / 2
    t = step / 5.0
    ctx.set_source(radial(cx, cy, w * 0.5, [(0, (1, 0.95, 1, 0.9 * (1 - t * 0.5))), (0.6, (0.9, 0.6, 1, 0.35)),
                                            (1, (0.8, 0.5, 1, 0))]))
    ctx.paint()
    ctx.new_path()
    ctx.arc(cx, cy, w * (0.12 + 0.34 * t), 0, 2 * math.pi)
    set_rgb(ctx, H("#ffe9ff"), 0.9 - t * 0.5)
    ctx.set_line_width(10 - step)
    ctx.stroke()
    for i in range(16):
        a = i * math.pi / 8 + rng.uniform(-0.15, 0.15) + step * 0.12
        r = w * (0.1 + 0.36 * t) * rng.uniform(0.8, 1.1)
        colour = [H("#fff6b0"), H("#ffb3f0"), H("#b3e6ff")][i % 3]
        sparkle(ctx, cx + r * math.cos(a), cy + r * math.sin(a), 22 - step * 2 + (i % 3) * 4, colour)
    if step <= 3:
        ctx.new_path()
        star(ctx, cx, cy, w * (0.16 - step * 0.02), w * 0.06, points=8, rotation=step * 0.3)
        fill_stroke(ctx, WHITE, None)


def magic_circle(ctx, w, h, bright):
    """The summoning circle, seen slightly from above (an ellipse)."""
    cx, cy = w / 2, h / 2
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1.0, h / w)
    r = w / 2 - 6
    if bright:
        ctx.set_source(radial(0, 0, r, [(0, (0.9, 0.7, 1, 0.6)), (1, (0.6, 0.3, 1, 0))]))
        ctx.paint()
    colour = H("#f2d9ff") if bright else H("#c58bff")
    for radius, width in ((r, 8), (r * 0.86, 4), (r * 0.5, 5)):
        ctx.new_path()
        ctx.arc(0, 0, radius, 0, 2 * math.pi)
        set_rgb(ctx, colour, 0.95)
        ctx.set_line_width(width)
        ctx.stroke()
    ctx.new_path()
    star(ctx, 0, 0, r * 0.84, r * 0.84 * 0.38, points=6, rotation=0)
    set_rgb(ctx, colour, 0.9)
    ctx.set_line_width(4)
    ctx.stroke()
    for i in range(12):
        a = i * math.pi / 6
        x, y = r * 0.93 * math.cos(a), r * 0.93 * math.sin(a)
        ctx.new_path()
        polygon(ctx, [(x, y - 7), (x + 6, y), (x, y + 7), (x - 6, y)])
        set_rgb(ctx, H("#fff6b0") if bright else colour)
        ctx.fill()
    ctx.restore()


def smoke(ctx, w, h):
    rng = random.Random(9)
    puffs = [(w * rng.uniform(0.2, 0.8), h * rng.uniform(0.3, 0.72), w * rng.uniform(0.1, 0.2)) for _ in range(14)]
    for x, y, r in puffs:
        ellipse(ctx, x, y, r + 3, (r + 3) * 0.85)
        set_rgb(ctx, H("#6d6680"), 0.5)
        ctx.fill()
    for x, y, r in puffs:
        ellipse(ctx, x, y, r, r * 0.85)
        ctx.set_source(radial(x - r * 0.3, y - r * 0.4, r * 1.5, [(0, (1, 1, 1, 1)), (1, (0.78, 0.75, 0.88, 1))]))
        ctx.fill()


def _register():
    for step in (1, 2):
        add_frame(f"main_ef_1_{step}.png", "main_gameimage_character", 128, 128, hit_flash, step)
        add_frame(f"main_ef_beat_{step}.png", "main_gameimage_character", 640, 640, fire_wall, step)
    for step in range(1, 6):
        add_frame(f"main_ef_thunder_{step}.png", "main_gameimage_back_boss", 240, 1040, thunder, step)
        add_frame(f"main_ef_summon_{step}.png", "main_gameimage_alchemy", 400, 400, summon_burst, step)
    add_frame("main_back_4_2a.png", "main_gameimage_alchemy", 440, 180, magic_circle, False)
    add_frame("main_back_4_2b.png", "main_gameimage_alchemy", 440, 180, magic_circle, True)
    add_frame("main_back_4_4.png", "main_gameimage_alchemy", 320, 240, smoke)


_register()

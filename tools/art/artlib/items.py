"""Coins, stones and the icons of the lists (atlas "main_gameimage_item").

Stone colours follow the game's numbering: 1 green, 2 yellow, 3 blue, 4 red, 5 crystal, for the
field pick-ups "main_item_gem_%d.png" and the shop icons "main_item_buy_gem_%d.png". The gold coin is
"main_item_coin_a.png"; the purchase shop's packs are "main_item_pay_1.png" to "_7.png", growing.

Icons the data tables may name (all 120 x 120 pixels unless said otherwise):
- special attacks: "main_icon_skill01.png" to "main_icon_skill12.png";
- the tap bonus (id 1001) "main_icon_click.png", the offline bonus (id 1002) "main_icon_offline.png";
- items, by kind, three looks each (bronze, silver, gold): "main_item_icon_<kind>_1.png" to "_3.png"
  with <kind> one of click, offline, online, stopclock, and "main_item_icon_revive.png" for the
  revival item; the small blinking battlefield icons "main_item_mini_<kind>.png" (64 x 64) for the
  same kinds and "main_item_mini_revive.png";
- field levels: "main_item_field_1.png" to "main_item_field_8.png" (drawn in backgrounds.py).
"""

import math

from . import icons
from .core import (INK, WHITE, add_frame, darker, ellipse, fill_stroke, hexrgb, lighter, polygon, radial,
                   rounded_rect, set_rgb, sparkle, star, vgradient, caption)

ITEM = "main_gameimage_item"
H = hexrgb

STONES = {1: H("#3fc25a"), 2: H("#ffd23a"), 3: H("#3b8cff"), 4: H("#ff3b3b"), 5: H("#e9f6ff")}


def tile(ctx, w, h, colour, rim=None):
    rounded_rect(ctx, 3, 3, w - 6, h - 6, 18)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 15)
    set_rgb(ctx, rim or darker(colour, 0.3))
    ctx.fill()
    rounded_rect(ctx, 10, 10, w - 20, h - 20, 12)
    ctx.set_source(vgradient(0, h, [(0, lighter(colour, 0.35)), (1, colour)]))
    ctx.fill()
    rounded_rect(ctx, 14, 13, w - 28, h * 0.22, 8)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.fill()


def coin_frame(ctx, w, h):
    icons.coin(ctx, w / 2, h / 2, w * 0.9)


def gem_frame(ctx, w, h, number):
    ellipse(ctx, w / 2, h * 0.9, w * 0.3, h * 0.06)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.fill()
    icons.gem(ctx, w / 2, h * 0.47, w * 0.92, STONES[number], crystal=number == 5)


def buy_gem(ctx, w, h, number):
    tile(ctx, w, h, H("#3a2a66") if number == 5 else H("#2f3f73"))
    ctx.set_source(radial(w / 2, h / 2, w * 0.45, [(0, STONES[number] + (0.55,)), (1, STONES[number] + (0.0,))]))
    ctx.paint()
    icons.gem(ctx, w / 2, h * 0.5, w * 0.7, STONES[number], crystal=number == 5)
    sparkle(ctx, w * 0.78, h * 0.24, 8)


def pay_pack(ctx, w, h, number):
    tile(ctx, w, h, H("#ffe9a8"), rim=H("#d9a520"))
    cx, cy, s = w / 2, h / 2 + 4, w * 0.7
    if number == 1:
        icons.coin(ctx, cx, cy, s * 0.8)
        sparkle(ctx, cx + s * 0.36, cy - s * 0.34, 10)
    elif number in (2, 3):
        count = 3 if number == 2 else 5
        for i in range(count):
            ellipse(ctx, cx, cy + s * 0.32 - i * s * 0.12, s * 0.34, s * 0.12)
            fill_stroke(ctx, icons.GOLD, INK, 3)
        icons.coin(ctx, cx + s * 0.28, cy + s * 0.1, s * 0.4)
        if number == 3:
            icons.coin(ctx, cx - s * 0.3, cy + s * 0.16, s * 0.36)
    elif number in (4, 5):
        if number == 5:
            icons.bag(ctx, cx - s * 0.22, cy + s * 0.02, s * 0.74)
        icons.bag(ctx, cx + (s * 0.14 if number == 5 else 0), cy, s * 0.86)
    else:
        # A treasure chest, overflowing for the largest pack.
        bw, bh = s * (0.9 if number == 6 else 1.0), s * 0.5
        if number == 7:
            for i, (dx, dy) in enumerate(((-0.3, -0.34), (0.0, -0.42), (0.3, -0.32), (-0.12, -0.5), (0.16, -0.52))):
                icons.coin(ctx, cx + dx * s, cy + dy * s + s * 0.1, s * 0.3)
        rounded_rect(ctx, cx - bw / 2, cy - bh * 0.1, bw, bh * 0.8, 6)
        fill_stroke(ctx, H("#a3622e"), INK, 3.5)
        ctx.new_path()
        ctx.move_to(cx - bw / 2, cy - bh * 0.1)
        ctx.curve_to(cx - bw / 2, cy - bh * 0.7, cx + bw / 2, cy - bh * 0.7, cx + bw / 2, cy - bh * 0.1)
        ctx.close_path()
        fill_stroke(ctx, H("#c17a3a"), INK, 3.5)
        for x in (cx - bw * 0.32, cx + bw * 0.32):
            ctx.rectangle(x - 4, cy - bh * 0.55, 8, bh * 1.25)
            fill_stroke(ctx, icons.GOLD, INK, 2.5)
        rounded_rect(ctx, cx - 9, cy - bh * 0.2, 18, 20, 4)
        fill_stroke(ctx, icons.GOLD, INK, 2.5)
    if number >= 2:
        caption(ctx, "G" * min(3, (number + 1) // 2), w - 26, h - 24, 16, fill=icons.GOLD, outline_width=2.5)


# ----------------------------------------------------------------------------------------------
# Special attacks

def sym_fire(ctx, cx, cy, s):
    for colour, k in ((H("#e8321e"), 1.0), (H("#ff8a1e"), 0.7), (H("#ffe066"), 0.4)):
        ctx.new_path()
        ctx.move_to(cx, cy + s * 0.42 * k)
        ctx.curve_to(cx - s * 0.45 * k, cy + s * 0.4 * k, cx - s * 0.4 * k, cy - s * 0.1 * k, cx - s * 0.05 * k,
                     cy - s * 0.48 * k)
        ctx.curve_to(cx + s * 0.02, cy - s * 0.2 * k, cx + s * 0.2 * k, cy - s * 0.26 * k, cx + s * 0.2 * k,
                     cy - s * 0.4 * k)
        ctx.curve_to(cx + s * 0.5 * k, cy - s * 0.05 * k, cx + s * 0.45 * k, cy + s * 0.4 * k, cx, cy + s * 0.42 * k)
        fill_stroke(ctx, colour, INK if k == 1.0 else None, 3.5)


def sym_thunder(ctx, cx, cy, s):
    ctx.new_path()
    polygon(ctx, [(cx + s * 0.1, cy - s * 0.48), (cx - s * 0.3, cy + s * 0.05), (cx - s * 0.02, cy + s * 0.05),
                  (cx - s * 0.14, cy + s * 0.48), (cx + s * 0.3, cy - s * 0.1), (cx + s * 0.02, cy - s * 0.1)])
    fill_stroke(ctx, H("#ffe14d"), INK, 3.5)


def sym_ice(ctx, cx, cy, s):
    for a in range(0, 180, 60):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(math.radians(a))
        ctx.new_path()
        polygon(ctx, [(0, -s * 0.48), (s * 0.08, 0), (0, s * 0.48), (-s * 0.08, 0)])
        fill_stroke(ctx, H("#bdf0ff"), INK, 3)
        ctx.restore()
    ellipse(ctx, cx, cy, s * 0.1, s * 0.1)
    fill_stroke(ctx, WHITE, INK, 2.5)


def sym_tornado(ctx, cx, cy, s):
    for i in range(5):
        y = cy - s * 0.36 + i * s * 0.18
        rx = s * (0.42 - i * 0.07)
        ellipse(ctx, cx + (i % 2) * s * 0.04, y, rx, s * 0.07)
        fill_stroke(ctx, H("#c9f2e6") if i % 2 else H("#8fe0c8"), INK, 3)


def sym_meteor(ctx, cx, cy, s):
    ctx.new_path()
    polygon(ctx, [(cx + s * 0.05, cy - s * 0.08), (cx + s * 0.48, cy - s * 0.48), (cx + s * 0.2, cy + s * 0.1)])
    fill_stroke(ctx, H("#ffb020"), None)
    ellipse(ctx, cx - s * 0.08, cy + s * 0.12, s * 0.26, s * 0.26)
    fill_stroke(ctx, H("#9a6a4a"), INK, 3.5)
    for x, y in ((-0.14, 0.06), (0.0, 0.2), (-0.18, 0.24)):
        ellipse(ctx, cx + x * s, cy + y * s, s * 0.04, s * 0.04)
        set_rgb(ctx, H("#6a4530"))
        ctx.fill()


def sym_holy(ctx, cx, cy, s):
    ctx.new_path()
    star(ctx, cx, cy, s * 0.46, s * 0.3, points=12)
    fill_stroke(ctx, H("#fff3a0"), INK, 3)
    ellipse(ctx, cx, cy, s * 0.22, s * 0.22)
    fill_stroke(ctx, WHITE, INK, 3)


def sym_poison(ctx, cx, cy, s):
    icons.potion(ctx, cx, cy + s * 0.04, s * 0.9, colour=H("#8fe04b"))
    for x, y, r in ((0.2, -0.4, 0.06), (0.3, -0.28, 0.04)):
        ellipse(ctx, cx + x * s, cy + y * s, r * s, r * s)
        fill_stroke(ctx, H("#8fe04b"), INK, 2)


def sym_quake(ctx, cx, cy, s):
    for x, y, r, c in ((-0.2, 0.14, 0.2, "#9a8a7a"), (0.18, 0.1, 0.24, "#b3a493"), (0.0, 0.3, 0.16, "#8a7a6a")):
        ctx.new_path()
        polygon(ctx, [(cx + (x - r) * s, cy + (y + r * 0.6) * s), (cx + (x - r * 0.6) * s, cy + (y - r) * s),
                      (cx + (x + r * 0.7) * s, cy + (y - r * 0.8) * s), (cx + (x + r) * s, cy + (y + r * 0.6) * s)])
        fill_stroke(ctx, H(c), INK, 3)
    ctx.new_path()
    ctx.move_to(cx - s * 0.44, cy - s * 0.3)
    for i in range(1, 7):
        ctx.line_to(cx - s * 0.44 + i * s * 0.148, cy - s * (0.38 if i % 2 else 0.24))
    set_rgb(ctx, H("#ffd23a"))
    ctx.set_line_width(4)
    ctx.stroke()


def sym_blades(ctx, cx, cy, s):
    icons.crossed_swords(ctx, cx, cy, s)


def sym_arrows(ctx, cx, cy, s):
    for dx in (-0.26, 0.0, 0.26):
        ctx.save()
        ctx.translate(cx + dx * s, cy)
        ctx.rotate(math.radians(20))
        ctx.new_path()
        ctx.move_to(0, -s * 0.4)
        ctx.line_to(0, s * 0.34)
        set_rgb(ctx, INK)
        ctx.set_line_width(7)
        ctx.stroke_preserve()
        set_rgb(ctx, icons.WOOD)
        ctx.set_line_width(3.5)
        ctx.stroke()
        ctx.new_path()
        polygon(ctx, [(0, s * 0.46), (-s * 0.08, s * 0.3), (s * 0.08, s * 0.3)])
        fill_stroke(ctx, icons.STEEL, INK, 2.5)
        ctx.new_path()
        polygon(ctx, [(0, -s * 0.3), (-s * 0.08, -s * 0.44), (s * 0.08, -s * 0.44)])
        fill_stroke(ctx, H("#ff5d5d"), INK, 2)
        ctx.restore()


def sym_dark(ctx, cx, cy, s):
    ctx.set_source(radial(cx, cy, s * 0.5, [(0, (0.7, 0.3, 1, 0.8)), (1, (0.4, 0.1, 0.7, 0))]))
    ctx.paint()
    ellipse(ctx, cx, cy, s * 0.3, s * 0.3)
    ctx.set_source(radial(cx - s * 0.1, cy - s * 0.1, s * 0.4, [(0, H("#b06cff")), (1, H("#2a0f4a"))]))
    ctx.fill_preserve()
    set_rgb(ctx, INK)
    ctx.set_line_width(3.5)
    ctx.stroke()
    sparkle(ctx, cx - s * 0.1, cy - s * 0.12, s * 0.1)


def sym_rainbow(ctx, cx, cy, s):
    for i, c in enumerate(("#ff5d5d", "#ffb020", "#ffe14d", "#6fd36a", "#4fb3ff", "#9a6cff")):
        ctx.new_path()
        ctx.arc(cx, cy + s * 0.24, s * (0.46 - i * 0.055), math.pi, 2 * math.pi)
        set_rgb(ctx, H(c))
        ctx.set_line_width(s * 0.06)
        ctx.stroke()
    icons.magic_star(ctx, cx, cy + s * 0.06, s * 0.46)


SKILLS = [(sym_fire, "#6b1f1f"), (sym_thunder, "#2a3f7a"), (sym_ice, "#1f4f6b"), (sym_tornado, "#1f5a4a"),
          (sym_meteor, "#5a2a1a"), (sym_holy, "#6b5a1f"), (sym_poison, "#2f4a1a"), (sym_quake, "#4a3a2a"),
          (sym_blades, "#3a3a4a"), (sym_arrows, "#2a4a2a"), (sym_dark, "#2a1a4a"), (sym_rainbow, "#1f3a6b")]


def symbol_tile(ctx, w, h, symbol, colour):
    tile(ctx, w, h, colour)
    symbol(ctx, w / 2, h / 2 + 2, w * 0.62)


# ----------------------------------------------------------------------------------------------
# Items

ITEM_KINDS = {
    "click": (icons.fist, H("#e8845a")),
    "offline": (icons.moon, H("#4a4f9e")),
    "online": (sym_fire, H("#c0392b")),
    "stopclock": (icons.hourglass, H("#1fa69f")),
}
TIERS = [H("#c98a4a"), H("#c9d2de"), H("#f6c443")]


def item_icon(ctx, w, h, symbol, colour, tier):
    tile(ctx, w, h, colour, rim=TIERS[tier - 1])
    symbol(ctx, w / 2, h / 2 + 2, w * 0.6)
    for i in range(tier):
        ctx.new_path()
        star(ctx, w - 26 - i * 16, h - 24, 8, 4)
        fill_stroke(ctx, TIERS[tier - 1], INK, 2)


def revive_icon(ctx, w, h):
    tile(ctx, w, h, H("#f2a0c0"), rim=H("#f6c443"))
    # An angel's feather over a glowing heart.
    cx, cy = w / 2, h / 2 + 2
    ctx.set_source(radial(cx, cy, w * 0.4, [(0, (1, 1, 0.8, 0.8)), (1, (1, 0.9, 0.6, 0))]))
    ctx.paint()
    ctx.new_path()
    ctx.move_to(cx, cy + w * 0.26)
    ctx.curve_to(cx - w * 0.42, cy - w * 0.02, cx - w * 0.2, cy - w * 0.34, cx, cy - w * 0.12)
    ctx.curve_to(cx + w * 0.2, cy - w * 0.34, cx + w * 0.42, cy - w * 0.02, cx, cy + w * 0.26)
    fill_stroke(ctx, H("#ff4d6d"), INK, 3.5)
    for sign in (-1, 1):
        ctx.new_path()
        ctx.move_to(cx + sign * w * 0.2, cy - w * 0.06)
        ctx.curve_to(cx + sign * w * 0.44, cy - w * 0.3, cx + sign * w * 0.46, cy - w * 0.06, cx + sign * w * 0.36,
                     cy + w * 0.08)
        ctx.curve_to(cx + sign * w * 0.3, cy + w * 0.02, cx + sign * w * 0.26, cy, cx + sign * w * 0.2, cy - w * 0.06)
        fill_stroke(ctx, WHITE, INK, 3)
    sparkle(ctx, cx - w * 0.08, cy - w * 0.04, 7)


def mini_icon(ctx, w, h, symbol, colour):
    ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
    set_rgb(ctx, INK)
    ctx.fill()
    ellipse(ctx, w / 2, h / 2, w / 2 - 5, h / 2 - 5)
    set_rgb(ctx, H("#f6c443"))
    ctx.fill()
    ellipse(ctx, w / 2, h / 2, w / 2 - 9, h / 2 - 9)
    ctx.set_source(vgradient(0, h, [(0, lighter(colour, 0.35)), (1, colour)]))
    ctx.fill()
    symbol(ctx, w / 2, h / 2 + 1, w * 0.58)


def revive_symbol(ctx, cx, cy, s):
    ctx.new_path()
    ctx.move_to(cx, cy + s * 0.4)
    ctx.curve_to(cx - s * 0.62, cy, cx - s * 0.3, cy - s * 0.5, cx, cy - s * 0.18)
    ctx.curve_to(cx + s * 0.3, cy - s * 0.5, cx + s * 0.62, cy, cx, cy + s * 0.4)
    fill_stroke(ctx, H("#ff4d6d"), INK, 3)


def placeholder(ctx, w, h, colour, symbol):
    tile(ctx, w, h, colour)
    symbol(ctx, w / 2, h / 2 + 2, w * 0.6)


def silhouette(ctx, cx, cy, s):
    ctx.new_path()
    ellipse(ctx, cx, cy - s * 0.16, s * 0.22, s * 0.22)
    set_rgb(ctx, H("#1c2448"), 0.75)
    ctx.fill()
    ctx.new_path()
    ctx.move_to(cx - s * 0.4, cy + s * 0.46)
    ctx.curve_to(cx - s * 0.4, cy + s * 0.04, cx + s * 0.4, cy + s * 0.04, cx + s * 0.4, cy + s * 0.46)
    ctx.close_path()
    ctx.fill()
    caption(ctx, "?", cx + s * 0.26, cy - s * 0.3, 32, fill=H("#fff4d8"))


def crate(ctx, cx, cy, s):
    rounded_rect(ctx, cx - s * 0.4, cy - s * 0.34, s * 0.8, s * 0.7, 6)
    fill_stroke(ctx, H("#c98a4a"), INK, 3.5)
    for y in (-0.12, 0.14):
        ctx.rectangle(cx - s * 0.4, cy + y * s, s * 0.8, 5)
        set_rgb(ctx, H("#8a5a2b"))
        ctx.fill()
    caption(ctx, "?", cx, cy, 40, fill=WHITE)


def _register():
    add_frame("main_item_coin_a.png", ITEM, 64, 64, coin_frame)
    for number in range(1, 6):
        add_frame(f"main_item_gem_{number}.png", ITEM, 64, 64, gem_frame, number)
        add_frame(f"main_item_buy_gem_{number}.png", ITEM, 120, 120, buy_gem, number)
    for number in range(1, 8):
        add_frame(f"main_item_pay_{number}.png", ITEM, 120, 120, pay_pack, number)
    for i, (symbol, colour) in enumerate(SKILLS, start=1):
        add_frame(f"main_icon_skill{i:02d}.png", ITEM, 120, 120, symbol_tile, symbol, H(colour))
    add_frame("main_icon_click.png", ITEM, 120, 120, symbol_tile, icons.fist, H("#c0602a"))
    add_frame("main_icon_offline.png", ITEM, 120, 120, symbol_tile, icons.moon, H("#2f3a7a"))
    for kind, (symbol, colour) in ITEM_KINDS.items():
        for tier in (1, 2, 3):
            add_frame(f"main_item_icon_{kind}_{tier}.png", ITEM, 120, 120, item_icon, symbol, colour, tier)
        add_frame(f"main_item_mini_{kind}.png", ITEM, 64, 64, mini_icon, symbol, colour)
    add_frame("main_item_icon_revive.png", ITEM, 120, 120, revive_icon)
    add_frame("main_item_mini_revive.png", ITEM, 64, 64, mini_icon, revive_symbol, H("#f2a0c0"))
    add_frame("main_item_chara_1a.png", ITEM, 120, 120, placeholder, H("#7d8ab8"), silhouette)
    add_frame("main_item_chara_2a.png", ITEM, 120, 120, placeholder, H("#8fb8a0"), crate)
    add_frame("main_item_cave.png", ITEM, 120, 120, placeholder, H("#6a5a4a"), icons.cave)


_register()

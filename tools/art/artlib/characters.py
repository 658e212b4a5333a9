"""The figures of the battlefield (atlas "main_gameimage_character") and their XML descriptions.

Resource names the data tables may use for a soldier's "Resources" (each has a figure description
"<name>.xml", a list icon "main_icon_<name>.png" for "Icon_name", and, for monsters, a summoning icon
"main_alchemy_<name>.png" for "Icon_alchemy"):

    fellow01 warrior   fellow05 archer        fellow09 samurai     monster01 slime    monster07 dragon
    fellow02 mage      fellow06 brawler       fellow10 ninja       monster02 bat      monster08 skeleton
    fellow03 priest    fellow07 knight        fellow11 bard        monster03 mushroom monster09 treant
    fellow04 thief     fellow08 dancer        fellow12 sage        monster04 golem    monster10 phoenix
                                                                   monster05 ghost    monster11 octopus
                                                                   monster06 wolf     monster12 unicorn

Frames of a figure: "main_chara_<name>_1.png" and "_2.png" (the standing loop) and
"main_chara_<name>_die_1.png" to "_3.png" (falling, ending lying down). The other figures are the
hero ("player"), the field's enemy ("enemy1", normal and rare looks), the gold mine's collector
("collector") and the two Demon King forms ("boss1", "boss2", drawn in bosses.py).
"""

import math
import os
from xml.sax.saxutils import quoteattr

from . import figure as fg
from .core import (INK, WHITE, add_frame, darker, ellipse, fill_stroke, ground_shadow, hexrgb, lighter,
                   polygon, rounded_rect, set_rgb, sparkle, star, vgradient)
from .figure import SKIN, draw_figure, humanoid

CHARACTER = "main_gameimage_character"
ITEM = "main_gameimage_item"
ALCHEMY = "main_gameimage_alchemy"

H = hexrgb

FELLOWS = {
    "fellow01": dict(outfit=H("#d6453a"), body="armor", hair="short", hair_colour=H("#6b3d1f"), hat="helmet",
                     hat_colour=H("#c2ccd8"), weapon="sword", offhand="shield", shield_colour=H("#d6453a"),
                     eyes="fierce"),
    "fellow02": dict(outfit=H("#4a5bd1"), body="robe", hair="long", hair_colour=H("#f2d36b"), hat="wizard",
                     hat_colour=H("#3b3f9e"), weapon="staff", weapon_colour=H("#ff6bd6"), trim=H("#f6c443")),
    "fellow03": dict(outfit=H("#f3f0e6"), body="robe", hair="bob", hair_colour=H("#9e6bd6"), hat="hood",
                     hat_colour=H("#f3f0e6"), weapon="ring_staff", trim=H("#3fa3e0"), sleeve=H("#e8e2d0")),
    "fellow04": dict(outfit=H("#3f9a52"), body="tunic", hair="spiky", hair_colour=H("#3a2a20"), hat="bandana",
                     hat_colour=H("#6a3a92"), weapon="dagger", offhand="dagger", trim=H("#8a5a2b"),
                     skin=SKIN["tan"], mouth="flat"),
    "fellow05": dict(outfit=H("#5f8a2e"), body="tunic", hair="ponytail", hair_colour=H("#c0622b"),
                     hat="feather", hat_colour=H("#3d6a22"), plume=H("#f2d14b"), offhand="bow",
                     trim=H("#8a5a2b"), ears=True),
    "fellow06": dict(outfit=H("#f08a24"), body="gi", hair="spiky", hair_colour=H("#222222"), hat="headband",
                     hat_colour=H("#e24a3f"), weapon="claws", trim=H("#333333"), skin=SKIN["tan"],
                     eyes="fierce", mouth="flat"),
    "fellow07": dict(outfit=H("#9fb3c8"), body="armor", hair="short", hair_colour=H("#e6c36a"), hat="knight",
                     hat_colour=H("#b8c6d6"), plume=H("#3a87dc"), weapon="spear", offhand="shield",
                     shield_colour=H("#3a5fb8"), cape=H("#2d4aa0")),
    "fellow08": dict(outfit=H("#ff7eb6"), body="dress", hair="twin", hair_colour=H("#ff9f43"),
                     weapon="fan", weapon_colour=H("#ffd24d"), trim=H("#ffd24d"), eyes="happy"),
    "fellow09": dict(outfit=H("#3b4a8f"), body="gi", hair="topknot", hair_colour=H("#222222"),
                     weapon="katana", trim=H("#d6453a"), pants=H("#2a2f55"), eyes="fierce", mouth="flat"),
    "fellow10": dict(outfit=H("#4a2f6b"), body="gi", hair="bald", hair_colour=H("#222222"), hat="ninja",
                     hat_colour=H("#3b2556"), weapon="shuriken", offhand="dagger", trim=H("#d6453a"),
                     eyes="fierce"),
    "fellow11": dict(outfit=H("#1fa69f"), body="tunic", hair="bob", hair_colour=H("#7a4a2a"), hat="feather",
                     hat_colour=H("#14706b"), plume=H("#ffffff"), weapon="lute", trim=H("#f6c443"),
                     cape=H("#c0392b"), eyes="happy"),
    "fellow12": dict(outfit=H("#f6e7b4"), body="robe", hair="sage", hair_colour=H("#e8e8f0"), hat="circlet",
                     weapon="book", weapon_colour=H("#2f6fd1"), trim=H("#c9962b"), cape=H("#7b3fa0"),
                     eyes="happy", sleeve=H("#efdca0")),
}

MONSTERS = {
    "monster01": ("slime", dict(body=H("#4fb3ff"))),
    "monster02": ("bat", dict(body=H("#6a4fb3"), wing=H("#4a3590"))),
    "monster03": ("mushroom", dict(cap=H("#e8453c"), stem=H("#fff0d6"))),
    "monster04": ("golem", dict(body=H("#a39a8f"), gem=H("#4fe0c8"), eye=H("#3fd0ff"))),
    "monster05": ("ghost", dict(body=H("#e6f4ff"))),
    "monster06": ("wolf", dict(body=H("#7d8db0"), belly=H("#e6ecf5"))),
    "monster07": ("dragon", dict(body=H("#4cb050"), belly=H("#f5e6a8"), wing=H("#2f8a3a"), horn=H("#fff4d8"))),
    "monster08": ("skeleton", dict(bone=H("#f3efe2"), glow=H("#ff4d4d"), shield=H("#6b4a2f"))),
    "monster09": ("treant", dict(bark=H("#8a5a33"), leaf=H("#5cb85c"), fruit=H("#ff6b6b"))),
    "monster10": ("phoenix", dict(body=H("#ff8c2a"), wing=H("#e8453c"), flame=H("#ffd24d"))),
    "monster11": ("octopus", dict(body=H("#e0609a"), spot=H("#ffb3d1"))),
    "monster12": ("unicorn", dict(body=H("#fbf7ff"), mane=H("#b48cff"))),
}

HERO = dict(outfit=H("#2f6fd1"), body="tunic", hair="spiky", hair_colour=H("#8a4b22"), hat="headband",
            hat_colour=H("#e24a3f"), weapon="sword", offhand="shield", shield_colour=H("#f6c443"),
            cape=H("#d6453a"), trim=H("#f6c443"), eyes="fierce", mouth="smile")

STAND = ("idle", "bounce")
DIE = ("hurt", "fall", "down")


def person(spec):
    return lambda ctx, pose: humanoid(ctx, spec, pose)


def monster(kind, colours):
    draw = fg.MONSTER_DRAW[kind]
    body = lambda ctx, pose: draw(ctx, colours, pose)  # noqa: E731
    body.soft = kind in fg.SOFT
    return body


def figure_frame(ctx, w, h, body, pose):
    draw_figure(ctx, w, h, body, pose, soft=getattr(body, "soft", False))


# ----------------------------------------------------------------------------------------------
# The field's enemy: a little imp; its rare look is golden and glitters.

def imp(ctx, pose, rare=False):
    alt = pose == "bounce"
    body = H("#f2c23a") if rare else H("#8c4fd1")
    wing = H("#e0a020") if rare else H("#5b2d99")
    for sign in (-1, 1):
        ctx.new_path()
        tip = 34 if alt else 44
        ctx.move_to(56 + sign * 12, 62)
        ctx.curve_to(56 + sign * 24, tip, 56 + sign * 36, tip - 4, 56 + sign * 42, tip)
        ctx.curve_to(56 + sign * 36, tip + 8, 56 + sign * 34, tip + 16, 56 + sign * 28, 70)
        ctx.close_path()
        fill_stroke(ctx, wing, INK, fg.LW)
    ctx.new_path()
    ctx.move_to(70, 88)
    ctx.curve_to(86, 92, 92, 82, 90, 72)
    fill_stroke(ctx, (0, 0, 0, 0), INK, 3)
    ctx.new_path()
    polygon(ctx, [(90, 66), (95, 74), (86, 74)])
    fill_stroke(ctx, body, INK, 2.4)
    for x in (46, 66):
        rounded_rect(ctx, x - 5, 86, 10, 14, 4)
        fill_stroke(ctx, darker(body, 0.2), INK, fg.LW)
    ellipse(ctx, 56, 72, 20, 18)
    fill_stroke(ctx, body, INK, fg.LW)
    ellipse(ctx, 56, 46, 22, 20)
    fill_stroke(ctx, body, INK, fg.LW)
    for sign in (-1, 1):
        ctx.new_path()
        polygon(ctx, [(56 + sign * 10, 30), (56 + sign * 20, 14), (56 + sign * 20, 34)])
        fill_stroke(ctx, H("#fff1c9"), INK, 2.4)
    fg.eyes(ctx, 48, 64, 46, 3.8, fg.face_kind(pose, "fierce"), colour=H("#ffe14d") if not rare else INK)
    ctx.new_path()
    ctx.move_to(48, 56)
    ctx.curve_to(52, 60, 60, 60, 64, 56)
    set_rgb(ctx, INK)
    ctx.set_line_width(2)
    ctx.stroke()
    # Trident.
    ctx.save()
    ctx.translate(80, 76 - (4 if alt else 0))
    ctx.rotate(math.radians(-10))
    rounded_rect(ctx, -2, -44, 4, 56, 2)
    fill_stroke(ctx, H("#9aa5b5"), INK, 2.4)
    ctx.new_path()
    ctx.move_to(-9, -54)
    ctx.line_to(-9, -42)
    ctx.line_to(9, -42)
    ctx.line_to(9, -54)
    ctx.move_to(0, -58)
    ctx.line_to(0, -42)
    set_rgb(ctx, INK)
    ctx.set_line_width(5.5)
    ctx.stroke_preserve()
    set_rgb(ctx, H("#c8d2de"))
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.restore()
    if rare:
        for x, y, r in ((20, 30, 7 if alt else 5), (94, 22, 5 if alt else 8), (26, 80, 4), (98, 56, 5)):
            sparkle(ctx, x, y, r, H("#fffbe0"))


def enemy_frame(ctx, w, h, pose, rare):
    draw_figure(ctx, w, h, lambda c, p: imp(c, p, rare), pose)


# ----------------------------------------------------------------------------------------------
# The gold mine's collector: a mole in a miner's helmet with a sack.

def mole(ctx, pose):
    alt = pose == "bounce"
    fur = H("#8a6248")
    ctx.new_path()
    ctx.move_to(22, 90)
    ctx.curve_to(14, 70, 18, 52, 30, 50)
    ctx.curve_to(40, 48, 44, 62, 42, 90)
    ctx.close_path()
    fill_stroke(ctx, H("#c9a46a"), INK, fg.LW)
    ctx.new_path()
    ctx.move_to(22, 56)
    ctx.line_to(36, 52)
    set_rgb(ctx, INK)
    ctx.set_line_width(2.4)
    ctx.stroke()
    icons_coin = hexrgb("#f6c443")
    ellipse(ctx, 30, 72, 6, 6)
    fill_stroke(ctx, icons_coin, INK, 2)
    for x in (46, 66):
        ellipse(ctx, x + (3 if alt and x == 66 else 0), 96, 9, 5)
        fill_stroke(ctx, H("#f2a6a0"), INK, 2.6)
    ellipse(ctx, 56, 70, 24, 26)
    fill_stroke(ctx, fur, INK, fg.LW)
    ellipse(ctx, 56, 76, 14, 16)
    fill_stroke(ctx, H("#c89b7b"), None)
    ellipse(ctx, 56, 46, 21, 19)
    fill_stroke(ctx, fur, INK, fg.LW)
    ellipse(ctx, 56, 54, 9, 6)
    fill_stroke(ctx, H("#f2a6a0"), INK, 2.4)
    fg.eyes(ctx, 48, 64, 45, 2.6, fg.face_kind(pose, "happy"))
    ctx.new_path()
    ctx.move_to(33, 38)
    ctx.curve_to(34, 20, 78, 20, 79, 38)
    ctx.close_path()
    fill_stroke(ctx, H("#f6c443"), INK, fg.LW)
    rounded_rect(ctx, 30, 35, 52, 6, 3)
    fill_stroke(ctx, H("#d99a12"), INK, 2.4)
    ellipse(ctx, 56, 28, 6, 5)
    fill_stroke(ctx, H("#fffbe0"), INK, 2.2)
    # Pickaxe over the shoulder.
    ctx.save()
    ctx.translate(80, 80 - (3 if alt else 0))
    ctx.rotate(math.radians(28))
    rounded_rect(ctx, -2, -40, 4, 46, 2)
    fill_stroke(ctx, fg.WOOD, INK, 2.4)
    ctx.new_path()
    ctx.move_to(-16, -34)
    ctx.curve_to(-6, -44, 6, -44, 16, -34)
    ctx.curve_to(6, -40, -6, -40, -16, -34)
    fill_stroke(ctx, H("#c8d2de"), INK, 2.4)
    ctx.restore()
    ellipse(ctx, 80, 80 - (3 if alt else 0), 5, 5)
    fill_stroke(ctx, fur, INK, 2.4)


def collector_frame(ctx, w, h, pose):
    draw_figure(ctx, w, h, mole, pose)


# ----------------------------------------------------------------------------------------------
# Icons of the lists: a portrait of the figure in a round-cornered tile.

def portrait(ctx, w, h, body, background, pose="idle", zoom=1.45, centre_y=52):
    rounded_rect(ctx, 3, 3, w - 6, h - 6, 18)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 15)
    ctx.set_source(vgradient(0, h, [(0, lighter(background, 0.35)), (1, background)]))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    for i in range(6):
        ctx.new_path()
        a = i * math.pi / 3
        ctx.move_to(w / 2, h / 2)
        ctx.arc(w / 2, h / 2, w, a, a + math.pi / 6)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.fill()
    ctx.translate(w / 2, h / 2)
    ctx.scale(zoom * w / fg.DESIGN, zoom * h / fg.DESIGN)
    ctx.translate(-56, -centre_y)
    body(ctx, pose)
    ctx.restore()


def alchemy_icon(ctx, w, h, body):
    """Summoning list icon: the monster standing in a glowing magic circle."""
    rounded_rect(ctx, 3, 3, w - 6, h - 6, 18)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 15)
    ctx.set_source(vgradient(0, h, [(0, H("#3a1f66")), (1, H("#1a0f33"))]))
    ctx.fill()
    ellipse(ctx, w / 2, h * 0.8, w * 0.4, h * 0.11)
    set_rgb(ctx, H("#c78bff"), 0.6)
    ctx.set_line_width(3)
    ctx.stroke()
    ellipse(ctx, w / 2, h * 0.8, w * 0.3, h * 0.07)
    set_rgb(ctx, H("#e6c8ff"), 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    for x, y in ((0.2, 0.25), (0.8, 0.2), (0.85, 0.55)):
        sparkle(ctx, w * x, h * y, 6, H("#fff6b0"))
    ctx.save()
    ctx.translate(w * 0.5 - 56 * 0.9 * w / fg.DESIGN, h * 0.08)
    ctx.scale(0.9 * w / fg.DESIGN, 0.9 * h / fg.DESIGN)
    body(ctx, "idle")
    ctx.restore()


PORTRAIT_COLOURS = [H(c) for c in ("#e8845a", "#6c7fe0", "#5bc0be", "#7bc96f", "#c9a0dc", "#f2c14e",
                                   "#ef6f6c", "#56a3a6", "#f79d84", "#9a8cf0", "#e9b44c", "#50b2c0")]


# ----------------------------------------------------------------------------------------------
# Registration: frames, icons and the figures' XML descriptions

FIGURES = {}


def _add_figure(name, still, animations):
    FIGURES[name] = (still, animations)


def _register_soldier(res, body, size, icon_bg, is_monster):
    stand = [f"main_chara_{res}_{i}.png" for i in (1, 2)]
    die = [f"main_chara_{res}_die_{i}.png" for i in (1, 2, 3)]
    for name, pose in zip(stand + die, STAND + DIE):
        add_frame(name, CHARACTER, size, size, figure_frame, body, pose)
    add_frame(f"main_icon_{res}.png", ITEM, 120, 120, portrait, body, icon_bg)
    if is_monster:
        add_frame(f"main_alchemy_{res}.png", ALCHEMY, 120, 120, alchemy_icon, body)
    return stand, die


def _register():
    for i, (res, spec) in enumerate(FELLOWS.items()):
        stand, die = _register_soldier(res, person(spec), 112, PORTRAIT_COLOURS[i], False)
        _add_figure(res, stand[0], [("animate1", 0.4, stand), ("animate", 0.4, stand), ("die", 0.15, die)])
    for i, (res, (kind, colours)) in enumerate(MONSTERS.items()):
        stand, die = _register_soldier(res, monster(kind, colours), 112, PORTRAIT_COLOURS[(i + 5) % 12], True)
        _add_figure(res, stand[0], [("animate1", 0.35, stand), ("animate", 0.35, stand), ("die", 0.15, die)])

    # The hero: a little larger than the fellows. "animate1" is there too, for soldier rows that
    # name no figure of their own and fall back to the hero.
    stand = [f"main_chara_player_{i}.png" for i in (1, 2)]
    die = [f"main_chara_player_die_{i}.png" for i in (1, 2, 3)]
    for name, pose in zip(stand + die, STAND + DIE):
        add_frame(name, CHARACTER, 128, 128, figure_frame, person(HERO), pose)
    add_frame("main_icon_player.png", ITEM, 120, 120, portrait, person(HERO), H("#f2c14e"))
    _add_figure("player", stand[0], [("animate", 0.4, stand), ("animate1", 0.4, stand), ("die", 0.15, die)])

    normal = [f"main_chara_enemy1_{i}.png" for i in (1, 2)]
    rare = [f"main_chara_enemy1_rare_{i}.png" for i in (1, 2)]
    for name, pose in zip(normal, STAND):
        add_frame(name, CHARACTER, 104, 104, enemy_frame, pose, False)
    for name, pose in zip(rare, STAND):
        add_frame(name, CHARACTER, 104, 104, enemy_frame, pose, True)
    _add_figure("enemy1", normal[0], [("animate1", 0.3, normal), ("animate2", 0.2, rare)])

    walk = [f"main_chara_collector_{i}.png" for i in (1, 2)]
    for name, pose in zip(walk, STAND):
        add_frame(name, CHARACTER, 104, 104, collector_frame, pose)
    _add_figure("collector", walk[0], [("animate", 0.25, walk)])


_register()


def figure_xml(name, still, animations):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', f"<object name={quoteattr(name)}>",
           f"    <sprite frame={quoteattr(still)}/>"]
    for anim, delay, frames in animations:
        out.append(f"    <animation name={quoteattr(anim)} delay=\"{delay:g}\">")
        out += [f"        <frame name={quoteattr(fr)}/>" for fr in frames]
        out.append("    </animation>")
    out += ["</object>", ""]
    return "\n".join(out)


def write_figures(folder):
    # The Demon King's forms are registered by bosses.py into the same table.
    os.makedirs(folder, exist_ok=True)
    for name, (still, animations) in sorted(FIGURES.items()):
        with open(os.path.join(folder, name + ".xml"), "w", encoding="utf-8") as f:
            f.write(figure_xml(name, still, animations))

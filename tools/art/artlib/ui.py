"""Buttons, tabs, plates, panels, gauges and logos (atlas "main_gameimage_ui", a few elsewhere).

Plates and panels that the game stretches as nine-slices keep every decoration inside their fixed
borders and a plain, uniform middle, so that any centre rectangle within the border works:
- "main_plate_exp.png" 320 x 46 pt, "main_plate_money.png" 320 x 32 pt, "main_plate_time.png"
  320 x 30 pt: borders 10 pt at the sides and 9 pt at top and bottom (centre 300 wide);
- "main_frame_1.png" 240 x 268 pt: borders 12 pt all round (centre 216 x 244), the purchase shop's
  centre (13, 13, 214, 108) works as well because the middle is uniform;
- "main_frame_4.png" 401 x 236 px, the size the boxes are laid out in, and "main_frame_5.png":
  borders under a third of each side.
"""

import math

from . import icons
from .core import (INK, WHITE, _font, add_frame, caption, darker, ellipse, fill_stroke, fit_size, hexrgb,
                   lighter, lines, polygon, rounded_rect, set_rgb, sparkle, star, text_width, vgradient)

UI = "main_gameimage_ui"

NAVY = hexrgb("#26356b")
NAVY_DARK = hexrgb("#151d44")
GOLD = hexrgb("#f5c64a")
GOLD_DARK = hexrgb("#a87520")
CREAM = hexrgb("#fff4d8")
PARCHMENT = hexrgb("#f7e7c1")

GREEN = hexrgb("#45b24d")
BLUE = hexrgb("#3a87dc")
RED = hexrgb("#e24a3f")
PURPLE = hexrgb("#8c45c9")
ORANGE = hexrgb("#f28a22")
PINK = hexrgb("#e8568f")
TEAL = hexrgb("#1fa69f")
BROWN = hexrgb("#b8773a")
GREY = hexrgb("#7d8597")


# ----------------------------------------------------------------------------------------------
# Building blocks

def button_face(ctx, x, y, w, h, colour, radius=None, lip=None):
    """A rounded, raised button: dark outline, a darker lip below and a lit face."""
    radius = h * 0.28 if radius is None else radius
    lip = max(4.0, h * 0.08) if lip is None else lip
    rounded_rect(ctx, x + 2, y + 2, w - 4, h - 4, radius)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, x + 5, y + 5, w - 10, h - 10, radius - 3)
    set_rgb(ctx, darker(colour, 0.35))
    ctx.fill()
    rounded_rect(ctx, x + 5, y + 5, w - 10, h - 10 - lip, radius - 3)
    ctx.set_source(vgradient(y + 5, y + h - lip, [(0, lighter(colour, 0.25)), (1, colour)]))
    ctx.fill()
    # Gloss along the top.
    rounded_rect(ctx, x + 10, y + 9, w - 20, (h - lip) * 0.32, max(2.0, radius - 8))
    ctx.set_source_rgba(1, 1, 1, 0.28)
    ctx.fill()


def panel(ctx, x, y, w, h, fill=NAVY, border=GOLD, radius=20, border_width=6, alpha=1.0):
    """The game's framed panel: outline, gold border, inner bevel line and a flat fill."""
    rounded_rect(ctx, x + 1, y + 1, w - 2, h - 2, radius)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, x + 4, y + 4, w - 8, h - 8, radius - 3)
    set_rgb(ctx, border)
    ctx.fill()
    inner = 4 + border_width
    rounded_rect(ctx, x + inner, y + inner, w - 2 * inner, h - 2 * inner, max(2.0, radius - inner))
    set_rgb(ctx, darker(border, 0.45))
    ctx.fill()
    inner += 2
    rounded_rect(ctx, x + inner, y + inner, w - 2 * inner, h - 2 * inner, max(2.0, radius - inner))
    set_rgb(ctx, fill, alpha)
    ctx.set_operator(1)  # SOURCE: keep the panel's own transparency
    ctx.fill()
    ctx.set_operator(2)  # OVER


def rivets(ctx, x, y, w, h, inset, r=4):
    for cx, cy in ((x + inset, y + inset), (x + w - inset, y + inset), (x + inset, y + h - inset),
                   (x + w - inset, y + h - inset)):
        ellipse(ctx, cx, cy, r, r)
        fill_stroke(ctx, lighter(GOLD, 0.4), INK, 2)


def text_button(ctx, w, h, colour, text, icon=None, size=32, icon_size=None):
    button_face(ctx, 0, 0, w, h, colour)
    lip = max(4.0, h * 0.08)
    cy = (h - lip) / 2 + 1
    if icon is None:
        size = fit_size(ctx, text, size, w - 36)
        caption(ctx, text, w / 2, cy, size)
        return
    icon_size = icon_size or (h - lip) * 0.62
    size = fit_size(ctx, text, size, w - icon_size - 48)
    text_w = text_width(ctx, text, size)
    total = icon_size + 8 + text_w
    x0 = (w - total) / 2
    icon(ctx, x0 + icon_size / 2, cy, icon_size)
    caption(ctx, text, x0 + icon_size + 8, cy, size, align="left")


def icon_button(ctx, w, h, colour, icon, text):
    """The square buttons of the battlefield and the gold mine: a symbol above a caption."""
    button_face(ctx, 0, 0, w, h, colour, radius=w * 0.24)
    lip = max(4.0, h * 0.08)
    icon(ctx, w / 2, (h - lip) * 0.38, w * 0.5)
    # Four kana at 24 px would touch the border: those captions use 20 px.
    size = fit_size(ctx, text, 24, w - 14, step=4, minimum=16)
    caption(ctx, text, w / 2, (h - lip) * 0.79, size, outline_width=2.5)


def _register_buttons():
    home = [("main_btn_shop.png", GREEN, icons.bag, "ショップ"),
            ("main_btn_editing.png", BLUE, icons.party, "へんせい"),
            ("main_btn_devil.png", PURPLE, icons.devil, "まおう"),
            ("main_btn_cave.png", BROWN, icons.cave, "どうくつ"),
            ("main_btn_ad.png", PINK, icons.megaphone, "おすすめ"),
            ("main_btn_item.png", TEAL, icons.potion, "アイテム")]
    for name, colour, icon, text in home:
        add_frame(name, UI, 104, 112, icon_button, colour, icon, text)

    wide = [("main_btn_yes.png", 176, 84, GREEN, "はい", None, 32),
            ("main_btn_no.png", 176, 84, RED, "いいえ", None, 32),
            ("main_btn_playagain.png", 320, 96, ORANGE, "もういちど", icons.reset_arrow, 32),
            ("main_btn_continue.png", 320, 96, BLUE, "つづける", icons.magic_star, 32),
            ("main_btn_pay.png", 300, 76, hexrgb("#e6a817"), "ゴールドをふやす", icons.coin, 24),
            ("main_btn_ad_2.png", 300, 76, PINK, "おすすめアプリ", icons.megaphone, 24),
            ("btn_ad.png", 320, 96, ORANGE, "どうがをみる", icons.tv, 32)]
    for name, w, h, colour, text, icon, size in wide:
        add_frame(name, UI, w, h, text_button, colour, text, icon, size)
    # The summoning room's button sits on the gate, in the room's own atlas.
    add_frame("main_btn_summons.png", "main_gameimage_alchemy", 300, 88, text_button, PURPLE, "しょうかん",
              icons.magic_star, 32)

    settings = [("title_btn_help.png", BLUE, "ヘルプ", icons.question),
                ("title_btn_speaker_on.png", GREEN, "サウンド ON", lambda c, x, y, s: icons.speaker(c, x, y, s, True)),
                ("title_btn_speaker_off.png", GREY, "サウンド OFF", lambda c, x, y, s: icons.speaker(c, x, y, s, False)),
                ("title_btn_worldranking.png", hexrgb("#e6a817"), "ランキング", icons.crown),
                ("title_btn_moreapps.png", PINK, "ほかのアプリ", icons.apps),
                ("title_btn_reset.png", RED, "データリセット", icons.reset_arrow)]
    for name, colour, text, icon in settings:
        add_frame(name, UI, 400, 96, settings_button, colour, text, icon)

    add_frame("main_btn_continue_cancel.png", UI, 80, 80, close_button)
    add_frame("main_btn_info.png", UI, 120, 120, info_icon)


def settings_button(ctx, w, h, colour, text, icon):
    button_face(ctx, 0, 0, w, h, colour)
    lip = max(4.0, h * 0.08)
    cy = (h - lip) / 2 + 1
    ellipse(ctx, 52, cy, 34, 34)
    set_rgb(ctx, darker(colour, 0.3))
    ctx.fill()
    icon(ctx, 52, cy, 52)
    caption(ctx, text, (96 + w - 20) / 2, cy, fit_size(ctx, text, 32, w - 130))


def close_button(ctx, w, h):
    ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
    set_rgb(ctx, INK)
    ctx.fill()
    ellipse(ctx, w / 2, h / 2 + 2, w / 2 - 6, h / 2 - 7)
    set_rgb(ctx, darker(RED, 0.35))
    ctx.fill()
    ellipse(ctx, w / 2, h / 2 - 1, w / 2 - 6, h / 2 - 8)
    ctx.set_source(vgradient(0, h, [(0, lighter(RED, 0.3)), (1, RED)]))
    ctx.fill()
    ctx.save()
    ctx.set_line_width(13)
    for a, b in (((0.32, 0.3), (0.68, 0.66)), ((0.68, 0.3), (0.32, 0.66))):
        ctx.move_to(a[0] * w, a[1] * h)
        ctx.line_to(b[0] * w, b[1] * h)
    set_rgb(ctx, INK)
    ctx.stroke_preserve()
    ctx.set_line_width(6)
    set_rgb(ctx, WHITE)
    ctx.stroke()
    ctx.restore()


def info_icon(ctx, w, h):
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 20)
    fill_stroke(ctx, NAVY, INK, 4)
    icons.question(ctx, w / 2, h / 2, w * 0.6)


# ----------------------------------------------------------------------------------------------
# Tab bar: four buttons a quarter of the screen wide; "on" marks the current tab.

def tab(ctx, w, h, colour, icon, text, on):
    base = colour if on else darker(colour, 0.55)
    ctx.rectangle(0, 0, w, h)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 3, 4, w - 6, h + 20, 16)
    set_rgb(ctx, darker(base, 0.3))
    ctx.fill()
    rounded_rect(ctx, 6, 7, w - 12, h + 20, 13)
    ctx.set_source(vgradient(0, h, [(0, lighter(base, 0.3 if on else 0.12)), (1, base)]))
    ctx.fill()
    if on:
        rounded_rect(ctx, 6, 7, w - 12, 6, 3)
        set_rgb(ctx, lighter(GOLD, 0.3))
        ctx.fill()
    ctx.save()
    if not on:
        ctx.push_group()
    icon(ctx, w / 2, h * 0.4, h * 0.5)
    size = fit_size(ctx, text, 24, w - 12)
    caption(ctx, text, w / 2, h * 0.8, size, fill=WHITE if on else hexrgb("#c9cfe0"), outline_width=2.5)
    if not on:
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(0.7)
    ctx.restore()


def new_badge(ctx, w, h):
    """The "new monster" mark: drawn in the top-right corner of a tab-sized picture, because the game
    centres it on the summons tab."""
    cx, cy = w - 34, 22
    ctx.new_path()
    star(ctx, cx, cy, 24, 17, points=12, rotation=0.1)
    fill_stroke(ctx, RED, INK, 3)
    caption(ctx, "NEW", cx, cy, 16, outline_width=2)


def _register_tabs():
    tabs = [("battle", RED, icons.crossed_swords, "バトル"),
            ("coin", hexrgb("#d99a12"), icons.coin, "ゴールド"),
            ("summons", PURPLE, icons.cauldron, "しょうかん"),
            ("setup", TEAL, icons.gear, "せってい")]
    for key, colour, icon, text in tabs:
        for state in ("off", "on"):
            add_frame(f"main_btn_{key}_{state}.png", UI, 160, 100, tab, colour, icon, text, state == "on")
    add_frame("main_new.png", UI, 160, 100, new_badge)


# ----------------------------------------------------------------------------------------------
# Plates of the heads-up display (nine-slices: 20 px sides, 18 px top and bottom).

def hud_plate(ctx, w, h, accent):
    rounded_rect(ctx, 1, 1, w - 2, h - 2, 16)
    set_rgb(ctx, INK, 0.9)
    ctx.fill()
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 13)
    set_rgb(ctx, accent)
    ctx.fill()
    rounded_rect(ctx, 7, 7, w - 14, h - 14, 10)
    set_rgb(ctx, NAVY_DARK, 0.88)
    ctx.set_operator(1)
    ctx.fill()
    ctx.set_operator(2)
    # A thin light line under the top border.
    ctx.rectangle(18, 9, w - 36, 2)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.fill()


def _register_plates():
    add_frame("main_plate_exp.png", UI, 640, 92, hud_plate, GOLD)
    add_frame("main_plate_money.png", UI, 640, 64, hud_plate, hexrgb("#f0a830"))
    add_frame("main_plate_time.png", UI, 640, 60, hud_plate, hexrgb("#d5dbe8"))


# ----------------------------------------------------------------------------------------------
# Panels and frames

def list_panel(ctx, w, h):
    panel(ctx, 0, 0, w, h, radius=20, border_width=6)
    rivets(ctx, 0, 0, w, h, 12, 3.5)


def cell_frame(ctx, w, h):
    """A list row: parchment with a recessed square well where the row's icon sits.

    Right of the well the plate is plain: the row's three lines of text stand anywhere there (each
    list places them differently), so nothing may be drawn under them."""
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 18)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 5, 5, w - 10, h - 10, 15)
    set_rgb(ctx, hexrgb("#c9a46a"))
    ctx.fill()
    rounded_rect(ctx, 8, 8, w - 16, h - 16, 12)
    ctx.set_source(vgradient(0, h, [(0, hexrgb("#fff7e2")), (1, PARCHMENT)]))
    ctx.fill()
    well = h * 0.1
    side = h * 0.8
    rounded_rect(ctx, well - 2, well - 2, side + 4, side + 4, 12)
    set_rgb(ctx, hexrgb("#b08850"))
    ctx.fill()
    rounded_rect(ctx, well + 2, well + 2, side - 4, side - 4, 9)
    set_rgb(ctx, hexrgb("#e9d3a3"))
    ctx.fill()


def cell_lock(ctx, w, h):
    """The veil over a row that cannot be bought: light enough that the row's dark texts still
    read through it, with the padlock over the icon well (the texts' side stays clear)."""
    rounded_rect(ctx, 5, 5, w - 10, h - 10, 15)
    ctx.set_source_rgba(0.08, 0.06, 0.12, 0.3)
    ctx.fill()
    icons.lock(ctx, h * 0.72, h * 0.66, h * 0.5)


def cave_panel(ctx, w, h):
    panel(ctx, 0, 0, w, h, fill=hexrgb("#3b2c28"), border=hexrgb("#d8a65a"), radius=24, border_width=7)
    rivets(ctx, 0, 0, w, h, 14, 4)
    caption(ctx, "しれんのどうくつ", w / 2, 34, 24, fill=hexrgb("#ffe2a8"))


def dialog_panel(ctx, w, h):
    """The boxes lay their texts and buttons out in this picture's own size (401 x 236 pixels) and
    scale it into place, texts with it: drawn larger, every text of a box would come out smaller."""
    panel(ctx, 0, 0, w, h, radius=16, border_width=5)
    rivets(ctx, 0, 0, w, h, 10, 3)


def message_window(ctx, w, h):
    """The story and battle text window: black glass with a white double border."""
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 16)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 12)
    set_rgb(ctx, WHITE)
    ctx.fill()
    rounded_rect(ctx, 11, 11, w - 22, h - 22, 8)
    set_rgb(ctx, hexrgb("#9aa6c8"))
    ctx.fill()
    rounded_rect(ctx, 14, 14, w - 28, h - 28, 6)
    ctx.set_source_rgba(0.03, 0.04, 0.1, 0.86)
    ctx.set_operator(1)
    ctx.fill()
    ctx.set_operator(2)


def _register_frames():
    add_frame("main_frame_1.png", UI, 480, 536, list_panel)
    add_frame("main_frame_2.png", UI, 520, 150, cell_frame)
    add_frame("main_frame_2_lock.png", UI, 520, 150, cell_lock)
    add_frame("main_frame_3.png", UI, 560, 640, cave_panel)
    add_frame("main_frame_4.png", UI, 401, 236, dialog_panel)
    add_frame("main_frame_5.png", UI, 560, 200, message_window)


# ----------------------------------------------------------------------------------------------
# Boss gauge: the frame, and the bar the battle drains (same size, so both centre on one point).

def gauge_frame(ctx, w, h):
    rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
    set_rgb(ctx, INK)
    ctx.fill()
    rounded_rect(ctx, 4, 4, w - 8, h - 8, h / 2 - 4)
    set_rgb(ctx, GOLD)
    ctx.fill()
    rounded_rect(ctx, 8, 8, w - 16, h - 16, h / 2 - 8)
    set_rgb(ctx, hexrgb("#2a0f1e"))
    ctx.fill()


def gauge_bar(ctx, w, h):
    rounded_rect(ctx, 8, 8, w - 16, h - 16, h / 2 - 8)
    ctx.set_source(vgradient(8, h - 8, [(0, hexrgb("#ff9a7a")), (0.45, hexrgb("#ef3b2c")),
                                          (1, hexrgb("#9c1326"))]))
    ctx.fill()
    rounded_rect(ctx, 14, 10, w - 28, 5, 2.5)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()


# ----------------------------------------------------------------------------------------------
# Logos and titles

def logo_text(ctx, w, h, text, size, fill, outline, glow, sub=None, sub_size=24, sub_fill=WHITE):
    cy = h * (0.42 if sub else 0.5)
    if glow is not None:
        for width, alpha in ((30, 0.12), (20, 0.18), (12, 0.25)):
            ctx.save()
            _font(ctx, size)
            ext = ctx.text_extents(text)
            unit = size / 8.0
            ctx.move_to(round((w / 2 - ext.x_advance / 2) / unit) * unit,
                        round((cy + size / 2 - unit) / unit) * unit)
            ctx.text_path(text)
            set_rgb(ctx, glow, alpha)
            ctx.set_line_width(width)
            ctx.stroke()
            ctx.restore()
    caption(ctx, text, w / 2, cy, size, fill=fill, outline=outline, outline_width=size / 9)
    if sub:
        caption(ctx, sub, w / 2, h * 0.82, sub_size, fill=sub_fill, outline=outline)


def logo_gameover(ctx, w, h):
    logo_text(ctx, w, h, "GAME OVER", 96, hexrgb("#ff4a3d"), INK, hexrgb("#ff2200"))


def logo_congratulations(ctx, w, h):
    for x, y, r in ((40, 30, 14), (w - 40, 40, 16), (70, h - 30, 10), (w - 70, h - 24, 11)):
        sparkle(ctx, x, y, r, hexrgb("#fff6b0"))
    logo_text(ctx, w, h, "CONGRATULATIONS!", 48, GOLD, INK, hexrgb("#fff2a0"), sub="おめでとう！", sub_size=32)


def logo_summon(ctx, w, h):
    # A ribbon behind the text.
    ctx.new_path()
    polygon(ctx, [(8, 30), (w - 8, 30), (w - 36, h / 2 + 8), (w - 8, h - 20), (8, h - 20), (36, h / 2 + 8)])
    fill_stroke(ctx, hexrgb("#6a2aa8"), INK, 4)
    ctx.rectangle(40, 38, w - 80, 6)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.fill()
    for x in (26, w - 26):
        sparkle(ctx, x, 18, 12, hexrgb("#fff6b0"))
    caption(ctx, "しょうかんせいこう！", w / 2, h / 2 + 5, 40, fill=GOLD, outline=INK)


def char_continue(ctx, w, h):
    """The question shown on the white screen after the ending: dark letters with a gold edge."""
    caption(ctx, "CONTINUE?", w / 2, h * 0.36, 64, fill=NAVY, outline=GOLD, outline_width=5, shadow=False)
    caption(ctx, "まだまだ　つづく…？", w / 2, h * 0.8, 24, fill=NAVY_DARK, outline=WHITE, shadow=False)


def _register_logos():
    boss = "main_gameimage_back_boss"
    add_frame("main_logo_gameover_.png", boss, 600, 150, logo_gameover)
    add_frame("main_logo_Congratulations.png", boss, 520, 160, logo_congratulations)
    add_frame("main_char_continue.png", boss, 560, 140, char_continue)
    add_frame("main_gauge_1.png", boss, 340, 44, gauge_frame)
    add_frame("main_gauge_2.png", boss, 340, 44, gauge_bar)
    add_frame("main_logo_summon.png", "main_gameimage_alchemy", 560, 120, logo_summon)


# ----------------------------------------------------------------------------------------------
# The reward explanation of the purchase shop (also written out as a loose picture).

def ad_word(ctx, w, h):
    panel(ctx, 0, 0, w, h, radius=26, border_width=7)
    rivets(ctx, 0, 0, w, h, 15, 4)
    caption(ctx, "むりょうで　ゴールド！", w / 2, 70, 40, fill=GOLD)
    icons.tv(ctx, w / 2, 230, 190)
    for i, (x, y) in enumerate(((150, 330), (410, 320), (120, 190), (440, 180))):
        icons.coin(ctx, x, y, 56 + (i % 2) * 10)
    lines(ctx, ["どうがを　さいごまで　みると", "ゴールドが　もらえます。", "", "したの　ボタンを　おしてね！"],
          w / 2, 420, 24, leading=1.6)
    caption(ctx, "（がめんを　タッチで　とじる）", w / 2, h - 50, 16, fill=hexrgb("#c9cfe0"))


def _register_reward():
    add_frame("ad_word.png", UI, 560, 760, ad_word)


LOOSE = {"ad_word.png", "btn_ad.png"}

_register_buttons()
_register_tabs()
_register_plates()
_register_frames()
_register_logos()
_register_reward()

"""The help screen (atlas "help_gameimage"): a dimming backdrop the game stretches over the window
("help_back.png") and the page of instructions ("help_help.png", 300 x 440 points)."""

from . import icons
from .core import INK, add_frame, caption, hexrgb, set_rgb
from .ui import GOLD, NAVY, panel, rivets

HELP = "help_gameimage"
H = hexrgb

SECTIONS = [
    (icons.fist, "タップで　こうげき！",
     ["がめんを　タップすると", "EXP の　ふえかたが　はやくなる。"]),
    (icons.bag, "なかまを　ふやそう",
     ["ショップで　なかまや　とくしゅこうげきを", "てにいれて　レベルを　あげよう。"]),
    (lambda c, x, y, s: icons.gem(c, x, y, s, H("#3b8cff")), "ゴールドと　いし",
     ["ゴールドの　タブで　コインを　ひろおう。", "いしを　あつめて　モンスターを　しょうかん！"]),
    (icons.cave, "しれんのどうくつ",
     ["せいこうすれば　たくさんの　EXP。", "しっぱいすると　ぜんめつ　してしまう。"]),
    (icons.devil, "まおうに　ちょうせん",
     ["EXP が　たりないと　まけてしまう。", "５にち　いないに　まおうを　たおそう！"]),
]


def help_back(ctx, w, h):
    ctx.set_source_rgba(0.04, 0.05, 0.12, 0.78)
    ctx.paint()


def help_page(ctx, w, h):
    panel(ctx, 0, 0, w, h, fill=NAVY, border=GOLD, radius=26, border_width=7)
    rivets(ctx, 0, 0, w, h, 15, 4)
    caption(ctx, "あそびかた", w / 2, 52, 40, fill=GOLD)
    top = 100
    step = (h - top - 70) / len(SECTIONS)
    for i, (icon, title, body) in enumerate(SECTIONS):
        y = top + i * step
        ctx.rectangle(30, y + step - 8, w - 60, 2)
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.fill()
        icon(ctx, 70, y + step * 0.45, 76)
        caption(ctx, title, 124, y + 26, 24, fill=H("#ffe9a8"), align="left")
        for k, line in enumerate(body):
            caption(ctx, line, 124, y + 66 + k * 28, 16, align="left", outline_width=2.5)
    caption(ctx, "がめんを　タッチすると　とじます", w / 2, h - 36, 16, fill=H("#c9cfe0"), outline_width=2)
    set_rgb(ctx, INK)


add_frame("help_back.png", HELP, 64, 64, help_back)
add_frame("help_help.png", HELP, 600, 880, help_page)

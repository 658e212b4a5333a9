"""The web app's icons (its manifest's, a phone's home screen): web_icons.py FOLDER

Crossed swords over a coin on the game's dark blue, drawn with the game's own icon shapes at
192 and 512 pixels (icon-192.png, icon-512.png). The symbol keeps inside the middle 80 %, so a
launcher that crops the icon to a circle ("maskable") loses none of it.
"""

import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import icons  # noqa: E402
from artlib.core import hexrgb, set_rgb  # noqa: E402

BACKGROUND = hexrgb("#1d2b53")


def draw(size, path):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    set_rgb(ctx, BACKGROUND)
    ctx.paint()
    icons.coin(ctx, size * 0.5, size * 0.56, size * 0.46)
    icons.crossed_swords(ctx, size * 0.5, size * 0.46, size * 0.5)
    surface.write_to_png(path)


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: web_icons.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for size in (192, 512):
        draw(size, os.path.join(folder, f"icon-{size}.png"))


if __name__ == "__main__":
    main()

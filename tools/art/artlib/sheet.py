"""Contact sheets: many pictures laid out on one checkered page with their names under them."""

import math

import cairo

from .core import caption, hexrgb, set_rgb

BACK = hexrgb("#30344a")


def _checker(ctx, x, y, w, h, cell=8):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    set_rgb(ctx, hexrgb("#8a8fa3"))
    ctx.paint()
    set_rgb(ctx, hexrgb("#6f7489"))
    for j in range(int(math.ceil(h / cell))):
        for i in range(int(math.ceil(w / cell))):
            if (i + j) % 2:
                ctx.rectangle(x + i * cell, y + j * cell, cell, cell)
    ctx.fill()
    ctx.restore()


def layout_sheet(pictures, width, max_side=None, label=16, gap=12):
    """Places (name, surface) pictures in rows; answers the placements and the page height."""
    placements = []
    x, y, row = gap, gap, 0
    for name, surface in pictures:
        w, h = surface.get_width(), surface.get_height()
        scale = 1.0
        if max_side and max(w, h) > max_side:
            scale = max_side / max(w, h)
        sw, sh = w * scale, h * scale
        cell_w = max(sw, len(name) * label * 0.5 + 4)
        if x + cell_w + gap > width and x > gap:
            x = gap
            y += row + gap
            row = 0
        placements.append((name, surface, x, y, scale, cell_w))
        x += cell_w + gap
        row = max(row, sh + label + 6)
    return placements, y + row + gap


def frame_sheet(pictures, path, width=2048, max_side=420):
    placements, height = layout_sheet(pictures, width, max_side)
    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, int(height))
    ctx = cairo.Context(page)
    set_rgb(ctx, BACK)
    ctx.paint()
    for name, surface, x, y, scale, cell_w in placements:
        sw, sh = surface.get_width() * scale, surface.get_height() * scale
        _checker(ctx, x, y, sw, sh)
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(scale, scale)
        ctx.set_source_surface(surface, 0, 0)
        ctx.paint()
        ctx.restore()
        caption(ctx, name, x, y + sh + 11, 16, align="left", outline=None, shadow=False)
    page.write_to_png(path)


def _plist_frames(path):
    """Frame rectangles of an atlas property list: name -> (x, y, w, h)."""
    import re
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    top = root.find("dict")
    items = list(top)
    frames = {}
    for i in range(0, len(items) - 1, 2):
        if items[i].text == "frames":
            entries = list(items[i + 1])
            for j in range(0, len(entries) - 1, 2):
                fields = list(entries[j + 1])
                for k in range(0, len(fields) - 1, 2):
                    if fields[k].text == "frame":
                        x, y, w, h = map(int, re.findall(r"-?\d+", fields[k + 1].text))
                        frames[entries[j].text] = (x, y, w, h)
    return frames


def atlas_sheet(folder, atlases, path, side=640):
    """The README's contact sheet: every atlas texture, scaled down, with its name."""
    import os
    pictures = []
    for atlas in atlases:
        texture = cairo.ImageSurface.create_from_png(os.path.join(folder, "iphonehd", atlas + ".png"))
        pictures.append((f"{atlas}.plist ({texture.get_width()} x {texture.get_height()})", texture))
    frame_sheet(pictures, path, width=side * 3 + 48, max_side=side)


def lineup(folder, atlas, names, path, columns=10, zoom=1.0):
    """Frames cut out of a built atlas, side by side on a soft ground: the README's cast picture."""
    import os
    texture = cairo.ImageSurface.create_from_png(os.path.join(folder, "iphonehd", atlas + ".png"))
    rects = _plist_frames(os.path.join(folder, "iphonehd", atlas + ".plist"))
    cell = max(max(rects[n][2], rects[n][3]) for n in names) * zoom + 8
    rows = (len(names) + columns - 1) // columns
    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(cell * columns + 16), int(cell * rows + 16))
    ctx = cairo.Context(page)
    ctx.set_source(cairo.LinearGradient(0, 0, 0, page.get_height()))
    ctx.get_source().add_color_stop_rgb(0, 0.62, 0.84, 1.0)
    ctx.get_source().add_color_stop_rgb(1, 0.45, 0.75, 0.38)
    ctx.paint()
    for i, name in enumerate(names):
        x, y, w, h = rects[name]
        cx = 8 + (i % columns) * cell + (cell - w * zoom) / 2
        cy = 8 + (i // columns) * cell + (cell - h * zoom)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(zoom, zoom)
        ctx.rectangle(0, 0, w, h)
        ctx.clip()
        ctx.set_source_surface(texture, -x, -y)
        ctx.paint()
        ctx.restore()
    page.write_to_png(path)

"""Packs drawn frames into one texture and writes the atlas property list the game loads.

The property list has a `frames` dictionary (per frame: `frame` "{{x,y},{w,h}}" in texture pixels,
`offset` "{0,0}", `rotated` false, `sourceSize` "{w,h}") and a `metadata` dictionary naming the
texture (`textureFileName`) and its pixel `size`. Frames are never rotated or trimmed, so a frame's
rectangle is its whole picture. A frame whose middle is wholly opaque also has `opaqueRect`
"{{x,y},{w,h}}": pixels of the picture (from its top-left) that every draw of it covers fully, so
the renderer may leave out what lies under it. It keeps one pixel clear of any pixel that is not
fully opaque, as linear filtering reaches that far.
"""

from xml.sax.saxutils import escape

import cairo

# Transparent pixels kept between frames so that filtering never pulls in a neighbour.
PADDING = 2
SIZES = [256, 512, 1024, 2048, 4096]


def _shelf_pack(items, width):
    """Places (name, w, h) items on shelves of the given width; answers positions and used height."""
    x = y = shelf = 0
    placed = {}
    for name, w, h in items:
        if w + PADDING > width:
            return None, None
        if x + w + PADDING > width:
            y += shelf
            x = shelf = 0
        placed[name] = (x + PADDING // 2, y + PADDING // 2)
        x += w + PADDING
        shelf = max(shelf, h + PADDING)
    return placed, y + shelf


def layout(sizes):
    """Chooses the smallest power-of-two texture that holds every frame.

    `sizes` maps frame names to (w, h). Answers (texture width, texture height, positions).
    """
    items = sorted(((n, w, h) for n, (w, h) in sizes.items()), key=lambda t: (-t[2], -t[1], t[0]))
    best = None
    for width in SIZES:
        placed, used = _shelf_pack(items, width)
        if placed is None:
            continue
        height = next((s for s in SIZES if s >= used), None)
        if height is None:
            continue
        key = (width * height, abs(width - height))
        if best is None or key < best[0]:
            best = (key, width, height, placed)
    if best is None:
        raise SystemExit("art: the frames do not fit into a 4096 x 4096 texture")
    return best[1], best[2], best[3]


# Smaller opaque middles are not worth a line of the property list.
MIN_OPAQUE_SIDE = 16


def opaque_rect(surface):
    """The largest rectangle inset equally from every side whose pixels and neighbours are opaque.

    Answers (x, y, w, h) in the surface's pixels, or None.
    """
    w, h = surface.get_width(), surface.get_height()
    stride = surface.get_stride()
    data = bytes(surface.get_data())

    def opaque(inset):
        # Cairo keeps native-endian ARGB words: alpha is the fourth byte on a little-endian host.
        for y in range(inset, h - inset):
            row = data[y * stride + 4 * inset + 3:y * stride + 4 * (w - inset):4]
            if row.count(255) != len(row):
                return False
        return True

    low, high = 0, (min(w, h) - MIN_OPAQUE_SIDE) // 2 - 1
    if high < 0 or not opaque(high):
        return None
    # The smallest inset whose rectangle is all opaque (a smaller rectangle inside stays so).
    while low < high:
        middle = (low + high) // 2
        if opaque(middle):
            high = middle
        else:
            low = middle + 1
    inset = low + 1
    return inset, inset, w - 2 * inset, h - 2 * inset


def compose(surfaces, texture_path):
    """Draws every surface at its place on one texture and writes it as PNG; answers the layout."""
    sizes = {n: (s.get_width(), s.get_height()) for n, s in surfaces.items()}
    width, height, placed = layout(sizes)
    texture = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(texture)
    ctx.set_operator(cairo.OPERATOR_SOURCE)
    for name, surface in surfaces.items():
        x, y = placed[name]
        ctx.set_source_surface(surface, x, y)
        ctx.rectangle(x, y, surface.get_width(), surface.get_height())
        ctx.fill()
    texture.flush()
    texture.write_to_png(texture_path)
    return width, height, {n: (placed[n][0], placed[n][1], sizes[n][0], sizes[n][1]) for n in surfaces}


def plist_text(texture_name, width, height, rects, opaque=None):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name in sorted(rects):
        x, y, w, h = rects[name]
        out += [f'        <key>{escape(name)}</key>', '        <dict>',
                '            <key>frame</key>', f'            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>',
                '            <key>offset</key>', '            <string>{0,0}</string>',
                '            <key>rotated</key>', '            <false/>',
                '            <key>sourceSize</key>', f'            <string>{{{w},{h}}}</string>']
        if opaque and opaque.get(name):
            ox, oy, ow, oh = opaque[name]
            out += ['            <key>opaqueRect</key>',
                    f'            <string>{{{{{ox},{oy}}},{{{ow},{oh}}}}}</string>']
        out += ['        </dict>']
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key>', '        <integer>2</integer>',
            '        <key>size</key>', f'        <string>{{{width},{height}}}</string>',
            '        <key>textureFileName</key>', f'        <string>{escape(texture_name)}</string>',
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)

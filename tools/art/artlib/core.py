"""The frame registry and the drawing helpers every picture of the game shares.

Every frame is drawn at twice the design size (the game's 320-point wide screen is 640 pixels), so
all sizes here are pixels unless a name says "pt". A frame is registered with its name, the atlas it
belongs to and its pixel size, together with the function that draws it on a cairo context whose
origin is the top-left corner of the frame.
"""

import math
import subprocess
from dataclasses import dataclass, field
from typing import Callable

import cairo

# The game's font (Debian's fonts-misaki), reached through fontconfig by its family name.
FONT_FAMILY = "MisakiGothic"

# The dark outline every figure and caption is drawn with.
INK = (0.16, 0.11, 0.20)
WHITE = (1.0, 1.0, 1.0)


@dataclass
class Frame:
    name: str
    atlas: str
    width: int
    height: int
    draw: Callable
    args: tuple = field(default_factory=tuple)


FRAMES: dict[str, Frame] = {}


def add_frame(name, atlas, width, height, draw, *args):
    """Registers one frame; a second registration of a name is a mistake in the generator."""
    if name in FRAMES:
        raise ValueError(f"frame {name} registered twice")
    FRAMES[name] = Frame(name, atlas, int(width), int(height), draw, args)


def frame(name, atlas, width, height):
    """Decorator form of add_frame for pictures drawn by one function."""
    def register(fn):
        add_frame(name, atlas, width, height, fn)
        return fn
    return register


def render(fr: Frame) -> cairo.ImageSurface:
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, fr.width, fr.height)
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    fr.draw(ctx, fr.width, fr.height, *fr.args)
    surface.flush()
    return surface


def check_font():
    """Stops with a clear message when fontconfig would draw captions with another font."""
    try:
        found = subprocess.run(["fc-match", "-f", "%{file}", FONT_FAMILY], capture_output=True,
                               text=True, check=False).stdout
    except OSError:
        found = ""
    if "misaki_gothic.ttf" not in found:
        raise SystemExit(f"art: the font {FONT_FAMILY} (Debian package fonts-misaki) is not installed; "
                         f"fontconfig answers '{found or 'nothing'}'")


# ----------------------------------------------------------------------------------------------
# Colours

def hexrgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighter(c, t=0.35):
    return mix(c, WHITE, t)


def darker(c, t=0.35):
    return mix(c, (0, 0, 0), t)


def set_rgb(ctx, c, alpha=1.0):
    if len(c) == 4:
        ctx.set_source_rgba(*c)
    elif alpha >= 1.0:
        ctx.set_source_rgb(*c)
    else:
        ctx.set_source_rgba(c[0], c[1], c[2], alpha)


# ----------------------------------------------------------------------------------------------
# Paths

def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def polygon(ctx, points):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star(ctx, cx, cy, r_out, r_in, points=5, rotation=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rotation + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)


def fill_stroke(ctx, fill, stroke=INK, width=4.0, alpha=1.0):
    """Fills the current path and outlines it; the flat look of every figure."""
    set_rgb(ctx, fill, alpha)
    ctx.fill_preserve()
    if stroke is not None and width > 0:
        set_rgb(ctx, stroke)
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.new_path()


def shape(ctx, path_fn, fill, stroke=INK, width=4.0, alpha=1.0):
    ctx.new_path()
    path_fn()
    fill_stroke(ctx, fill, stroke, width, alpha)


def vgradient(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for offset, colour in stops:
        if len(colour) == 4:
            g.add_color_stop_rgba(offset, *colour)
        else:
            g.add_color_stop_rgb(offset, *colour)
    return g


def radial(cx, cy, r, stops):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    for offset, colour in stops:
        if len(colour) == 4:
            g.add_color_stop_rgba(offset, *colour)
        else:
            g.add_color_stop_rgb(offset, *colour)
    return g


def ground_shadow(ctx, cx, cy, rx, ry, alpha=0.28):
    ctx.save()
    ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source_rgba(0, 0, 0, alpha)
    ctx.fill()
    ctx.restore()


def sparkle(ctx, cx, cy, r, colour=WHITE, alpha=1.0):
    """A four-pointed glint."""
    ctx.save()
    ctx.new_path()
    polygon(ctx, [(cx, cy - r), (cx + r * 0.22, cy - r * 0.22), (cx + r, cy), (cx + r * 0.22, cy + r * 0.22),
                  (cx, cy + r), (cx - r * 0.22, cy + r * 0.22), (cx - r, cy), (cx - r * 0.22, cy - r * 0.22)])
    set_rgb(ctx, colour, alpha)
    ctx.fill()
    ctx.restore()


# ----------------------------------------------------------------------------------------------
# Text in the game's font. The font is drawn from 8-pixel glyphs, so sizes that are multiples of 8
# and whole-pixel positions keep its strokes crisp.

def _font(ctx, size):
    ctx.select_font_face(FONT_FAMILY, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    options = cairo.FontOptions()
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)


def text_width(ctx, text, size):
    ctx.save()
    _font(ctx, size)
    width = ctx.text_extents(text).x_advance
    ctx.restore()
    return width


def fit_size(ctx, text, size, max_width, step=8, minimum=16):
    """The largest multiple of `step` not above `size` at which the text fits in `max_width`."""
    while size > minimum and text_width(ctx, text, size) > max_width:
        size -= step
    return size


def caption(ctx, text, cx, cy, size, fill=WHITE, outline=INK, outline_width=None, align="center",
            shadow=True):
    """Draws one line of text centred (or left/right aligned) on (cx, cy), outlined for legibility."""
    ctx.save()
    _font(ctx, size)
    ext = ctx.text_extents(text)
    # Misaki glyphs sit in an 8-unit cell with the baseline one unit above the bottom.
    cell = size
    if align == "center":
        x = cx - ext.x_advance / 2.0
    elif align == "left":
        x = cx
    else:
        x = cx - ext.x_advance
    unit = size / 8.0
    x = round(x / unit) * unit
    baseline = round((cy + cell / 2.0 - unit) / unit) * unit
    if outline_width is None:
        outline_width = max(3.0, size / 6.0)
    if shadow and outline is not None:
        ctx.move_to(x, baseline + unit * 0.75)
        ctx.text_path(text)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.set_line_width(outline_width * 2)
        ctx.stroke_preserve()
        ctx.fill()
    ctx.move_to(x, baseline)
    ctx.text_path(text)
    if outline is not None:
        set_rgb(ctx, outline)
        ctx.set_line_width(outline_width * 2)
        ctx.stroke_preserve()
    set_rgb(ctx, fill)
    ctx.fill()
    ctx.restore()
    return ext.x_advance


def lines(ctx, text_lines, x, y, size, leading=1.5, **kw):
    """Several captions one under the other; (x, y) is the centre of the first line."""
    for i, line in enumerate(text_lines):
        caption(ctx, line, x, y + i * size * leading, size, **kw)

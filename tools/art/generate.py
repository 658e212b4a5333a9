#!/usr/bin/env python3
"""Builds the game's pictures from their drawing code.

    generate.py list                          what the build produces (one "KIND path" per line)
    generate.py atlas NAME --out DIR [--art DIR]
                                              draws the frames of one atlas and packs them into
                                              DIR/iphonehd/NAME.png and DIR/iphonehd/NAME.plist
    generate.py figures --out DIR             writes the figures' XML descriptions to DIR/animation_data
    generate.py preview FRAME... --out DIR    draws single frames as separate PNG files
    generate.py sheet ATLAS... --out FILE     draws the frames of atlases side by side, labelled
    generate.py docs --assets DIR --out DIR   the README's pictures, from atlases built into DIR

A picture placed in the art folder (assets/art/<frame name>, e.g. assets/art/main_btn_shop.png)
replaces the drawn frame of that name, at its own size.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

import artlib  # noqa: E402
from artlib import characters, core, pack, sheet  # noqa: E402


def frames_of(atlas):
    return sorted((f for f in artlib.FRAMES.values() if f.atlas == atlas), key=lambda f: f.name)


def load_override(art_dir, name):
    if not art_dir:
        return None
    path = os.path.join(art_dir, name)
    if not os.path.isfile(path):
        return None
    try:
        surface = cairo.ImageSurface.create_from_png(path)
    except (cairo.Error, MemoryError, OSError) as err:
        print(f"art: warning: {path} is not a readable PNG ({err}); drawing {name} instead", file=sys.stderr)
        return None
    print(f"art: {name} from {path}", file=sys.stderr)
    return surface


def warn_unknown_overrides(art_dir):
    """A picture in the art folder whose name is no frame is most likely a misspelt frame name."""
    if not art_dir or not os.path.isdir(art_dir):
        return
    for name in sorted(os.listdir(art_dir)):
        if name.endswith(".png") and name not in artlib.FRAMES:
            print(f"art: warning: {os.path.join(art_dir, name)} replaces no frame (no frame has that name)",
                  file=sys.stderr)


def write_atlas(atlas, out_dir, art_dir):
    if atlas not in artlib.ATLASES:
        raise SystemExit(f"art: unknown atlas {atlas}")
    core.check_font()
    folder = os.path.join(out_dir, "iphonehd")
    os.makedirs(folder, exist_ok=True)
    surfaces = {}
    for fr in frames_of(atlas):
        surfaces[fr.name] = load_override(art_dir, fr.name) or core.render(fr)
        if fr.name in artlib.LOOSE:
            surfaces[fr.name].write_to_png(os.path.join(folder, fr.name))
    texture = atlas + ".png"
    width, height, rects = pack.compose(surfaces, os.path.join(folder, texture))
    with open(os.path.join(folder, atlas + ".plist"), "w", encoding="utf-8") as f:
        opaque = {n: pack.opaque_rect(s) for n, s in surfaces.items()}
        f.write(pack.plist_text(texture, width, height, rects, opaque))


def write_docs(assets, out_dir):
    core.check_font()
    os.makedirs(out_dir, exist_ok=True)
    sheet.atlas_sheet(assets, artlib.ATLASES, os.path.join(out_dir, "atlases.png"))
    cast = (["main_chara_player_1.png"] + [f"main_chara_{r}_1.png" for r in characters.FELLOWS]
            + [f"main_chara_{r}_1.png" for r in characters.MONSTERS]
            + ["main_chara_enemy1_1.png", "main_chara_enemy1_rare_1.png", "main_chara_collector_1.png"])
    sheet.lineup(assets, "main_gameimage_character", cast, os.path.join(out_dir, "cast.png"), columns=10)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["list", "atlas", "figures", "preview", "sheet", "docs"])
    parser.add_argument("names", nargs="*")
    parser.add_argument("--out", default=".")
    parser.add_argument("--assets", default="", help="a folder of built assets (for docs)")
    parser.add_argument("--art", default="", help="folder of hand-made pictures that replace drawn frames")
    args = parser.parse_args()

    if args.command == "list":
        for atlas in artlib.ATLASES:
            print(f"ATLAS {atlas}")
        for name in sorted(artlib.LOOSE):
            print(f"LOOSE {name} {artlib.FRAMES[name].atlas}")
        for name in sorted(characters.FIGURES):
            print(f"FIGURE {name}.xml")
    elif args.command == "atlas":
        for atlas in args.names:
            write_atlas(atlas, args.out, args.art)
    elif args.command == "figures":
        characters.write_figures(os.path.join(args.out, "animation_data"))
        warn_unknown_overrides(args.art)
    elif args.command == "preview":
        core.check_font()
        os.makedirs(args.out, exist_ok=True)
        for name in args.names:
            if name not in artlib.FRAMES:
                raise SystemExit(f"art: no frame {name}")
            core.render(artlib.FRAMES[name]).write_to_png(os.path.join(args.out, name))
    elif args.command == "sheet":
        core.check_font()
        frames = [f for a in args.names for f in frames_of(a)] if args.names else list(artlib.FRAMES.values())
        sheet.frame_sheet([(f.name, core.render(f)) for f in frames], args.out)
    elif args.command == "docs":
        write_docs(args.assets, args.out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Packs the built game resources into a zip laid out as the phone's app package holds them.

    make_asset_archive.py RESOURCES_DIR OUT.zip

Every file of RESOURCES_DIR becomes the entry assets/<its path>, in sorted order, with a fixed
timestamp and mode, so the same resources always give the same bytes. Files that are compressed
already (pictures, sounds) are stored as they are, as the phone's packager does, with their data
aligned to 4 bytes so a reader can map them in place; the rest are deflated. The archive is
written only when its bytes change, so what depends on it is not remade for nothing.
"""

import io
import os
import sys
import zipfile

FOLDER_INSIDE = "assets/"
# Extensions the phone's packager leaves uncompressed: deflating them gains nothing.
STORED_EXTENSIONS = {
    ".png", ".jpg", ".jpeg", ".gif", ".webp", ".mp3", ".ogg", ".wav", ".m4a", ".aac",
}
FIXED_TIME = (1980, 1, 1, 0, 0, 0)
ALIGNMENT = 4
LOCAL_HEADER_SIZE = 30


def resource_files(root):
    found = []
    for folder, folders, files in os.walk(root):
        folders.sort()
        for name in files:
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                found.append(os.path.relpath(path, root).replace(os.sep, "/"))
    return sorted(found)


def build_archive(root):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name in resource_files(root):
            with open(os.path.join(root, name), "rb") as source:
                data = source.read()
            entry_name = FOLDER_INSIDE + name
            info = zipfile.ZipInfo(entry_name, date_time=FIXED_TIME)
            info.external_attr = 0o100644 << 16
            info.create_system = 3
            stored = os.path.splitext(name)[1].lower() in STORED_EXTENSIONS
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            if stored:
                # Padding in the local header's extra field puts the data on a 4-byte boundary.
                data_offset = buffer.tell() + LOCAL_HEADER_SIZE + len(entry_name.encode("utf-8"))
                info.extra = b"\0" * ((ALIGNMENT - data_offset % ALIGNMENT) % ALIGNMENT)
            archive.writestr(info, data, compresslevel=9 if not stored else None)
    return buffer.getvalue()


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make_asset_archive.py RESOURCES_DIR OUT.zip\n")
        return 2
    root, out = argv[1], argv[2]
    if not os.path.isdir(root):
        sys.stderr.write("make_asset_archive: %s is not a folder\n" % root)
        return 1
    data = build_archive(root)
    try:
        with open(out, "rb") as existing:
            if existing.read() == data:
                return 0
    except OSError:
        pass
    temporary = out + ".tmp"
    with open(temporary, "wb") as target:
        target.write(data)
    os.replace(temporary, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

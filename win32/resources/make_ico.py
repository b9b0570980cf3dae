#!/usr/bin/env python3
"""Packs the window icon drawn by gui/resources/make_icon.py into a Windows .ico: one PNG
image per size Windows asks for (title bar, task bar, Explorer). Standard library only:
    python3 make_ico.py passerelle.ico
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "gui", "resources"))
import make_icon  # noqa: E402

SIZES = (16, 24, 32, 48, 256)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "passerelle.ico"
    images = [make_icon.png(size, make_icon.render(size)) for size in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, data in zip(SIZES, images):
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + b"".join(images))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the window icon: two arrows between two folders' colours, the two directions the
program converts. Standard library only, so any machine can redraw it:
    python3 make_icon.py passerelle.png [size]
"""
import struct
import sys
import zlib

BACKGROUND_TOP = (0x1F, 0x4E, 0x8C)
BACKGROUND_BOTTOM = (0x12, 0x2C, 0x55)
TO_CAMERA = (0xF5, 0xA6, 0x23)  # start lists, LOGICA -> OMEGA
TO_LOGICA = (0x4C, 0xC3, 0x6E)  # results, OMEGA -> LOGICA
LANE = (0xFF, 0xFF, 0xFF)


def inside_rounded_square(x, y, radius):
    # Unit square [0, 1]^2 with rounded corners.
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and 0 <= x <= 1 and 0 <= y <= 1


def inside_arrow(x, y, top, pointing_right):
    # A bar with a triangular head, 0.22 high, from x = 0.16 to x = 0.84.
    half = 0.07
    head_half = 0.14
    centre = top + head_half
    if not pointing_right:
        x = 1 - x
    head_start = 0.62
    if 0.16 <= x <= head_start and abs(y - centre) <= half:
        return True
    if head_start <= x <= 0.86:
        return abs(y - centre) <= head_half * (0.86 - x) / (0.86 - head_start)
    return False


def inside_lane_line(x, y):
    # The finish line of a track, as a thin white rule between the arrows.
    return 0.12 <= x <= 0.88 and abs(y - 0.5) <= 0.012


def colour_at(x, y):
    if not inside_rounded_square(x, y, 0.18):
        return None
    if inside_arrow(x, y, 0.17, True):
        return TO_CAMERA
    if inside_arrow(x, y, 0.55, False):
        return TO_LOGICA
    if inside_lane_line(x, y):
        return LANE
    return tuple(round(a + (b - a) * y) for a, b in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM))


def render(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size,
                                  (py + (sy + 0.5) / samples) / size)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = samples * samples
            if a:
                row += bytes([r // a, g // a, b // a, 255 * a // n])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "passerelle.png"
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    with open(out, "wb") as f:
        f.write(png(size, render(size)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the reminder icons: icon_0 (small, a white fin on transparent, as notification areas
tint it) and icon_1 (large, the fin cutting the sea in a round badge). Run from anywhere:
    python3 assets/icons/make_icons.py
The PNGs are checked in; run this again only after changing the drawing."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # per axis, for smooth edges


def in_fin(x, y, base=0.36, tip=(0.60, 0.88), left=0.16, right=0.84):
    """The dorsal fin: convex leading edge, hollow trailing edge (unit square, y up)."""
    if y < base or y > tip[1]:
        return False
    t = (y - base) / (tip[1] - base)
    x_lead = left + (tip[0] - left) * t * t
    x_trail = tip[0] + (right - tip[0]) * (1 - t) ** 2.2
    return x_lead <= x <= x_trail


def wave(x):
    return 0.36 + 0.025 * math.sin(x * math.pi * 6)


def small(x, y):
    if in_fin(x, y):
        return (1, 1, 1, 1)
    # a short stroke of water under the fin
    if 0.08 <= x <= 0.92 and abs(y - (wave(x) - 0.09)) < 0.035:
        return (1, 1, 1, 1)
    return (0, 0, 0, 0)


def large(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.48:
        return (0, 0, 0, 0)
    if r > 0.455:
        return (0.95, 0.97, 1.0, 1)  # rim
    w = wave(x)
    if y >= w and in_fin(x, y, base=0.30):
        shade = 0.38 + 0.25 * (y - 0.30) / 0.58
        return (shade, shade + 0.05, shade + 0.12, 1)
    if y < w:
        depth = (w - y) / 0.5
        return (0.02, 0.32 - 0.2 * depth, 0.55 - 0.25 * depth, 1)
    if y < w + 0.02:
        return (0.85, 0.95, 1.0, 1)  # foam
    sky = (y - w) / 0.5
    return (0.45 + 0.3 * sky, 0.75 + 0.15 * sky, 0.95, 1)


def render(shade, size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = 1 - (py + (sy + 0.5) / SAMPLES) / size
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            colour = [c / acc[3] if acc[3] else 0 for c in acc[:3]]  # straight alpha
            row += bytes(max(0, min(255, round(v * 255))) for v in colour + [alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(os.path.join(HERE, "icon_0.png"), 96, render(small, 96))
    write_png(os.path.join(HERE, "icon_1.png"), 256, render(large, 256))

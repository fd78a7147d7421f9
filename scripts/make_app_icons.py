#!/usr/bin/env python3
"""Draws the application icon (a shark fin cutting the sea in a rounded square) at the sizes the
desktop asks for, into dist/linux/icons/, and at the web app manifest's into dist/web/. Pure Python so that it runs on any machine; the PNGs
are checked in and this is run again only when the drawing changes."""
import math
import struct
import zlib
from pathlib import Path

SIZES = (32, 48, 64, 128, 256, 512)
OUT = Path(__file__).resolve().parent.parent / "dist" / "linux" / "icons"
# A browser installs the page with these (src/web/page/manifest.webmanifest).
WEB_SIZES = (192, 512)
WEB_OUT = OUT.parent.parent / "web"


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def fin_contains(x, y):
    """The fin in unit coordinates (0..1, y down): a leading edge that curves back to a tip."""
    if y < 0.18 or y > 0.62:
        return False
    t = (0.62 - y) / 0.44  # 0 at the base, 1 at the tip
    front = 0.30 + 0.30 * t**1.6  # leading edge leans back
    back = 0.78 - 0.12 * t - 0.06 * math.sin(t * math.pi)  # trailing edge curves in
    return front <= x <= back


def pixel(x, y):
    """RGBA of the icon at unit coordinates, with a rounded-square mask."""
    r = 0.2
    dx = max(abs(x - 0.5) - (0.5 - r), 0)
    dy = max(abs(y - 0.5) - (0.5 - r), 0)
    if dx * dx + dy * dy > r * r:
        return (0, 0, 0, 0)
    sky_top, sky_low = (0.98, 0.80, 0.45), (0.55, 0.82, 0.95)
    sea_top, sea_deep = (0.10, 0.52, 0.72), (0.02, 0.14, 0.30)
    wave = 0.60 + 0.025 * math.sin(x * math.pi * 5)
    if y < wave:
        colour = mix(sky_top, sky_low, y / wave)
    else:
        colour = mix(sea_top, sea_deep, (y - wave) / (1 - wave))
        # Light shafts through the water.
        colour = mix(colour, (0.6, 0.9, 1.0), 0.08 * max(0.0, math.sin((x + y * 0.4) * 18)))
    if fin_contains(x, y):
        colour = (0.10, 0.14, 0.20) if y < wave else (0.16, 0.24, 0.34)
    if abs(y - wave) < 0.012 and not fin_contains(x, y - 0.02):
        colour = (0.92, 0.97, 1.0)
    return colour + (1.0,)


def png(size):
    samples = 3  # supersampling per axis smooths the edges
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(samples):
                for si in range(samples):
                    p = pixel((i + (si + 0.5) / samples) / size, (j + (sj + 0.5) / samples) / size)
                    for k in range(3):
                        acc[k] += p[k] * p[3]
                    acc[3] += p[3]
            n = samples * samples
            alpha = acc[3] / n
            rgb = [acc[k] / acc[3] if acc[3] else 0 for k in range(3)]
            row += bytes(int(round(min(max(c, 0), 1) * 255)) for c in rgb + [alpha])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    for folder, sizes in ((OUT, SIZES), (WEB_OUT, WEB_SIZES)):
        folder.mkdir(parents=True, exist_ok=True)
        for s in sizes:
            (folder / f"tidefang-{s}.png").write_bytes(png(s))
            print(f"wrote {folder / f'tidefang-{s}.png'}")

#!/usr/bin/env python3
"""Draws the application icon (a dark disc with a cyan ring, "VEK" across its
top, a magnifying glass over a dark square) at 16, 32, 48, 64, 128 and 256
pixels, writes each as a PNG and packs all six, PNG-compressed, into vek.ico.

Plain Python (zlib and struct only), so it runs anywhere:
    python3 assets/make_icons.py
The outputs are committed; the build does not run this script."""

import math
import os
import struct
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))

# Shapes in unit coordinates (0..1, y down); each is (distance function, RGBA),
# painted in order. A negative distance is inside.
def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r

def ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width

def rounded_square(cx, cy, half, corner):
    def d(x, y):
        qx = abs(x - cx) - half + corner
        qy = abs(y - cy) - half + corner
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - corner
    return d

def stroke(x0, y0, x1, y1, half_width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    def d(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - half_width
    return d

def union(*parts):
    return lambda x, y: min(p(x, y) for p in parts)

NAVY = (15, 23, 42, 255)
SLATE = (30, 41, 59, 255)
CYAN = (34, 211, 238, 255)
WHITE = (241, 245, 249, 255)
INK = (8, 13, 26, 255)

LETTER = 0.028  # half width of the letter strokes
VEK = union(
    # V
    stroke(0.285, 0.235, 0.335, 0.385, LETTER), stroke(0.335, 0.385, 0.385, 0.235, LETTER),
    # E
    stroke(0.445, 0.235, 0.445, 0.385, LETTER), stroke(0.445, 0.235, 0.53, 0.235, LETTER),
    stroke(0.445, 0.31, 0.515, 0.31, LETTER), stroke(0.445, 0.385, 0.53, 0.385, LETTER),
    # K
    stroke(0.59, 0.235, 0.59, 0.385, LETTER), stroke(0.59, 0.325, 0.7, 0.235, LETTER),
    stroke(0.625, 0.3, 0.7, 0.385, LETTER),
)

SHAPES = [
    (disc(0.5, 0.5, 0.47), NAVY),
    (disc(0.5, 0.5, 0.40), SLATE),
    (ring(0.5, 0.5, 0.435, 0.035), CYAN),
    (VEK, WHITE),
    (rounded_square(0.5, 0.64, 0.15, 0.035), INK),
    (ring(0.47, 0.61, 0.085, 0.026), CYAN),
    (stroke(0.535, 0.675, 0.62, 0.76, 0.034), CYAN),
]

def render(size):
    samples = 4 if size <= 64 else 3
    pixels = bytearray()
    for py in range(size):
        pixels.append(0)  # PNG filter type: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    r = g = b = a = 0.0
                    for shape, (cr, cg, cb, ca) in SHAPES:
                        if shape(x, y) <= 0.0:
                            r, g, b, a = cr, cg, cb, ca
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                pixels += bytes(round(c / acc[3]) for c in acc[:3])
            else:
                pixels += b"\0\0\0"
            pixels.append(round(alpha))
    return bytes(pixels)

def png(width, height, raw):
    """An RGBA PNG of rows that each start with filter type 0."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)

def main():
    images = []
    for size in SIZES:
        data = png(size, size, render(size))
        with open(os.path.join(HERE, "icons", f"vek-{size}.png"), "wb") as f:
            f.write(data)
        images.append((size, data))
    with open(os.path.join(HERE, "vek.ico"), "wb") as f:
        f.write(ico(images))

if __name__ == "__main__":
    main()

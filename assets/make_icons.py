#!/usr/bin/env python3
"""Draws the application icon (the design the window draws for itself: a dark
disc with a blue ring, "VEK" across its top, a magnifying glass over a plate in
a dark square) at 16, 32, 48, 64, 128 and 256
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

def arc(cx, cy, r, start, sweep, half_width):
    """A circle's arc, angles in degrees clockwise from the x axis (y down)."""
    def d(x, y):
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        if (angle - start) % 360.0 <= sweep:
            return abs(math.hypot(x - cx, y - cy) - r) - half_width
        ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
                for a in (start, start + sweep)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half_width
    return d

def square(x0, y0, x1, y1):
    return lambda x, y: max(x0 - x, x - x1, y0 - y, y - y1)

def square_edge(x0, y0, x1, y1, half_width):
    inner = square(x0, y0, x1, y1)
    return lambda x, y: abs(inner(x, y)) - half_width

def argb(value):
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, value >> 24)

def gradient(a, b, x0, y0, x1, y1):
    """Colour from a to b along the line from (x0, y0) to (x1, y1)."""
    ca, cb = argb(a), argb(b)
    dx, dy = x1 - x0, y1 - y0
    def colour(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return tuple(p + (q - p) * t for p, q in zip(ca, cb))
    return colour

# The window's own icon, in its 128-pixel coordinates: a dark disc with a blue
# ring, "VEK" across its top, a plate in a dark square under a magnifying glass.
U = 1 / 128
LETTER = 1.3 * U  # half width of the letter strokes
VEK_TOP, VEK_BOTTOM = 16 * U, 28 * U
VEK = union(
    # V
    stroke(47 * U, VEK_TOP, 52 * U, VEK_BOTTOM, LETTER),
    stroke(52 * U, VEK_BOTTOM, 57 * U, VEK_TOP, LETTER),
    # E
    stroke(61 * U, VEK_TOP, 61 * U, VEK_BOTTOM, LETTER),
    stroke(61 * U, VEK_TOP, 68 * U, VEK_TOP, LETTER),
    stroke(61 * U, 22 * U, 67 * U, 22 * U, LETTER),
    stroke(61 * U, VEK_BOTTOM, 68 * U, VEK_BOTTOM, LETTER),
    # K
    stroke(72 * U, VEK_TOP, 72 * U, VEK_BOTTOM, LETTER),
    stroke(72 * U, 23 * U, 80 * U, VEK_TOP, LETTER),
    stroke(74.5 * U, 21 * U, 80 * U, VEK_BOTTOM, LETTER),
)

SHAPES = [
    (disc(64 * U, 64 * U, 62 * U), gradient(0xFF0B1426, 0xFF070A12, 0, 0, 0, 1)),
    (ring(64 * U, 64 * U, 60 * U, 1.5 * U), argb(0xFF00B4FF)),
    (VEK, argb(0xFF00DCFF)),
    (square(32 * U, 40 * U, 96 * U, 104 * U), argb(0xFF141E30)),
    (square_edge(32 * U, 40 * U, 96 * U, 104 * U, 0.75 * U), argb(0xFF2D415F)),
    (disc(64 * U, 72 * U, 28 * U),
     gradient(0xFF829BB9, 0xFF283750, 36 * U, 44 * U, 92 * U, 100 * U)),
    (ring(64 * U, 72 * U, 22 * U, 0.5 * U), argb(0xFF00BEFF)),
    (disc(64 * U, 72 * U, 6 * U), argb(0xFFDCEBFA)),
    (disc(69 * U, 63 * U, 21 * U), argb(0x5A00BEFF)),
    (ring(69 * U, 63 * U, 21 * U, 1.75 * U), argb(0xFF00F0FF)),
    (arc(69 * U, 63 * U, 17 * U, 180.0, 80.0, 1.0 * U), argb(0xDCFFFFFF)),
    (stroke(84 * U, 78 * U, 106 * U, 100 * U, 2.25 * U), argb(0xFF0096E6)),
    (stroke(50 * U, 63 * U, 88 * U, 63 * U, 1.0 * U), argb(0xFF00FFC8)),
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
                    # Shapes composited in order, each over what lies below.
                    r = g = b = a = 0.0
                    for shape, colour in SHAPES:
                        if shape(x, y) <= 0.0:
                            cr, cg, cb, ca = colour(x, y) if callable(colour) else colour
                            k = ca / 255
                            out = k + a * (1 - k)
                            if out > 0:
                                r = (cr * k + r * a * (1 - k)) / out
                                g = (cg * k + g * a * (1 - k)) / out
                                b = (cb * k + b * a * (1 - k)) / out
                            a = out
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if acc[3] > 0:
                pixels += bytes(round(c / acc[3]) for c in acc[:3])
            else:
                pixels += b"\0\0\0"
            pixels.append(round(alpha * 255))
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

#!/usr/bin/env python3
"""Draws the header logo of vek-cleaner: "VEK" and "VARUVID" in large white
letters and the maker's web address in light blue, all glowing blue, on a
transparent background, 1024 x 682 pixels, and writes it as logo.png.

The letters are strokes of a small line font of our own, so the script needs
no font file. The web address is read from gui/web_address.hpp, where the
program keeps it. Plain Python, with the PNG writer of make_icons.py:
    python3 assets/make_logo.py
The output is committed; the build does not run this script."""

import math
import os
import re

from make_icons import png

WIDTH, HEIGHT = 1024, 682
HERE = os.path.dirname(os.path.abspath(__file__))
ADDRESS_HEADER = os.path.join(HERE, "..", "gui", "web_address.hpp")


def web_host():
    with open(ADDRESS_HEADER, encoding="utf-8") as f:
        found = re.search(r'MAKER_HOST\s*=\s*L"([^"]+)"', f.read())
    if not found:
        raise SystemExit("no MAKER_HOST in " + ADDRESS_HEADER)
    return found.group(1)


def arc(cx, cy, r, start, end, steps=14):
    """Points of an arc, angles in degrees, y down (90 is straight down)."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps)))
            for i in range(steps + 1)]


# Glyphs in a box of height 1 (0 top, 1 baseline): (advance, [polylines]).
# A polyline of one point is a dot.
GLYPHS = {
    "V": (0.70, [[(0, 0), (0.35, 1), (0.70, 0)]]),
    "E": (0.58, [[(0.58, 0), (0, 0), (0, 1), (0.58, 1)], [(0, 0.5), (0.48, 0.5)]]),
    "K": (0.62, [[(0, 0), (0, 1)], [(0.60, 0), (0, 0.58)], [(0.20, 0.42), (0.62, 1)]]),
    "A": (0.72, [[(0, 1), (0.36, 0), (0.72, 1)], [(0.13, 0.64), (0.59, 0.64)]]),
    "R": (0.64, [[(0, 1), (0, 0), (0.36, 0)] + arc(0.36, 0.26, 0.26, -90, 90) + [(0, 0.52)],
                 [(0.30, 0.52), (0.64, 1)]]),
    "U": (0.62, [[(0, 0), (0, 0.66)] + arc(0.31, 0.66, 0.31, 180, 0) + [(0.62, 0)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    "D": (0.74, [[(0.24, 0), (0, 0), (0, 1), (0.24, 1)] + arc(0.24, 0.5, 0.5, 90, -90)]),
    "v": (0.50, [[(0, 0.45), (0.25, 1), (0.50, 0.45)]]),
    "e": (0.52, [[(0, 0.73), (0.52, 0.73)] + arc(0.26, 0.73, 0.26, 0, -320)]),
    "k": (0.46, [[(0, 0), (0, 1)], [(0.44, 0.45), (0, 0.78)], [(0.15, 0.68), (0.46, 1)]]),
    "a": (0.50, [arc(0.25, 0.725, 0.25, 0, 360, 24), [(0.50, 0.45), (0.50, 1)]]),
    "r": (0.34, [[(0, 0.45), (0, 1)], arc(0.32, 0.76, 0.32, 180, 268)]),
    "u": (0.48, [[(0, 0.45), (0, 0.76)] + arc(0.24, 0.76, 0.24, 180, 0), [(0.48, 0.45), (0.48, 1)]]),
    "i": (0.0, [[(0, 0.45), (0, 1)], [(0, 0.25)]]),
    "d": (0.50, [arc(0.25, 0.725, 0.25, 0, 360, 24), [(0.50, 0), (0.50, 1)]]),
    "n": (0.48, [[(0, 0.45), (0, 1)], arc(0.24, 0.72, 0.24, 180, 360), [(0.48, 0.72), (0.48, 1)]]),
    ".": (0.0, [[(0, 1)]]),
    "-": (0.36, [[(0, 0.72), (0.36, 0.72)]]),
    "o": (0.52, [arc(0.26, 0.725, 0.26, 0, 360, 24)]),
    "c": (0.48, [arc(0.26, 0.725, 0.26, -40, -320)]),
    "m": (0.80, [[(0, 0.45), (0, 1)], arc(0.2, 0.68, 0.2, 180, 360), [(0.4, 0.68), (0.4, 1)],
                 arc(0.6, 0.68, 0.2, 180, 360), [(0.8, 0.68), (0.8, 1)]]),
}


def layout(text, height, top, spacing):
    """Segments of one centred line: (x0, y0, x1, y1) in pixels."""
    advance = sum(GLYPHS[c][0] for c in text) + spacing * (len(text) - 1)
    x = (WIDTH - advance * height) / 2
    segments = []
    for c in text:
        width, lines = GLYPHS[c]
        for line in lines:
            points = [(x + px * height, top + py * height) for px, py in line]
            if len(points) == 1:
                points = points * 2
            segments += [(*points[i], *points[i + 1]) for i in range(len(points) - 1)]
        x += (width + spacing) * height
    return segments


def distance_field(segments, reach):
    """Per pixel, the distance to the nearest segment (inf beyond `reach`)."""
    field = [math.inf] * (WIDTH * HEIGHT)
    for x0, y0, x1, y1 in segments:
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        left = max(0, int(min(x0, x1) - reach))
        right = min(WIDTH, int(max(x0, x1) + reach) + 1)
        for py in range(max(0, int(min(y0, y1) - reach)), min(HEIGHT, int(max(y0, y1) + reach) + 1)):
            cy = py + 0.5
            row = py * WIDTH
            for px in range(left, right):
                cx = px + 0.5
                t = ((cx - x0) * dx + (cy - y0) * dy) / length2
                t = 0.0 if t < 0 else 1.0 if t > 1 else t
                d = math.hypot(cx - x0 - t * dx, cy - y0 - t * dy)
                if d < field[row + px]:
                    field[row + px] = d
    return field


# (text, letter height, top, letter spacing, stroke half width, glow radius,
#  core colour, glow colour), all sizes in pixels but the spacing (of the height).
LINES = [
    ("VEK", 232, 42, 0.30, 17.0, 26.0, (255, 255, 255), (56, 189, 248)),
    ("VARUVID", 118, 322, 0.22, 9.0, 16.0, (255, 255, 255), (56, 189, 248)),
    (None, 96, 516, 0.22, 6.5, 12.0, (165, 225, 255), (14, 165, 233)),
]


def render():
    rgba = [(0.0, 0.0, 0.0, 0.0)] * (WIDTH * HEIGHT)  # premultiplied
    for text, height, top, spacing, half, glow, core, halo in LINES:
        field = distance_field(layout(text or web_host(), height, top, spacing), half + 3 * glow)
        for i, d in enumerate(field):
            if d == math.inf:
                continue
            coverage = min(1.0, max(0.0, half + 0.5 - d))
            halo_alpha = 0.8 * math.exp(-((max(0.0, d - half) / glow) ** 2))
            # core over halo over what is there
            r, g, b, a = rgba[i]
            for colour, alpha in ((halo, halo_alpha), (core, coverage)):
                r = colour[0] * alpha + r * (1 - alpha)
                g = colour[1] * alpha + g * (1 - alpha)
                b = colour[2] * alpha + b * (1 - alpha)
                a = alpha + a * (1 - alpha)
            rgba[i] = (r, g, b, a)
    raw = bytearray()
    for py in range(HEIGHT):
        raw.append(0)  # PNG filter type: none
        for r, g, b, a in rgba[py * WIDTH:(py + 1) * WIDTH]:
            if a <= 0:
                raw += b"\0\0\0\0"
            else:
                raw += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))
    return bytes(raw)


def main():
    with open(os.path.join(HERE, "logo.png"), "wb") as f:
        f.write(png(WIDTH, HEIGHT, render()))


if __name__ == "__main__":
    main()

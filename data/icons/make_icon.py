#!/usr/bin/env python3
"""Draws the Kurvix application icon.

Writes hicolor/32x32/apps/kurvix.png (32x32, 4-bit indexed, 16-colour palette)
and hicolor/scalable/apps/kurvix.svg from the same geometry, so the two stay
the same picture. Standard library only: run `python3 make_icon.py` in this
folder after changing the drawing and commit both outputs.
"""

import math
import struct
import zlib
from pathlib import Path

SIZE = 32
HERE = Path(__file__).resolve().parent

# The window's own colours: teal surface, white plot area, red and green curves.
PALETTE = [
    (0, 128, 128),    # 0 teal frame
    (0, 80, 80),      # 1 dark teal edge
    (255, 255, 255),  # 2 white plot area
    (192, 192, 192),  # 3 grid dots
    (255, 0, 0),      # 4 red curve
    (0, 200, 0),      # 5 green curve (a touch darker than the window's so it reads on white)
    (255, 255, 0),    # 6 yellow tick marks
    (0, 0, 0),        # 7 black dot outline
]
TEAL, DARK, WHITE, GRID, RED, GREEN, YELLOW, BLACK = range(len(PALETTE))

# Plot area inside the frame, in pixel coordinates (inclusive).
PLOT_LEFT, PLOT_TOP, PLOT_RIGHT, PLOT_BOTTOM = 5, 3, 29, 26


def red_curve(t):
    """Damped wave, t in [0, 1] -> y in [0, 1] (0 = bottom)."""
    return 0.5 + 0.42 * math.exp(-1.2 * t) * math.sin(2.0 * math.pi * 1.25 * t)


def green_curve(t):
    """Rising S-curve."""
    return 0.1 + 0.8 / (1.0 + math.exp(-9.0 * (t - 0.55)))


RED_DOTS = (0.2, 0.62)
GREEN_DOTS = (0.38, 0.86)


def to_pixel(t, y):
    x = PLOT_LEFT + 1 + t * (PLOT_RIGHT - PLOT_LEFT - 2)
    py = PLOT_BOTTOM - 1 - y * (PLOT_BOTTOM - PLOT_TOP - 2)
    return x, py


def draw_png():
    px = [[TEAL] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = c

    # Dark outer edge so the icon keeps its shape on a teal-ish background.
    for i in range(SIZE):
        for (x, y) in ((i, 0), (i, SIZE - 1), (0, i), (SIZE - 1, i)):
            put(x, y, DARK)
    for y in range(PLOT_TOP, PLOT_BOTTOM + 1):
        for x in range(PLOT_LEFT, PLOT_RIGHT + 1):
            put(x, y, WHITE)
    # Dotted grid, as the grid command draws it.
    for gx in (11, 17, 23):
        for y in range(PLOT_TOP + 1, PLOT_BOTTOM, 2):
            put(gx, y, GRID)
    for gy in (9, 15, 21):
        for x in range(PLOT_LEFT + 1, PLOT_RIGHT, 2):
            put(x, gy, GRID)
    # Yellow tick marks on the surface below and left of the plot area.
    for gx in (PLOT_LEFT, 11, 17, 23, PLOT_RIGHT):
        put(gx, PLOT_BOTTOM + 2, YELLOW)
        put(gx, PLOT_BOTTOM + 3, YELLOW)
    for gy in (PLOT_TOP, 9, 15, 21, PLOT_BOTTOM):
        put(PLOT_LEFT - 2, gy, YELLOW)
        put(PLOT_LEFT - 3, gy, YELLOW)

    def curve(fn, colour):
        prev = None
        steps = (PLOT_RIGHT - PLOT_LEFT - 2) * 4
        for i in range(steps + 1):
            x, y = to_pixel(i / steps, fn(i / steps))
            cur = (round(x), round(y))
            if prev is not None:
                lo, hi = sorted((prev[1], cur[1]))
                for yy in range(lo, hi + 1):
                    put(cur[0], yy, colour)
            put(cur[0], cur[1], colour)
            put(cur[0], cur[1] + 1, colour)  # two pixels thick
            prev = cur

    curve(green_curve, GREEN)
    curve(red_curve, RED)

    def dot(t, fn, colour):
        x, y = to_pixel(t, fn(t))
        cx, cy = round(x), round(y)
        for dx in range(-2, 3):
            for dy in range(-2, 3):
                if abs(dx) + abs(dy) <= 2:
                    put(cx + dx, cy + dy, BLACK)
        for dx in range(-1, 2):
            for dy in range(-1, 2):
                if abs(dx) + abs(dy) <= 1:
                    put(cx + dx, cy + dy, colour)

    for t in RED_DOTS:
        dot(t, red_curve, RED)
    for t in GREEN_DOTS:
        dot(t, green_curve, GREEN)

    return px


def png_bytes(px):
    palette = PALETTE + [(0, 0, 0)] * (16 - len(PALETTE))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for row in px:
        raw.append(0)  # filter: none
        for x in range(0, SIZE, 2):
            raw.append((row[x] << 4) | row[x + 1])
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0)  # 4-bit palette
    plte = b"".join(struct.pack("BBB", *c) for c in palette)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"PLTE", plte) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def hex_colour(index):
    return "#%02x%02x%02x" % PALETTE[index]


def svg_text():
    def path(fn):
        steps = 96
        pts = []
        for i in range(steps + 1):
            x, y = to_pixel(i / steps, fn(i / steps))
            pts.append("%.2f,%.2f" % (x + 0.5, y + 1.0))
        return "M" + " L".join(pts)

    def dots(fn, ts, colour):
        out = []
        for t in ts:
            x, y = to_pixel(t, fn(t))
            out.append('  <circle cx="%.2f" cy="%.2f" r="1.6" fill="%s" stroke="%s" '
                       'stroke-width="0.8"/>' % (round(x) + 0.5, round(y) + 0.5,
                                                 hex_colour(colour), hex_colour(BLACK)))
        return "\n".join(out)

    # One element per line: some renderers join dashed subpaths of a single path.
    def line(x1, y1, x2, y2):
        return '<line x1="%g" y1="%g" x2="%g" y2="%g"/>' % (x1, y1, x2, y2)

    grid = []
    for gx in (11, 17, 23):
        grid.append(line(gx + 0.5, PLOT_TOP + 1, gx + 0.5, PLOT_BOTTOM))
    for gy in (9, 15, 21):
        grid.append(line(PLOT_LEFT + 1, gy + 0.5, PLOT_RIGHT, gy + 0.5))
    ticks = []
    for gx in (PLOT_LEFT, 11, 17, 23, PLOT_RIGHT):
        ticks.append(line(gx + 0.5, PLOT_BOTTOM + 2, gx + 0.5, PLOT_BOTTOM + 4))
    for gy in (PLOT_TOP, 9, 15, 21, PLOT_BOTTOM):
        ticks.append(line(PLOT_LEFT - 3, gy + 0.5, PLOT_LEFT - 1, gy + 0.5))

    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <title>Kurvix</title>
  <rect x="0.5" y="0.5" width="31" height="31" fill="{hex_colour(TEAL)}" stroke="{hex_colour(DARK)}"/>
  <rect x="{PLOT_LEFT}" y="{PLOT_TOP}" width="{PLOT_RIGHT - PLOT_LEFT + 1}" height="{PLOT_BOTTOM - PLOT_TOP + 1}" fill="{hex_colour(WHITE)}" stroke="none"/>
  <g stroke="{hex_colour(GRID)}" stroke-width="0.6" stroke-dasharray="1 1">
    {chr(10).join('    ' + g for g in grid).lstrip()}
  </g>
  <g stroke="{hex_colour(YELLOW)}" stroke-width="1">
    {chr(10).join('    ' + t for t in ticks).lstrip()}
  </g>
  <path d="{path(green_curve)}" stroke="{hex_colour(GREEN)}" stroke-width="1.6" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
  <path d="{path(red_curve)}" stroke="{hex_colour(RED)}" stroke-width="1.6" fill="none" stroke-linejoin="round" stroke-linecap="round"/>
{dots(red_curve, RED_DOTS, RED)}
{dots(green_curve, GREEN_DOTS, GREEN)}
</svg>
"""


def main():
    png = HERE / "hicolor" / "32x32" / "apps" / "kurvix.png"
    svg = HERE / "hicolor" / "scalable" / "apps" / "kurvix.svg"
    png.write_bytes(png_bytes(draw_png()))
    svg.write_text(svg_text(), encoding="utf-8")


if __name__ == "__main__":
    main()

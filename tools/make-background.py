#!/usr/bin/env python3
"""Writes data/bg.dat, the picture behind the slab at start-up.

A 128 x 128 tile of stone bricks in neutral grey-brown: four courses of
64 x 32 bricks in a running bond, soft bevels lit from the top left, dark
mortar and a little grain. Every part of it repeats every 128 pixels, so the
tile's edges meet seamlessly when it is repeated, and it stays dark enough for
a light-blue slab in front of it to stand out.

Stored as a Windows bitmap, 24 bits per pixel, 40-byte info header, rows from
the bottom up. Deterministic: the same file on every run.

    python3 tools/make-background.py [output]   (default: data/bg.dat)
"""

import math
import os
import random
import struct
import sys

SIZE = 128
BRICK_WIDTH = 64
COURSE_HEIGHT = 32
MORTAR_HALF_WIDTH = 1.6
BEVEL_WIDTH = 5.0
SEED = 1729

BRICK_BASE = (98.0, 90.0, 80.0)
MORTAR_BASE = (46.0, 45.0, 44.0)


def smoothstep(edge0, edge1, x):
    t = min(max((x - edge0) / (edge1 - edge0), 0.0), 1.0)
    return t * t * (3.0 - 2.0 * t)


class PeriodicNoise:
    """Value noise on a lattice that wraps around every SIZE pixels."""

    def __init__(self, rng, cells):
        self.cells = cells
        self.scale = cells / SIZE
        self.values = [[rng.uniform(-1.0, 1.0) for _ in range(cells)] for _ in range(cells)]

    def __call__(self, x, y):
        fx = x * self.scale
        fy = y * self.scale
        ix = math.floor(fx)
        iy = math.floor(fy)
        tx = smoothstep(0.0, 1.0, fx - ix)
        ty = smoothstep(0.0, 1.0, fy - iy)
        n = self.cells
        x0, x1 = ix % n, (ix + 1) % n
        y0, y1 = iy % n, (iy + 1) % n
        v = self.values
        top = v[y0][x0] * (1 - tx) + v[y0][x1] * tx
        bottom = v[y1][x0] * (1 - tx) + v[y1][x1] * tx
        return top * (1 - ty) + bottom * ty


def make_tile():
    """Returns SIZE rows of SIZE (r, g, b) tuples, top row first."""
    rng = random.Random(SEED)
    octaves = [(PeriodicNoise(rng, 8), 0.5), (PeriodicNoise(rng, 16), 0.3), (PeriodicNoise(rng, 32), 0.2)]
    grain = PeriodicNoise(rng, 64)

    courses = SIZE // COURSE_HEIGHT
    bricks_per_course = SIZE // BRICK_WIDTH
    # One brightness and a slight warm or cool cast for each brick of the tile.
    brick_tone = {}
    for course in range(courses):
        for index in range(bricks_per_course):
            brick_tone[(course, index)] = (rng.uniform(0.88, 1.08), rng.uniform(-3.0, 3.0))

    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cx = x + 0.5
            cy = y + 0.5
            course = int(cy // COURSE_HEIGHT) % courses
            offset = (BRICK_WIDTH // 2) * (course % 2)
            u = (cx + offset) % BRICK_WIDTH
            v = cy % COURSE_HEIGHT
            index = int((cx + offset) // BRICK_WIDTH) % bricks_per_course

            # Distance inside the brick from its edge; the joints lie on the
            # course and brick boundaries, half the mortar on either side.
            from_left = u - MORTAR_HALF_WIDTH
            from_right = BRICK_WIDTH - u - MORTAR_HALF_WIDTH
            from_top = v - MORTAR_HALF_WIDTH
            from_bottom = COURSE_HEIGHT - v - MORTAR_HALF_WIDTH
            inside = min(from_left, from_right, from_top, from_bottom)
            brickness = smoothstep(-0.7, 0.7, inside)

            texture = sum(noise(x, y) * weight for noise, weight in octaves)
            fine = grain(x, y)

            # Bevels: light from the top left, shade towards the bottom right.
            lit = (1.0 - smoothstep(0.0, BEVEL_WIDTH, from_top)) * 0.20 + \
                  (1.0 - smoothstep(0.0, BEVEL_WIDTH, from_left)) * 0.14
            shaded = (1.0 - smoothstep(0.0, BEVEL_WIDTH, from_bottom)) * 0.30 + \
                     (1.0 - smoothstep(0.0, BEVEL_WIDTH, from_right)) * 0.22
            brightness, cast = brick_tone[(course, index)]
            factor = brightness * (1.0 + lit - shaded + 0.10 * texture + 0.05 * fine)
            brick = (BRICK_BASE[0] * factor + cast, BRICK_BASE[1] * factor, BRICK_BASE[2] * factor - cast)

            mortar_factor = 1.0 + 0.12 * texture + 0.10 * fine
            mortar = tuple(c * mortar_factor for c in MORTAR_BASE)

            pixel = tuple(
                int(min(max(round(m + (b - m) * brickness), 0), 255)) for b, m in zip(brick, mortar)
            )
            row.append(pixel)
        rows.append(row)
    return rows


def bitmap_bytes(rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):  # the file starts with the bottom row
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "bg.dat")
    with open(output, "wb") as f:
        f.write(bitmap_bytes(make_tile()))


if __name__ == "__main__":
    main()

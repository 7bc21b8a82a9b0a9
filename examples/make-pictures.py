#!/usr/bin/env python3
"""Draws the example banner and seal bitmaps for the picture folder.

The pictures are the project's own, text-free designs: a 756 x 64 banner (the
full band width at 96 pixels per inch) and a 130 x 130 round red seal. They are
written as 16-colour Windows bitmaps, the format an operator's files have, and
under the file names each document loads. Run it to regenerate examples/pic/:

    python3 examples/make-pictures.py [FOLDER]
"""

import math
import os
import struct
import sys

BANNER_FILES = ["GRZHQRSPH.bmp", "JGZHQRSPH.bmp", "GMYEZMPH.bmp", "ZHYEZMPH.bmp", "JJJYPH.bmp"]
SEAL_FILES = ["GMYEZM.bmp", "ZHYEZM.bmp", "JJJYDZD.bmp"]

WHITE = (255, 255, 255)
NAVY = (24, 48, 104)
SKY = (96, 150, 210)
GOLD = (200, 160, 60)
RED = (200, 24, 32)
SUPERSAMPLING = 4


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def ramp(colour, steps):
    return [blend(WHITE, colour, (i + 1) / steps) for i in range(steps)]


def render(width, height, shapes):
    """Paints shapes (each a function x, y -> colour or None) over white,
    averaging SUPERSAMPLING x SUPERSAMPLING samples a pixel."""
    n = SUPERSAMPLING
    pixels = []
    for row in range(height):
        line = []
        for column in range(width):
            total = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x = column + (sx + 0.5) / n
                    y = row + (sy + 0.5) / n
                    colour = WHITE
                    for shape in shapes:
                        colour = shape(x, y) or colour
                    for i in range(3):
                        total[i] += colour[i]
            line.append(tuple(t / (n * n) for t in total))
        pixels.append(line)
    return pixels


def nearest(palette, colour):
    return min(range(len(palette)), key=lambda i: sum((p - c) ** 2 for p, c in zip(palette[i], colour)))


def write_bmp4(path, pixels, palette):
    """A bottom-up, uncompressed, 4 bits-a-pixel Windows bitmap."""
    assert len(palette) == 16
    height, width = len(pixels), len(pixels[0])
    row_bytes = (width * 4 + 31) // 32 * 4
    rows = []
    for line in reversed(pixels):
        indices = [nearest(palette, colour) for colour in line] + [0]
        packed = bytes((indices[i] << 4) | (indices[i + 1] if i + 1 < width else 0) for i in range(0, width, 2))
        rows.append(packed.ljust(row_bytes, b"\0"))
    data = b"".join(rows)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 3780, 3780, 16, 16)
    with open(path, "wb") as out:
        out.write(header + info + colours + data)


def rect(left, top, right, bottom, colour):
    return lambda x, y: colour if left <= x < right and top <= y < bottom else None


def ring(cx, cy, inner, outer, colour):
    return lambda x, y: colour if inner <= math.hypot(x - cx, y - cy) < outer else None


def disc(cx, cy, radius, colour):
    return ring(cx, cy, 0, radius, colour)


def wave(cx, cy, radius, base, amplitude, thickness, colour):
    """A sine wave across a disc: the clear river of the company's name."""
    def shape(x, y):
        if math.hypot(x - cx, y - cy) >= radius:
            return None
        centre = base + amplitude * math.sin((x - cx) / radius * math.pi * 1.5)
        return colour if abs(y - centre) < thickness / 2 else None
    return shape


def slanted(left, top, bottom, width, slant, colour):
    def shape(x, y):
        if not top <= y < bottom:
            return None
        start = left + slant * (bottom - y) / (bottom - top)
        return colour if start <= x < start + width else None
    return shape


def star(cx, cy, outer, inner, colour):
    """A filled five-pointed star, one point up."""
    corners = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        corners.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))

    def inside(x, y):
        crossings = False
        for (x1, y1), (x2, y2) in zip(corners, corners[1:] + corners[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings = not crossings
        return crossings

    return lambda x, y: colour if inside(x, y) else None


def banner():
    navy, sky, gold = ramp(NAVY, 8), ramp(SKY, 4), ramp(GOLD, 3)
    palette = [WHITE] + navy + sky + gold
    shapes = [
        disc(44, 28, 21, SKY),
        wave(44, 28, 21, 24, 3, 2.5, WHITE),
        wave(44, 28, 21, 33, 3, 2.5, WHITE),
        ring(44, 28, 21, 26, NAVY),
        rect(84, 27, 540, 29, navy[3]),
        rect(84, 31, 420, 32, gold[2]),
        slanted(566, 6, 50, 22, 18, navy[7]),
        slanted(602, 6, 50, 22, 18, navy[5]),
        slanted(638, 6, 50, 22, 18, navy[3]),
        slanted(674, 6, 50, 22, 18, sky[1]),
        rect(0, 54, 756, 58, NAVY),
        rect(0, 60, 756, 62, SKY),
    ]
    return render(756, 64, shapes), palette


def seal():
    palette = [WHITE] + ramp(RED, 15)
    shapes = [
        ring(65, 65, 57, 63, RED),
        ring(65, 65, 52, 54, RED),
        star(65, 65, 26, 10, RED),
    ]
    return render(130, 130, shapes), palette


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "pic")
    os.makedirs(folder, exist_ok=True)
    for make, names in ((banner, BANNER_FILES), (seal, SEAL_FILES)):
        pixels, palette = make()
        for name in names:
            path = os.path.join(folder, name)
            write_bmp4(path, pixels, palette)
            print(path)


if __name__ == "__main__":
    main()

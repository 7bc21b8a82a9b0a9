#!/usr/bin/python3
"""Makes the bold Song face the program paints bold "宋体" text with.

The Song face shipped with Debian (AR PL UMing CN) has no bold weight. Qt
emboldens it only faintly in vector output, so this face is made once, at
build time, from the regular one: every outline is thickened horizontally by
STRENGTH of an em, half to each side, and every advance width is kept, so bold
text breaks into the same lines as before and each character is one glyph in
one text run of a PDF.

usage: make-bold-song.py SOURCE.ttc OUTPUT.ttf
"""

import sys

from fontTools.ttLib import TTCollection, TTFont
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates

FAMILY = "Slipforge Song"
STYLE = "Bold"
SOURCE_FAMILY = "AR PL UMing CN"
STRENGTH = 1 / 24
# Corners sharper than this (cosine of the turn) keep their point, as
# FreeType's own emboldening does, rather than shooting out a long spike.
SHARPEST = -0.9375


def unit(dx, dy):
    length = (dx * dx + dy * dy) ** 0.5
    return (dx / length, dy / length) if length else (0.0, 0.0)


def embolden_contour(points, half):
    """Moves each point of one closed contour outwards along the bisector of
    its two edges' normals, by `half` horizontally; TrueType contours run
    clockwise around ink, so (-dy, dx) points out of it."""
    count = len(points)
    moved = []
    for i, (x, y) in enumerate(points):
        px, py = points[i - 1]
        nx, ny = points[(i + 1) % count]
        inx, iny = unit(x - px, y - py)
        outx, outy = unit(nx - x, ny - y)
        turn = inx * outx + iny * outy
        if (inx == iny == 0) or (outx == outy == 0) or turn <= SHARPEST:
            moved.append((x, y))
            continue
        moved.append((x - half * (iny + outy) / (1 + turn), y))
    return moved


def embolden(glyph, half):
    coordinates = list(glyph.coordinates)
    start = 0
    result = []
    for end in glyph.endPtsOfContours:
        result.extend(embolden_contour(coordinates[start:end + 1], half))
        start = end + 1
    glyph.coordinates = GlyphCoordinates([(round(x), round(y)) for x, y in result])


def rename(font):
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17):
            names.removeNames(nameID=record.nameID)
    full = f"{FAMILY} {STYLE}"
    for name_id, text in ((1, FAMILY), (2, STYLE), (3, full), (4, full), (6, full.replace(" ", ""))):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    font["OS/2"].usWeightClass = 700
    font["OS/2"].fsSelection = (font["OS/2"].fsSelection & ~0x41) | 0x20   # bold, not regular/italic
    font["head"].macStyle |= 1


def main(source, output):
    collection = TTCollection(source, lazy=True)
    font = next(f for f in collection.fonts if f["name"].getDebugName(1) == SOURCE_FAMILY)
    # Bitmap strikes of the regular face would print regular at small sizes.
    for tag in ("EBDT", "EBLC", "BDF ", "FFTM", "DSIG"):
        if tag in font:
            del font[tag]
    half = STRENGTH * font["head"].unitsPerEm / 2
    glyphs = font["glyf"]
    metrics = font["hmtx"].metrics
    for name in font.getGlyphOrder():
        glyph = glyphs[name]
        if glyph.isComposite() or glyph.numberOfContours <= 0:
            continue
        embolden(glyph, half)
        glyph.recalcBounds(glyphs)
        metrics[name] = (metrics[name][0], glyph.xMin)
    rename(font)
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])

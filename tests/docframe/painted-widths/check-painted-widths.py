#!/usr/bin/python3
"""The PDF painter does not kern: every text is painted with the unkerned
advances the layout measured.

Runs the page program (PaintedWidthsPage.cpp), then reads the glyph positions
of its PDF back with three readers: pdfminer (each character's x0 and x1),
MuPDF (`mutool draw -F stext`, each character's origin and quad) and poppler
(`pdftotext -bbox-layout`, each word's box). For every text the painted width
must equal the layout's measured width, and with the readers that give
characters, each character's origin must follow the previous one by that
character's own advance. The same checks on the control PDF, painted with
kerning on, must fail for the Latin pairs, so that a kerning painter would be
seen.

Usage: check-painted-widths.py PAGE-PROGRAM [regular|bold]
  Checks the texts in regular or in bold faces only; both when not given.
"""

import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from pdfminer.high_level import extract_pages
from pdfminer.layout import LTChar

POINTS_PER_MM = 72 / 25.4
# PDF writers round coordinates; kerning pairs move glyphs by 0.1 mm and more.
TOLERANCE_PT = 0.02 * POINTS_PER_MM
RUN_SECONDS = 60


def run(arguments):
    result = subprocess.run(arguments, capture_output=True, timeout=RUN_SECONDS, check=False)
    if result.returncode != 0:
        sys.exit(f"{arguments[0]} failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
    return result.stdout


class Text:
    """One printed line as the layout placed it, in points from the top-left."""

    def __init__(self, line):
        self.text = line["text"]
        self.x = line["x"] * POINTS_PER_MM
        self.baseline = line["baseline"] * POINTS_PER_MM
        self.width = line["width"] * POINTS_PER_MM


def layout_texts(dump_path, weight):
    with open(dump_path, encoding="utf-8") as dump:
        page = json.load(dump)["pages"][0]
    wanted = {None: (False, True), "regular": (False,), "bold": (True,)}[weight]
    return [Text(line) for item in page["items"] if item.get("font", {}).get("bold") in wanted
            for line in item.get("lines", []) if line["text"]]


class Glyph:
    """A painted character: its text, origin x, advance and baseline (from the top)."""

    def __init__(self, text, x, advance, baseline):
        self.text, self.x, self.advance, self.baseline = text, x, advance, baseline


def pdfminer_glyphs(pdf):
    glyphs = []

    def walk(element, page_height):
        if isinstance(element, LTChar):
            # The text matrix's translation is the origin on the baseline.
            glyphs.append(Glyph(element.get_text(), element.x0, element.x1 - element.x0,
                                page_height - element.matrix[5]))
            return
        for child in getattr(element, "__iter__", lambda: iter(()))():
            walk(child, page_height)

    for page in extract_pages(pdf):
        walk(page, page.height)
    return glyphs


def mupdf_glyphs(pdf):
    stext = run(["mutool", "draw", "-q", "-F", "stext", "-o", "-", pdf, "1"])
    glyphs = []
    for char in ElementTree.fromstring(stext).iter("char"):
        quad = [float(v) for v in char.get("quad").split()]
        glyphs.append(Glyph(char.get("c"), float(char.get("x")), quad[2] - quad[0], float(char.get("y"))))
    return glyphs


def poppler_words(pdf):
    html = run(["pdftotext", "-bbox-layout", pdf, "-"]).decode("utf-8")
    # The XHTML output carries a DOCTYPE and entities ElementTree need not see.
    body = html[html.index("<body>"):html.index("</body>") + len("</body>")]
    return [(word.text or "", float(word.get("xMin")), float(word.get("xMax")), float(word.get("yMin")),
             float(word.get("yMax"))) for word in ElementTree.fromstring(body).iter("word")]


def on_line(glyphs, text):
    """The glyphs painted on the text's baseline, left to right."""
    near = [g for g in glyphs if abs(g.baseline - text.baseline) < 1.0 and not g.text.isspace()]
    return sorted(near, key=lambda g: g.x)


def glyph_faults(glyphs, text):
    """What is wrong with one text's glyphs; empty when painted unkerned."""
    line = on_line(glyphs, text)
    painted = "".join(g.text for g in line)
    if painted != text.text:
        return [f"read {painted!r}"]
    faults = []
    if abs(line[0].x - text.x) > TOLERANCE_PT:
        faults.append(f"starts at {line[0].x:.3f} pt, laid out at {text.x:.3f} pt")
    width = line[-1].x + line[-1].advance - line[0].x
    if abs(width - text.width) > TOLERANCE_PT:
        faults.append(f"painted {width:.3f} pt wide, measured {text.width:.3f} pt")
    for before, after in zip(line, line[1:]):
        step = after.x - before.x
        if abs(step - before.advance) > TOLERANCE_PT:
            faults.append(f"{before.text}{after.text}: next origin {step:.3f} pt on, advance {before.advance:.3f} pt")
    return faults


def word_faults(words, text):
    line = sorted((w for w in words if w[3] - 1.0 < text.baseline < w[4] + 1.0), key=lambda w: w[1])
    painted = "".join(w[0] for w in line)
    if painted != text.text:
        return [f"read {painted!r}"]
    width = line[-1][2] - line[0][1]
    if abs(width - text.width) > TOLERANCE_PT:
        return [f"painted {width:.3f} pt wide, measured {text.width:.3f} pt"]
    return []


def check(pdf, texts):
    """(reader, text, faults) for every reader and text."""
    readers = {
        "pdfminer": lambda text, g=pdfminer_glyphs(pdf): glyph_faults(g, text),
        "mutool stext": lambda text, g=mupdf_glyphs(pdf): glyph_faults(g, text),
        "pdftotext -bbox-layout": lambda text, w=poppler_words(pdf): word_faults(w, text),
    }
    return [(reader, text.text, faults(text)) for reader, faults in readers.items() for text in texts]


def main():
    program = sys.argv[1]
    weight = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory(prefix="slipforge-painted-widths-") as work:
        page, dump, control = (os.path.join(work, name) for name in ("page.pdf", "page.json", "control.pdf"))
        run([program, page, dump, control])
        texts = layout_texts(dump, weight)
        if not texts:
            sys.exit("the page holds no texts to check")

        failed = False
        for reader, text, faults in check(page, texts):
            if faults:
                failed = True
                print(f"FAIL {reader}, {text!r}: " + "; ".join(faults))
            else:
                print(f"ok   {reader}, {text!r}")

        # The control: Qt kerning the same Latin texts must be seen by every reader.
        for reader, text, faults in check(control, texts):
            if not text.isascii():
                continue
            if faults:
                print(f"ok   control {reader}, {text!r} kerned: " + "; ".join(faults))
            else:
                failed = True
                print(f"FAIL control {reader}, {text!r}: kerning not seen, so the check could not see it either")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

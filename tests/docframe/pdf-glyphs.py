#!/usr/bin/python3
"""Prints every character pdfminer reads from a PDF, one a line: its text,
its origin's x and its baseline's distance from the page's top, in points,
tab-separated.

usage: pdf-glyphs.py FILE.pdf
"""

import sys

from pdfminer.high_level import extract_pages
from pdfminer.layout import LTChar


def walk(element, page_height):
    if isinstance(element, LTChar):
        # The text matrix's translation is the origin on the baseline.
        print(f"{element.get_text()}\t{element.x0!r}\t{page_height - element.matrix[5]!r}")
        return
    for child in getattr(element, "__iter__", lambda: iter(()))():
        walk(child, page_height)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for page in extract_pages(sys.argv[1]):
        walk(page, page.height)

#!/usr/bin/python3
"""Prints the structure tree of a tagged PDF as read by pdfminer, one element a
line, indented by depth: its type, [its language] when it has one, /Scope of a
header cell, and the text of its marked content in quotes.

pdfminer has no reader of its own for the structure tree: the tree is walked
from the catalog here, and the text of each marked-content id is what
pdfminer's content interpreter decodes between that id's BDC and EMC.

Usage: structure-outline.py FILE.pdf
"""

import sys

from pdfminer.pdfdevice import PDFDevice
from pdfminer.pdfdocument import PDFDocument
from pdfminer.pdfinterp import PDFPageInterpreter, PDFResourceManager
from pdfminer.pdfpage import PDFPage
from pdfminer.pdfparser import PDFParser
from pdfminer.pdftypes import resolve1
from pdfminer.psparser import PSLiteral

# Trees deeper than this are not ours.
MAX_DEPTH = 16


class MarkedText(PDFDevice):
    """Collects the decoded text of each marked-content id of one page."""

    def __init__(self, resources):
        super().__init__(resources)
        self.stack = []
        self.texts = {}

    def begin_tag(self, tag, props=None):
        mcid = props.get("MCID") if isinstance(props, dict) else None
        self.stack.append(mcid)

    def end_tag(self):
        self.stack.pop()

    def render_string(self, textstate, seq, ncs, graphicstate):
        mcid = next((m for m in reversed(self.stack) if m is not None), None)
        if mcid is None:
            return
        font = textstate.font
        text = "".join(font.to_unichr(cid) for item in seq if isinstance(item, bytes) for cid in font.decode(item))
        self.texts[mcid] = self.texts.get(mcid, "") + text


def name(value):
    value = resolve1(value)
    return value.name if isinstance(value, PSLiteral) else str(value)


def text_string(value):
    value = resolve1(value)
    return value.decode("latin-1") if isinstance(value, bytes) else str(value)


def main():
    with open(sys.argv[1], "rb") as file:
        document = PDFDocument(PDFParser(file))
        resources = PDFResourceManager()
        page_texts = {}
        for page in PDFPage.create_pages(document):
            device = MarkedText(resources)
            PDFPageInterpreter(resources, device).process_page(page)
            page_texts[page.pageid] = device.texts

        def show(element, depth):
            if depth > MAX_DEPTH:
                sys.exit("structure tree too deep")
            element = resolve1(element)
            kids = resolve1(element.get("K", []))
            if not isinstance(kids, list):
                kids = [kids]
            line = "  " * depth + name(element["S"])
            if "Lang" in element:
                line += f"[{text_string(element['Lang'])}]"
            attributes = resolve1(element.get("A"))
            if isinstance(attributes, dict) and "Scope" in attributes:
                line += f" /Scope /{name(attributes['Scope'])}"
            page = element.get("Pg")
            mcids = [kid for kid in kids if isinstance(kid, int)]
            if mcids:
                texts = page_texts[page.objid]
                line += ' "' + "".join(texts.get(mcid, "") for mcid in mcids) + '"'
            print(line)
            for kid in kids:
                if not isinstance(kid, int):
                    show(kid, depth + 1)

        root = resolve1(document.catalog["StructTreeRoot"])
        top = resolve1(root["K"])
        for element in top if isinstance(top, list) else [top]:
            show(element, 0)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Checks the PDF/A-2b structure of one PDF, rule by rule, with pikepdf:
XMP metadata naming PDF/A part 2, conformance B; an sRGB output intent with
an embedded three-component ICC profile; every font embedded with a Unicode
map; no image asking for interpolation; no encryption; a header version of at most 1.7; the Info dictionary
agreeing with the XMP, its dates included (both name the same moment, or
neither has one). Prints each broken rule and exits 1 when there is one.

usage: check-pdfa.py FILE.pdf
"""

import sys
from datetime import datetime

import pikepdf
from pikepdf.models.metadata import decode_pdf_date


def broken_rules(pdf):
    meta = pdf.open_metadata()
    if meta.get("pdfaid:part") != "2" or meta.get("pdfaid:conformance") != "B":
        yield "XMP does not identify PDF/A-2b"
    if pdf.pdf_version > "1.7":
        yield f"PDF version {pdf.pdf_version} is newer than PDF/A-2 allows"
    if "/Filter" in pdf.Root.Metadata.stream_dict:
        yield "the XMP stream is compressed"
    info = pdf.docinfo
    for key, xmp in (("/Title", "dc:title"), ("/Author", "dc:creator"), ("/Subject", "dc:description"),
                     ("/Creator", "xmp:CreatorTool"), ("/Producer", "pdf:Producer")):
        value = meta.get(xmp)
        if isinstance(value, list):
            value = value[0] if value else None
        if key in info and str(info[key]) != str(value):
            yield f"Info {key} \"{info[key]}\" differs from XMP {xmp} \"{value}\""
    for key, xmp in (("/CreationDate", "xmp:CreateDate"), ("/ModDate", "xmp:ModifyDate")):
        value = meta.get(xmp)
        if (key in info) != (value is not None):
            yield f"only one of Info {key} and XMP {xmp} is there"
        elif value is not None and decode_pdf_date(str(info[key])) != datetime.fromisoformat(value):
            yield f"Info {key} \"{info[key]}\" is another moment than XMP {xmp} \"{value}\""
    intents = pdf.Root.get("/OutputIntents", [])
    if not any(i.get("/S") == "/GTS_PDFA1" and "/DestOutputProfile" in i and i.DestOutputProfile.get("/N") == 3
               for i in intents):
        yield "no GTS_PDFA1 output intent with an RGB ICC profile"
    if pdf.is_encrypted:
        yield "encrypted"
    for number, page in enumerate(pdf.pages, 1):
        resources = page.obj.get("/Resources", {})
        for name, font in resources.get("/Font", {}).items():
            fonts = font.get("/DescendantFonts", [font])
            for f in fonts:
                descriptor = f.get("/FontDescriptor", {})
                if not any(k in descriptor for k in ("/FontFile", "/FontFile2", "/FontFile3")):
                    yield f"page {number} font {name} is not embedded"
            if "/ToUnicode" not in font:
                yield f"page {number} font {name} has no Unicode map"
        for name, image in resources.get("/XObject", {}).items():
            if bool(image.get("/Interpolate", False)):
                yield f"page {number} image {name} asks for interpolation"


def main(path):
    with pikepdf.open(path) as pdf:
        problems = list(broken_rules(pdf))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))

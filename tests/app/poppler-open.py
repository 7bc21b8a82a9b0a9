#!/usr/bin/env python3
"""Opens a PDF with poppler (through its GObject binding, which takes a
password of any length, unlike poppler's command-line tools, which cut it at
32 bytes) and prints the first page's text. Exit status 0 when it opened, 1
when poppler refused the password or the file.

Usage: poppler-open.py PDF PASSWORD
"""
import os
import sys

import gi

gi.require_version("Poppler", "0.18")
from gi.repository import GLib, Poppler  # noqa: E402


def main():
    pdf, password = sys.argv[1], sys.argv[2]
    try:
        document = Poppler.Document.new_from_file(GLib.filename_to_uri(os.path.abspath(pdf)), password)
    except GLib.Error as error:
        print(f"poppler: {error.message}", file=sys.stderr)
        return 1
    print(document.get_page(0).get_text())
    return 0


if __name__ == "__main__":
    sys.exit(main())

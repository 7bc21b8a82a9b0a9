#!/usr/bin/env python3
"""Writes a program's man page, gzipped, from docs/usage.md.

usage-to-man.py USAGE.md PROGRAM VERSION OUT.1.gz

The page holds every "## " section of the usage notes except the other
program's own; the program's section becomes NAME, SYNOPSIS (its first code
block) and DESCRIPTION. Covers the Markdown the notes use: headings,
paragraphs, code blocks, lists, tables, inline code, bold and links.
"""
import gzip
import re
import sys

SUMMARIES = {
    "slipforge": "print or preview one Slipforge job file",
    "slipforge-render": "render Slipforge job files to PDF, PNG or JSON",
}


def escape(text):
    text = text.replace("\\", "\\e")
    text = re.sub(r"`([^`]*)`", lambda m: "\\fB" + m.group(1).replace("-", "\\-") + "\\fR", text)
    text = re.sub(r"\*\*([^*]*)\*\*", r"\\fB\1\\fR", text)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    return text


def line(text):
    """A text line that roff cannot take for a request."""
    return "\\&" + text if text.startswith((".", "'")) else text


def cells(row):
    return [cell.strip() for cell in row.strip().strip("|").split("|")]


def convert(lines):
    out, paragraph, i = [], [], 0

    def flush():
        if paragraph:
            out.extend([".PP", line(escape(" ".join(paragraph)))])
            paragraph.clear()

    while i < len(lines):
        text = lines[i]
        if text.startswith("```"):
            flush()
            block = []
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                block.append(line(lines[i].replace("\\", "\\e")))
                i += 1
            out.extend([".PP", ".RS 4", ".nf"] + block + [".fi", ".RE"])
        elif text.startswith("### "):
            flush()
            out.append(".SS " + escape(text[4:]))
        elif text.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            for row in rows[2:]:   # below the heading and its rule
                tag = escape(row[0])
                if not tag.startswith("\\fB"):
                    tag = "\\fB" + tag + "\\fR"
                out.extend([".TP", line(tag), line(" \\(em ".join(escape(cell) for cell in row[1:]))])
            continue
        elif text.startswith("- "):
            flush()
            item = [text[2:]]
            while i + 1 < len(lines) and lines[i + 1].startswith("  ") and lines[i + 1].strip():
                i += 1
                item.append(lines[i].strip())
            out.extend([".IP \\(bu 2", line(escape(" ".join(item)))])
        elif not text.strip():
            flush()
        else:
            paragraph.append(text.strip())
        i += 1
    flush()
    return out


def sections(markdown):
    """The "## " sections as (heading, lines)."""
    found, heading, body = [], None, []
    for text in markdown.splitlines():
        if text.startswith("## "):
            if heading is not None:
                found.append((heading, body))
            heading, body = text[3:].strip(), []
        elif heading is not None:
            body.append(text)
    if heading is not None:
        found.append((heading, body))
    return found


def main():
    usage, program, version, target = sys.argv[1:5]
    with open(usage, encoding="utf-8") as source:
        parts = sections(source.read())
    own = [body for heading, body in parts if heading == program]
    if not own:
        sys.exit(f"usage-to-man: {usage} has no section \"## {program}\"")
    body = own[0]
    start = next(n for n, text in enumerate(body) if text.startswith("```"))
    end = next(n for n in range(start + 1, len(body)) if body[n].startswith("```"))

    name = program.replace("-", "\\-")
    page = [f'.TH {name.upper()} 1 "" "Slipforge {version}" "Slipforge"',
            ".SH NAME", f"{name} \\- {SUMMARIES[program]}",
            ".SH SYNOPSIS", ".nf"] + [line(t.replace("\\", "\\e")) for t in body[start + 1:end]] + [".fi"]
    page += [".SH DESCRIPTION"] + convert(body[:start] + body[end + 1:])
    for heading, lines in parts:
        if heading in SUMMARIES:
            continue
        page += [".SH " + escape(heading).upper()] + convert(lines)
    page += [".SH SEE ALSO"] + [f"\\fB{other}\\fR(1)" for other in SUMMARIES if other != program]

    with open(target, "wb") as raw:
        # No name and no time stamp in the header, so the page is reproducible.
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as compressed:
            compressed.write(("\n".join(page) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()

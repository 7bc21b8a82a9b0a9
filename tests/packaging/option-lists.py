#!/usr/bin/env python3
"""The options each program's --help lists are the options its manual describes.

option-lists.py USAGE.md MAN-DIR PROGRAM=EXECUTABLE...

For each program:
- every option in its --help is the first cell of a row of an options table in
  the program's own section of USAGE.md ("## PROGRAM"), so that it is
  described, not merely named, and it appears in its man page MAN-DIR/PROGRAM.1.gz;
- every option the manual gives the program (in those table cells and in the
  program's command lines in code blocks) is one its --help lists.
So an option added to a program without a description, or a description left
for an option that is gone, fails here.
"""
import gzip
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w/-])(--?[A-Za-z][A-Za-z0-9-]*)")


def options(text):
    return set(OPTION.findall(text))


def help_options(executable):
    # English help whatever this machine's locale, and no display needed.
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DISPLAY", "WAYLAND_DISPLAY")}
    environment.update(LC_ALL="C", LANG="C", QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([executable, "--help"], capture_output=True, text=True, timeout=60, env=environment)
    if done.returncode != 0:
        sys.exit(f"{executable} --help ended with status {done.returncode}: {done.stderr}")
    found = options(done.stdout)
    if "--help" not in found:
        sys.exit(f"{executable} --help lists no options:\n{done.stdout}")
    return found


def own_section(markdown, program):
    """The lines of "## PROGRAM", its "###" subsections included."""
    lines, inside = [], False
    for line in markdown.splitlines():
        if line.startswith("## "):
            inside = line[3:].strip() == program
        elif inside:
            lines.append(line)
    if not lines:
        sys.exit(f"the usage notes have no section \"## {program}\"")
    return lines


def table_options(section):
    """Options in the first cells of the section's table rows."""
    found = set()
    for line in section:
        if line.startswith("|"):
            found |= options(line.strip().strip("|").split("|")[0])
    return found


def command_line_options(markdown, program):
    """Options on the program's command lines in code blocks, continuations included."""
    found, in_code, continued = set(), False, False
    for line in markdown.splitlines():
        if line.startswith("```"):
            in_code, continued = not in_code, False
            continue
        if not in_code:
            continue
        if continued or line.startswith(program + " "):
            found |= options(line)
            continued = line.rstrip().endswith("\\")
    return found


def man_page_text(man_dir, program):
    with gzip.open(os.path.join(man_dir, program + ".1.gz"), "rt", encoding="utf-8") as page:
        return re.sub(r"\\f[BRI]", "", page.read()).replace("\\-", "-").replace("\\e", "\\")


def main():
    usage, man_dir, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(usage, encoding="utf-8") as source:
        markdown = source.read()
    problems = []
    for pair in programs:
        program, executable = pair.split("=", 1)
        listed = help_options(executable)
        described = table_options(own_section(markdown, program))
        named = described | command_line_options(markdown, program)
        man_page = options(man_page_text(man_dir, program))
        for option in sorted(listed - described):
            problems.append(f"{program}: {option} is in --help but no options table of \"## {program}\" describes it")
        for option in sorted(named - listed):
            problems.append(f"{program}: the usage notes give it {option}, which --help does not list")
        for option in sorted(listed - man_page):
            problems.append(f"{program}: {option} is in --help but not in the man page {program}(1)")
        print(f"{program}: {len(listed)} options in --help: {' '.join(sorted(listed))}")
    if problems:
        sys.exit("\n".join(problems))
    print("every option is described, and only those")


if __name__ == "__main__":
    main()

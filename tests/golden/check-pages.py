#!/usr/bin/env python3
"""Renders one example job to a JSON page dump and compares it, item by item,
with its reviewed golden dump.

A difference is reported by page, item name and field, old value against new,
so that a reviewer sees at once which element moved or changed its text.
With --update the golden dump is rewritten from the rendered one instead
(one item a line, so that a change of the golden reads well in a diff).

The renderer is copied into a private folder with the example settings, so
the result never depends on the build tree's or the machine's own settings.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

RENDER_SECONDS = 120
MOST_DIFFERENCES_SHOWN = 40


def render(renderer, job, pictures, settings):
    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, "slipforge-render")
        shutil.copy2(renderer, program)
        shutil.copy2(settings, os.path.join(work, "slipforge.ini"))
        output = os.path.join(work, "pages.json")
        environment = {
            "PATH": "/usr/bin:/bin",
            "HOME": work,
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "offscreen",
            "XDG_RUNTIME_DIR": work,
        }
        run = subprocess.run(
            [program, "--format", "json", "--pictures", pictures, "-o", output, job],
            env=environment, cwd=work, capture_output=True, text=True, timeout=RENDER_SECONDS)
        if run.returncode != 0:
            sys.exit(f"slipforge-render failed on {job} (exit {run.returncode}):\n{run.stderr}")
        with open(output, encoding="utf-8") as file:
            return json.load(file)


def write_golden(path, dump):
    pages = []
    for page in dump["pages"]:
        items = ",\n".join(json.dumps(item, ensure_ascii=False, sort_keys=True) for item in page["items"])
        rest = {key: value for key, value in page.items() if key != "items"}
        head = json.dumps(rest, ensure_ascii=False, sort_keys=True)[1:-1]
        pages.append("{" + (head + "," if head else "") + '"items":[\n' + items + "\n]}")
    with open(path + ".part", "w", encoding="utf-8") as file:
        file.write('{"pages":[\n' + ",\n".join(pages) + "\n]}\n")
    os.replace(path + ".part", path)


def differences(expected, actual, where):
    """Yields (where, expected, actual) for every leaf that differs."""
    if isinstance(expected, dict) and isinstance(actual, dict):
        for key in sorted(set(expected) | set(actual)):
            yield from differences(expected.get(key, "(absent)"), actual.get(key, "(absent)"), f"{where}.{key}")
    elif isinstance(expected, list) and isinstance(actual, list) and not all(
            isinstance(value, (int, float)) for value in expected + actual):
        for index in range(max(len(expected), len(actual))):
            yield from differences(expected[index] if index < len(expected) else "(absent)",
                                   actual[index] if index < len(actual) else "(absent)", f"{where}[{index}]")
    elif expected != actual:
        yield where, expected, actual


def item_label(item, index):
    return f"item {index} ({item.get('kind', '?')} {item.get('name', '')})".rstrip()


def page_differences(golden, rendered):
    found = []
    golden_pages, rendered_pages = golden["pages"], rendered["pages"]
    if len(golden_pages) != len(rendered_pages):
        found.append(("page count", len(golden_pages), len(rendered_pages)))
    for number, (old_page, new_page) in enumerate(zip(golden_pages, rendered_pages), start=1):
        old_items, new_items = old_page["items"], new_page["items"]
        if len(old_items) != len(new_items):
            found.append((f"page {number}: item count", len(old_items), len(new_items)))
        for index, (old, new) in enumerate(zip(old_items, new_items)):
            label = f"page {number}, {item_label(old, index)}"
            found.extend(differences(old, new, label))
        for index in range(len(new_items), len(old_items)):
            found.append((f"page {number}, {item_label(old_items[index], index)}", "present", "(absent)"))
        for index in range(len(old_items), len(new_items)):
            found.append((f"page {number}, {item_label(new_items[index], index)}", "(absent)", "present"))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--renderer", required=True)
    parser.add_argument("--job", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--settings", required=True)
    parser.add_argument("--golden", required=True)
    parser.add_argument("--update", action="store_true", help="rewrite the golden dump from this rendering")
    arguments = parser.parse_args()
    for name in ("renderer", "job", "pictures", "settings", "golden"):
        setattr(arguments, name, os.path.abspath(getattr(arguments, name)))

    rendered = render(arguments.renderer, arguments.job, arguments.pictures, arguments.settings)
    if arguments.update:
        write_golden(arguments.golden, rendered)
        print(f"wrote {arguments.golden}")
        return
    with open(arguments.golden, encoding="utf-8") as file:
        golden = json.load(file)
    found = page_differences(golden, rendered)
    if not found:
        print(f"{os.path.basename(arguments.job)}: {len(rendered['pages'])} pages as in the golden dump")
        return
    print(f"{os.path.basename(arguments.job)} differs from {arguments.golden} in {len(found)} places (golden -> rendered):")
    for where, old, new in found[:MOST_DIFFERENCES_SHOWN]:
        print(f"  {where}: {json.dumps(old, ensure_ascii=False)} -> {json.dumps(new, ensure_ascii=False)}")
    if len(found) > MOST_DIFFERENCES_SHOWN:
        print(f"  … and {len(found) - MOST_DIFFERENCES_SHOWN} more")
    print("If the change is intended, review it and run tests/golden/update-goldens.sh BUILD_FOLDER.")
    sys.exit(1)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Every example job in docs/job-format.md renders as the text around it says:
#   job-format-examples.sh SLIPFORGE-RENDER SOURCE-DIR
# Each example is the code block after a line
#   <!-- rendered-example: NAME; pages N; shows TEXT... -->
# It is saved in GBK, rendered to PDF by slipforge-render (a copy in a folder
# of its own, with the example pictures and contacts), and must end with
# status 0 and give N pages, and every TEXT (blanks aside) must be read back
# from the PDF by poppler, mutool and pdfminer alike.
set -euo pipefail

render=$1
source_dir=$(cd "$2" && pwd)
doc=$source_dir/docs/job-format.md
# The document types an example must exist for: every one there is.
expected_names="fund-balance-certificate institutional-confirmation personal-confirmation plan-balance-certificate transaction-statement"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin/pic" "$work/jobs" "$work/out" "$work/home"
cp "$render" "$work/bin/slipforge-render"
cp "$source_dir/examples/slipforge.ini" "$work/bin/"
cp "$source_dir"/examples/pic/*.bmp "$work/bin/pic/"

# Writes each example as NAME.txt (UTF-8) and a line "NAME|PAGES|TEXTS" to
# examples.list.
python3 - "$doc" "$work/jobs" >"$work/examples.list" <<'EOF'
import re, sys
doc, folder = sys.argv[1], sys.argv[2]
lines = open(doc, encoding="utf-8").read().splitlines()
marker = re.compile(r"<!-- rendered-example: ([a-z-]+); pages (\d+); shows (.+) -->$")
i = 0
while i < len(lines):
    found = marker.match(lines[i])
    i += 1
    if not found:
        continue
    if i >= len(lines) or lines[i] != "```text":
        sys.exit(f"job-format.md: the example {found[1]} is not followed by a ```text block")
    end = lines.index("```", i + 1)
    with open(f"{folder}/{found[1]}.txt", "w", encoding="utf-8") as job:
        job.write("\r\n".join(lines[i + 1:end]) + "\r\n")
    print(f"{found[1]}|{found[2]}|{found[3]}")
    i = end + 1
EOF

names=$(cut -d'|' -f1 "$work/examples.list" | sort | tr '\n' ' ' | sed 's/ $//')
[ "$names" = "$expected_names" ] || fail "the examples are \"$names\", expected one of each document: $expected_names"

while IFS='|' read -r name pages texts; do
  echo "-- $name"
  job=$work/jobs/$name.job
  iconv -f UTF-8 -t GBK "$work/jobs/$name.txt" >"$job" || fail "$name: not writable in GBK"
  pdf=$work/out/$name.pdf
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    timeout 120 "$work/bin/slipforge-render" -o "$pdf" "$job" 2>"$work/render.err" || status=$?
  [ "$status" -eq 0 ] || fail "$name: slipforge-render ended with status $status: $(cat "$work/render.err")"
  actual_pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
  [ "$actual_pages" = "$pages" ] || fail "$name: $actual_pages pages, the document says $pages"
  poppler=$(pdftotext -enc UTF-8 "$pdf" - | tr -d '[:space:]')
  mupdf=$(mutool draw -q -F txt -o - "$pdf" 2>/dev/null | tr -d '[:space:]')
  pdfminer=$(pdf2txt -- "$pdf" 2>/dev/null | tr -d '[:space:]')
  for text in $texts; do
    for reader in poppler mupdf pdfminer; do
      grep -qF -- "$text" <<<"${!reader}" || fail "$name: $reader does not read \"$text\" in the PDF"
    done
  done
done <"$work/examples.list"

echo "every example in docs/job-format.md renders"

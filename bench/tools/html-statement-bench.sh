#!/usr/bin/env bash
# The 10,000-transaction statement through slipforge-render, side by side with
# the same statement as HTML (bench/tools/statement-html.py) through
# wkhtmltopdf, the usual way of making such PDFs from a web application.
# Prints each one's median wall time of RUNS runs, its pages, and how many
# times faster slipforge-render is.
#
# usage: bench/tools/html-statement-bench.sh [BUILD_DIR]    (default: build)
#   RUNS=N          runs of each (default 3)
#   TRANSACTIONS=N  the statement's transactions (default 10000)
# Needs wkhtmltopdf and Xvfb: scripts/setup.sh bench installs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
render=$build/tools/slipforge-render
runs=${RUNS:-3} transactions=${TRANSACTIONS:-10000}

fail() { echo "html-statement-bench: $*" >&2; exit 1; }
[[ -x $render ]] || fail "$render is missing; build it with: cmake --build $build --target slipforge-render"
for tool in wkhtmltopdf Xvfb pdfinfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/setup.sh bench"
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "RUNS must be a positive whole number, not \"$runs\""
[[ $transactions =~ ^[1-9][0-9]*$ ]] || fail "TRANSACTIONS must be a positive whole number, not \"$transactions\""

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Debian's wkhtmltopdf needs an X display; a private one, started once, so
# that only the conversions are timed.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 30 -u "$displayfd" display || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

python3 "$root/bench/tools/make-statement-job.py" "$transactions" "$work/statement.job"
python3 "$root/bench/tools/statement-html.py" "$work/statement.job" "$work/statement.html"

# median LABEL COMMAND...: runs the command RUNS times, prints the median seconds.
median() {
  local times=() run start
  for ((run = 1; run <= runs; ++run)); do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || fail "failed: $*"
    times+=("$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

ours=$(QT_QPA_PLATFORM=offscreen median "$render" --pictures "$root/examples/pic" -o "$work/ours.pdf" "$work/statement.job")
theirs=$(DISPLAY=:$display median wkhtmltopdf -q --page-size A4 "$work/statement.html" "$work/theirs.pdf")
pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
printf 'statement of %d transactions, medians of %d runs\n' "$transactions" "$runs"
printf '  slipforge-render  %8.3f s  %4d pages\n' "$ours" "$(pages "$work/ours.pdf")"
printf '  wkhtmltopdf       %8.3f s  %4d pages\n' "$theirs" "$(pages "$work/theirs.pdf")"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "  slipforge-render is %.1f times faster\n", b / a }'

#!/usr/bin/env bash
# The 10,000-transaction statement through slipforge-render, side by side with
# the same statement as HTML (bench/tools/statement-html.py) through
# wkhtmltopdf, the usual way of making such PDFs from a web application.
# Prints each one's median wall time of RUNS runs, its pages, and how many
# times faster slipforge-render is: the median of the runs' ratios. The two
# take turns, so that a machine whose speed drifts during the runs (a
# shared virtual machine's does, by half) slows both alike.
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

# seconds COMMAND...: runs the command once, prints its wall time in seconds.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || fail "failed: $*"
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { print e - s }'
}
median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

# One untimed run of each first, so that neither pays for loading its files.
QT_QPA_PLATFORM=offscreen seconds "$render" --pictures "$root/examples/pic" -o "$work/ours.pdf" "$work/statement.job" >/dev/null
DISPLAY=:$display seconds wkhtmltopdf -q --page-size A4 "$work/statement.html" "$work/theirs.pdf" >/dev/null
ours_times=() theirs_times=() ratios=()
for ((run = 1; run <= runs; ++run)); do
  ours=$(QT_QPA_PLATFORM=offscreen seconds "$render" --pictures "$root/examples/pic" -o "$work/ours.pdf" "$work/statement.job")
  theirs=$(DISPLAY=:$display seconds wkhtmltopdf -q --page-size A4 "$work/statement.html" "$work/theirs.pdf")
  ours_times+=("$ours") theirs_times+=("$theirs")
  ratios+=("$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print b / a }')")
done
pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
printf 'statement of %d transactions, medians of %d runs each, taking turns\n' "$transactions" "$runs"
printf '  slipforge-render  %8.3f s  %4d pages\n' "$(printf '%s\n' "${ours_times[@]}" | median)" "$(pages "$work/ours.pdf")"
printf '  wkhtmltopdf       %8.3f s  %4d pages\n' "$(printf '%s\n' "${theirs_times[@]}" | median)" "$(pages "$work/theirs.pdf")"
printf '  slipforge-render is %.1f times faster (median of the runs'"'"' ratios; from %.1f to %.1f)\n' \
  "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | sort -g | head -n 1)" \
  "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -n 1)"

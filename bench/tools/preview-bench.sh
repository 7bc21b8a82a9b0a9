#!/usr/bin/env bash
# Whole-process timing of slipforge's preview on a long fund transaction
# statement (default 15,000 transactions), on a private X server: the time
# from start to the first page painted on screen, the time until every page is
# generated, and the peak resident memory of the whole run.
#
# usage: bench/tools/preview-bench.sh [BUILD_DIR]    (default: build)
#   RUNS=N          runs (default 3); the median times and the largest peak are shown
#   TRANSACTIONS=N  statement size (default 15000)
#   SCREEN=WxH      the X server's screen (default 1366x768)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bench/tools/preview_bench
runs=${RUNS:-3}
transactions=${TRANSACTIONS:-15000}
screen=${SCREEN:-1366x768}

fail() { echo "preview-bench: $*" >&2; exit 1; }
[[ -x $bench ]] || fail "$bench is missing; build it with: cmake --build $build --target preview_bench"
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is missing; run scripts/setup.sh test"
command -v Xvfb >/dev/null || fail "Xvfb is missing; run scripts/setup.sh test"
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "RUNS must be a positive whole number, not \"$runs\""
[[ $transactions =~ ^[1-9][0-9]*$ ]] || fail "TRANSACTIONS must be a positive whole number"
[[ $screen =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || fail "SCREEN must look like 1366x768, not \"$screen\""

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the display number it took, then a line end, once it accepts clients.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for ((i = 0; i < 200; ++i)); do
  [[ $(wc -l <"$work/display") -ge 1 ]] && break
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.05
done
[[ $(wc -l <"$work/display") -ge 1 ]] || fail "Xvfb did not start within 10 s"
mkdir -m 700 "$work/runtime"
export DISPLAY=:$(head -n 1 "$work/display") QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime \
  XDG_CONFIG_HOME=$work/config LANG=zh_CN.UTF-8

first=() all=()
peak_kib=0 pages=0
for ((run = 1; run <= runs; ++run)); do
  job=$work/statement.job
  python3 "$root/bench/tools/make-statement-job.py" --preview "$transactions" "$job"
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/memory" "$bench" "$job" /delimiter:,,,,, /quotechar:@@@@@ \
    >"$work/out" 2>"$work/errors" || fail "the preview failed: $(cat "$work/errors")"
  first+=("$(awk -v s="$start" '/^first page painted:/ { printf "%.3f", $4 / 1000 - s }' "$work/out")")
  all+=("$(awk -v s="$start" '/^all pages:/ { printf "%.3f", $3 / 1000 - s }' "$work/out")")
  pages=$(awk '/^pages:/ { print $2 }' "$work/out")
  kib=$(tail -n 1 "$work/memory")
  ((kib > peak_kib)) && peak_kib=$kib
done
median() { printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
printf 'statement of %d transactions, %d pages, screen %s, %d runs\n' "$transactions" "$pages" "$screen" "$runs"
printf 'first page on screen: %s s (median)\n' "$(median "${first[@]}")"
printf 'every page generated: %s s (median)\n' "$(median "${all[@]}")"
awk -v k="$peak_kib" 'BEGIN { printf "peak memory: %.1f MiB (largest of the runs)\n", k / 1024 }'

#!/usr/bin/env bash
# Whole-process timing of slipforge-render:
# 1. one account confirmation rendered to PDF, against the platform's floor (a
#    Qt program writing one blank PDF page): both medians and their ratio;
# 2. 1,000 confirmation jobs in one call with --jobs 1 and --jobs 2: median
#    wall time, jobs per second and the speed-up of two processes over one.
# The single runs are timed with hyperfine when it is installed (a timing loop
# otherwise); the 1,000-job calls with a loop in which the two take turns.
#
# usage: bench/tools/render-bench.sh [BUILD_DIR]    (default: build)
#   RUNS=N  runs of each single-job measurement (default 30); the 1,000-job
#           calls run max(3, N/6) times
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
render=$build/tools/slipforge-render
floor=$build/bench/tools/blank_pdf_floor
runs=${RUNS:-30}
job=$root/examples/personal-confirmation.job

fail() { echo "render-bench: $*" >&2; exit 1; }
[[ -x $render ]] || fail "$render is missing; build it with: cmake --build $build --target slipforge-render"
[[ -x $floor ]] || fail "$floor is missing; build it with: cmake --build $build --target blank_pdf_floor"
[[ -f $job ]] || fail "the example job $job is missing"
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "RUNS must be a positive whole number, not \"$runs\""
batch_runs=$((runs / 6 > 3 ? runs / 6 : 3))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
pictures=$root/examples/pic
[[ -d $pictures ]] || { pictures=$work/pic; mkdir "$pictures"; }

# run_seconds COMMAND: the wall time of one run, in seconds.
run_seconds() {
  local start end
  start=$EPOCHREALTIME
  bash -c "$*" >/dev/null 2>&1 || fail "failed: $*"
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}

median() { sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

# median_seconds RUNS COMMAND: the median wall time of the command, in seconds.
median_seconds() {
  local count=$1
  shift
  if command -v hyperfine >/dev/null; then
    hyperfine --style none --warmup 2 --runs "$count" --export-json "$work/timing.json" -- "$*" >/dev/null 2>&1 ||
      fail "failed: $*"
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/timing.json"
    return
  fi
  run_seconds "$@" >/dev/null   # warm-up
  for ((run = 0; run < count; ++run)); do run_seconds "$@"; done | median
}

echo "== one confirmation against the platform's floor ($runs runs each, medians)"
one=$(median_seconds "$runs" "$render --jobs 1 --pictures $pictures -o $work/one.pdf $job")
blank=$(median_seconds "$runs" "$floor $work/blank.pdf")
awk -v r="$one" -v f="$blank" 'BEGIN {
  printf "slipforge-render, one confirmation: %7.1f ms\n", r * 1000
  printf "blank_pdf_floor, one blank page:    %7.1f ms\n", f * 1000
  printf "ratio:                              %7.2f\n", r / f }'

echo "== 1,000 confirmation jobs in one call ($batch_runs runs each, medians)"
mkdir "$work/jobs" "$work/out"
for ((i = 1; i <= 1000; ++i)); do cp "$job" "$work/jobs/confirmation-$i.job"; done
# The two calls take turns, so that a change in the machine's load (it may be
# shared) weighs on both alike.
batch() { echo "$render --jobs $1 --pictures $pictures -o $work/out $work/jobs/*.job"; }
run_seconds "$(batch 2)" >/dev/null   # warm-up
: >"$work/times-1"
: >"$work/times-2"
for ((run = 0; run < batch_runs; ++run)); do
  for processes in 1 2; do run_seconds "$(batch $processes)" >>"$work/times-$processes"; done
done
declare -A seconds
for processes in 1 2; do
  seconds[$processes]=$(median <"$work/times-$processes")
  awk -v p="$processes" -v s="${seconds[$processes]}" \
    'BEGIN { printf "--jobs %d: %7.2f s  %7.1f jobs/s\n", p, s, 1000 / s }'
done
speedup=$(paste "$work/times-1" "$work/times-2" | awk '{ print $1 / $2 }' | median)
printf 'speed-up of --jobs 2 over --jobs 1: %.2f (median of the paired runs)\n' "$speedup"
echo "($(nproc) cores; single runs timed with $(command -v hyperfine >/dev/null && echo hyperfine || echo a loop))"

#!/usr/bin/env bash
# What a resumed batch costs: 10,000 confirmation jobs rendered to PDF in one
# call, then the same call again with --skip-done over the finished outputs
# (each job file read and hashed, each record read, each output hashed).
# Prints both wall times and their ratio; the budget is 5 %.
#
# usage: bench/tools/skip-done-bench.sh [BUILD_DIR]    (default: build)
#   JOBS=N      jobs in the list (default 10000)
#   PROCESSES=N --jobs of both calls (default 2)
#   RUNS=N      --skip-done calls, the median is taken (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
render=$build/tools/slipforge-render
jobs=${JOBS:-10000}
processes=${PROCESSES:-2}
runs=${RUNS:-3}
job=$root/examples/personal-confirmation.job
pictures=$root/examples/pic

fail() { echo "skip-done-bench: $*" >&2; exit 1; }
[[ -x $render ]] || fail "$render is missing; build it with: cmake --build $build --target slipforge-render"
[[ -f $job ]] || fail "the example job $job is missing"
for value in "$jobs" "$processes" "$runs"; do
  [[ $value =~ ^[1-9][0-9]*$ ]] || fail "JOBS, PROCESSES and RUNS must be positive whole numbers, not \"$value\""
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/jobs"
for ((i = 1; i <= jobs; ++i)); do
  cp "$job" "$work/jobs/confirmation-$i.job"
  echo "$work/jobs/confirmation-$i.job"
done >"$work/list"

# seconds REPORT [OPTION...]: the wall time of one call over the list.
seconds() {
  local report=$1 start end
  shift
  start=$EPOCHREALTIME
  "$render" --jobs "$processes" --pictures "$pictures" --list "$work/list" -o "$work/out" --report "$report" "$@" \
    >/dev/null 2>"$work/stderr" || fail "slipforge-render failed: $(tail -3 "$work/stderr")"
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

median() { sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

rendering=$(seconds "$work/rendered")
grep -q "$jobs jobs: $jobs done ($jobs rendered" "$work/stderr" || fail "not every job was rendered: $(tail -1 "$work/stderr")"
for ((run = 0; run < runs; ++run)); do
  seconds "$work/skipped" --skip-done
  grep -q "$jobs jobs: $jobs done (0 rendered, $jobs already there)" "$work/stderr" ||
    fail "not every job was skipped: $(tail -1 "$work/stderr")"
done >"$work/skip-times"
skipping=$(median <"$work/skip-times")
awk -v n="$jobs" -v p="$processes" -v r="$rendering" -v s="$skipping" 'BEGIN {
  printf "%d jobs, --jobs %d\n", n, p
  printf "rendering them:               %8.2f s\n", r
  printf "--skip-done over the outputs: %8.2f s (median of the runs)\n", s
  printf "ratio:                        %8.2f %% (budget 5 %%)\n", 100 * s / r
  exit (s / r > 0.05) }' || fail "--skip-done takes more than 5 % of rendering"
echo "($(nproc) cores)"

#!/usr/bin/env bash
# Whole-process timing of slipforge-render on fund transaction statements of
# 1,000 and 10,000 transactions rendered to PDF. For each size: the pages, the
# median wall time of several runs, pages per second and the peak resident
# memory; then the ratio of the two times, which stays close to 10 while
# rendering grows linearly with the statement.
#
# usage: bench/tools/statement-bench.sh [BUILD_DIR]    (default: build)
#   RUNS=N  runs per size (default 5)
#   OPTIONS="..."  further slipforge-render options, e.g. "--pdfa" (not
#                  --password: pdfinfo cannot count an encrypted file's pages)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
render=$build/tools/slipforge-render
runs=${RUNS:-5}
read -r -a options <<<"${OPTIONS:-}"
sizes=(1000 10000)

fail() { echo "statement-bench: $*" >&2; exit 1; }
[[ -x $render ]] || fail "$render is missing; build it with: cmake --build $build --target slipforge-render"
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is missing; run scripts/setup.sh test"
command -v pdfinfo >/dev/null || fail "pdfinfo is missing; run scripts/setup.sh test"
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "RUNS must be a positive whole number, not \"$runs\""

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The example pictures when there are some, so banner and seal are painted as in production.
pictures=$root/examples/pic
[[ -d $pictures ]] || { pictures=$work/pic; mkdir "$pictures"; }

declare -A seconds_for
printf '%12s %7s %9s %9s %9s\n' transactions pages seconds pages/s "peak MiB"
for n in "${sizes[@]}"; do
  job=$work/statement-$n.job
  pdf=$work/statement-$n.pdf
  python3 "$root/bench/tools/make-statement-job.py" "$n" "$job"
  times=()
  peak_kib=0
  for ((run = 1; run <= runs; ++run)); do
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/memory" \
      "$render" --jobs 1 --pictures "$pictures" "${options[@]}" -o "$pdf" "$job" >/dev/null 2>"$work/errors" ||
      fail "slipforge-render failed on $n transactions: $(cat "$work/errors")"
    end=$EPOCHREALTIME
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')")
    kib=$(tail -n 1 "$work/memory")
    ((kib > peak_kib)) && peak_kib=$kib
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
  seconds_for[$n]=$median
  awk -v n="$n" -v p="$pages" -v s="$median" -v k="$peak_kib" \
    'BEGIN { printf "%12d %7d %9.3f %9.1f %9.1f\n", n, p, s, p / s, k / 1024 }'
done
awk -v a="${seconds_for[1000]}" -v b="${seconds_for[10000]}" \
  'BEGIN { printf "time ratio 10,000 / 1,000 transactions: %.2f (linear: about 10)\n", b / a }'
echo "($runs runs per size, median wall time; peak memory is the largest of the runs; PDF of the last size: $(stat -c %s "$work/statement-${sizes[-1]}.pdf") bytes)"

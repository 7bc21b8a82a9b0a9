#!/usr/bin/env bash
# Whole-process timing of printing a fund transaction statement of about 250
# pages to a raw queue of a private CUPS scheduler: the time until slipforge
# ends (the scheduler then holds the whole job) as a ratio to slipforge-render
# writing the same PDF (goal: at most 1.2), and slipforge's peak resident
# memory (goal: at most 64 MiB).
#
# usage: bench/tools/print-bench.sh [BUILD_DIR]    (default: build)
#   RUNS=N  runs of each program (default 5); TRANSACTIONS=N (default 10000)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
slipforge=$build/app/slipforge
render=$build/tools/slipforge-render
runs=${RUNS:-5}
transactions=${TRANSACTIONS:-10000}

die() { echo "print-bench: $*" >&2; exit 1; }
[[ -x $slipforge && -x $render ]] || die "build slipforge and slipforge-render first: cmake --build $build"
[[ -x /usr/bin/time ]] || die "/usr/bin/time is missing; run scripts/setup.sh test"
command -v cupsd >/dev/null || die "cupsd is missing; run scripts/setup.sh test"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive whole number, not \"$runs\""

source "$root/tests/app/cups-fixture.sh"
cups_start
cups_add_keep_queue paper
lpadmin -d paper
work=$CUPS_TMP/work
mkdir -p "$work" "$CUPS_TMP/xdg"
chmod 700 "$CUPS_TMP/xdg"
export XDG_RUNTIME_DIR=$CUPS_TMP/xdg QT_QPA_PLATFORM=offscreen
# Both programs paint the pictures slipforge finds beside itself.
pictures=$(dirname "$slipforge")/pic
mkdir -p "$pictures"

job=$work/statement.job
python3 "$root/bench/tools/make-statement-job.py" "$transactions" "$work/template.job"

# Prints "seconds peak-KiB" of one run of the command.
timed() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/memory" "$@" >/dev/null 2>"$work/errors" || die "$1 failed: $(cat "$work/errors")"
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" -v k="$(tail -n 1 "$work/memory")" 'BEGIN { printf "%.4f %d\n", e - s, k }'
}

median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

render_runs=() print_runs=() peak=0
for ((run = 1; run <= runs; ++run)); do
  cp "$work/template.job" "$job"
  read -r seconds _ < <(timed "$render" --jobs 1 --pictures "$pictures" -o "$work/expected.pdf" "$job")
  render_runs+=("$seconds")
  read -r seconds kib < <(timed "$slipforge" "$job" /delimiter:,,,,, /quotechar:@@@@@)
  [[ ! -e $job ]] || die "slipforge kept the job file: $(cat "$work/errors")"
  print_runs+=("$seconds")
  ((kib > peak)) && peak=$kib
  cups_wait_idle 60 >/dev/null
done
pages=$(pdfinfo "$work/expected.pdf" | awk '/^Pages:/ { print $2 }')
[[ $(pdfinfo "$(cups_last_kept)" | awk '/^Pages:/ { print $2 }') == "$pages" ]] || die "the queue did not get every page"
render_s=$(printf '%s\n' "${render_runs[@]}" | median)
print_s=$(printf '%s\n' "${print_runs[@]}" | median)
awk -v p="$pages" -v r="$render_s" -v s="$print_s" -v k="$peak" 'BEGIN {
  printf "pages %d; slipforge-render %.3f s; slipforge to the scheduler %.3f s; ratio %.2f (goal <= 1.2)\n", p, r, s, s / r
  printf "slipforge peak memory %.1f MiB (goal <= 64)\n", k / 1024
}'
echo "($runs runs each, median wall time; peak memory is the largest of the runs)"

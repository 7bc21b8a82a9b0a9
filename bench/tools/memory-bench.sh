#!/usr/bin/env bash
# Peak resident memory of slipforge-render on the inputs that once blew up,
# against the goal of at most 3 x the job file + the program's base (the peak
# for a one-page job, an empty balance certificate):
#   line-feeds   50 MB of bare line feeds (50 million empty job lines)
#   records      200,000 minimal detail records of a balance certificate (800 KB)
#   statement    a fund transaction statement of 100,000 transactions to JSON
#                (streamed page by page; listed with its PDF for comparison)
# Prints, for each case: the job's size, the exit status, the seconds, the peak
# MiB and the peak less the base, as a multiple of the job's size.
#
# usage: bench/tools/memory-bench.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
render=$build/tools/slipforge-render

fail() { echo "memory-bench: $*" >&2; exit 1; }
[[ -x $render ]] || fail "$render is missing; build it with: cmake --build $build --target slipforge-render"
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is missing; run scripts/setup.sh test"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pic"

# Prints "<exit> <seconds> <peak KiB>" for one render.
measure() {
  local start=$EPOCHREALTIME status=0
  /usr/bin/time -f '%M' -o "$work/memory" "$render" --jobs 1 --pictures "$work/pic" "$@" \
    >/dev/null 2>"$work/errors" || status=$?
  local end=$EPOCHREALTIME
  printf '%d %s %d\n' "$status" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')" \
    "$(tail -n 1 "$work/memory")"
}

printf '2' >"$work/base.job"   # an empty balance certificate: one page
read -r _ _ base_kib < <(measure -o "$work/base.pdf" "$work/base.job")

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
with open(f"{work}/line-feeds.job", "wb") as out:
    out.write(b"\n" * 50_000_000)
with open(f"{work}/records.job", "wb") as out:
    out.write(b"2\r\n0\r\n\r\n\r\n")
    out.write(b'"2"\n' * 200_000)
PY
python3 "$root/bench/tools/make-statement-job.py" 100000 "$work/statement.job"

printf '%-16s %10s %5s %8s %9s %12s\n' case "job bytes" exit seconds "peak MiB" "(peak-base)/job"
report() {
  local name=$1 job=$2
  shift 2
  read -r status seconds kib < <(measure "$@" "$job")
  local bytes
  bytes=$(stat -c %s "$job")
  awk -v name="$name" -v bytes="$bytes" -v status="$status" -v seconds="$seconds" -v kib="$kib" -v base="$base_kib" \
    'BEGIN { printf "%-16s %10d %5d %8s %9.1f %12.2f\n", name, bytes, status, seconds, kib / 1024, (kib - base) * 1024 / bytes }'
}
awk -v kib="$base_kib" 'BEGIN { printf "%-16s %10s %5s %8s %9.1f\n", "base", "", 0, "", kib / 1024 }'
report line-feeds "$work/line-feeds.job" -o "$work/line-feeds.pdf"
report records "$work/records.job" -o "$work/records.pdf"
report statement-json "$work/statement.job" --format json -o "$work/statement.json"
report statement-pdf "$work/statement.job" -o "$work/statement.pdf"

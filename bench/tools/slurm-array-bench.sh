#!/usr/bin/env bash
# A month-end run on Slurm against one machine: COUNT confirmation jobs
# (default 10,000) rendered
# 1. by one slipforge-render --jobs 2 call on the list, and
# 2. as a 2-task job array through deploy/slurm/submit.sh (one CPU a task,
#    reports, --skip-done, and the merge as a dependent job), timed from
#    submission until the merge has ended,
# both on this machine, on a private single-node cluster (the one the tests
# start). The two take turns, ROUNDS times each, into fresh folders, so that
# what else the machine does falls on both alike. Prints each round's wall
# times, the medians and the array's overhead by them, the jobs per second
# per core, and the cores and 32-core machines a ten-million-job run needs to
# end within one hour at that rate.
#
# usage: bench/tools/slurm-array-bench.sh [BUILD_DIR]    (default: build)
#   COUNT=N   jobs (default 10000)
#   ROUNDS=R  turns of each (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
render=$build/tools/slipforge-render
count=${COUNT:-10000} rounds=${ROUNDS:-3}
[[ -x $render ]] || { echo "slurm-array-bench: $render is missing; build it with: cmake --build $build --target slipforge-render" >&2; exit 1; }
[[ $count =~ ^[1-9][0-9]*$ ]] || { echo "slurm-array-bench: COUNT must be a positive whole number" >&2; exit 1; }
[[ $rounds =~ ^[1-9][0-9]?$ ]] || { echo "slurm-array-bench: ROUNDS must be a whole number from 1 to 99" >&2; exit 1; }

cores=$(nproc)
export SLURM_TEST_CPUS=$cores
source "$root/tests/app/slurm-fixture.sh"
slurm_start
work=$SLURM_TMP/work
mkdir -p "$work/jobs"
export SLIPFORGE_RENDER=$render XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
# One process writes the jobs: a cp for each would take minutes.
python3 - "$root/examples/personal-confirmation.job" "$work/jobs" "$count" >"$work/list" <<'PY'
import os, sys
job = open(sys.argv[1], "rb").read()
for i in range(int(sys.argv[3])):
    path = os.path.join(sys.argv[2], f"c-{i}.job")
    open(path, "wb").write(job)
    print(path)
PY
pictures=(--pictures "$root/examples/pic")

seconds_since() { awk -v s="$1" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.2f\n", e - s }'; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Waits for the merge's totals in its log. Reading a file costs nothing;
# asking the controller ten times a second (slurm_wait) costs some 12 ms of
# CPU a query, an eighth of a core, which would be charged to the array alone.
wait_for_totals() {
  local log=$1 deadline=$((SECONDS + $2))
  until [[ -f $log && $(<"$log") == *" jobs: "* ]]; do
    ((SECONDS < deadline)) || fail "no totals in $log within $2 s"
    sleep 0.1
  done
}

singles=() arrays=()
for ((round = 1; round <= rounds; ++round)); do
  start=$EPOCHREALTIME
  "$render" --jobs 2 --list "$work/list" -o "$work/one-$round/" "${pictures[@]}" 2>/dev/null || fail "the single call failed"
  singles+=("$(seconds_since "$start")")

  start=$EPOCHREALTIME
  read -r _ array _ merge < <("$root/deploy/slurm/submit.sh" -n 2 -c 1 "$work/list" "$work/array-$round" \
    "$work/reports-$round" "${pictures[@]}" 2>/dev/null)
  wait_for_totals "$work/reports-$round/merge.log" 36000
  arrays+=("$(seconds_since "$start")")
  slurm_wait "$array" 60
  slurm_wait "$merge" 60
  [ "$(slurm_field "$merge" ExitCode)" = 0:0 ] || fail "the merge found problems: $(cat "$work/reports-$round/merge.log")"
  printf 'round %d: one call %8.2f s, array with merge %8.2f s\n' "$round" "${singles[-1]}" "${arrays[-1]}"
done
grep "jobs:" "$work/reports-$rounds/merge.log"
single=$(printf '%s\n' "${singles[@]}" | median)
array_seconds=$(printf '%s\n' "${arrays[@]}" | median)

awk -v n="$count" -v one="$single" -v arr="$array_seconds" -v cores="$cores" -v rounds="$rounds" 'BEGIN {
  printf "jobs: %d on %d cores; medians of %d rounds\n", n, cores, rounds
  printf "one call, --jobs 2:       %8.2f s  %7.1f jobs/s\n", one, n / one
  printf "2-task array with merge:  %8.2f s  %7.1f jobs/s\n", arr, n / arr
  printf "array overhead:           %8.1f %%\n", (arr / one - 1) * 100
  per_core = n / arr / 2
  need = 10000000 / 3600
  printf "jobs per second per core (array): %.1f\n", per_core
  c = need / per_core
  c = int(c) + (c > int(c))
  printf "ten million jobs in one hour: %.0f jobs/s, %d cores, %d machines of 32 cores\n",
         need, c, int((c + 31) / 32) }'

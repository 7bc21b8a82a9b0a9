#!/usr/bin/env bash
# A month-end run on Slurm against one machine: COUNT jobs (default 10,000;
# confirmations, with a statement in 60 and a broken job in 600) rendered
# 1. by one slipforge-render --jobs 2 call on the list, and
# 2. as a 2-task job array through deploy/slurm/submit.sh (one CPU a task,
#    reports, --skip-done, and the merge as a dependent job), timed from
#    submission until the merge has ended,
# both on this machine, on a private single-node cluster (the one the tests
# start, which schedules batch jobs as they come; SLURM_TEST_BATCH_SCHED_DELAY=3
# measures with Slurm's default scheduling delay instead). The two take
# turns, ROUNDS times each, into fresh folders, so that what else the machine
# does falls on both alike. Prints each round's wall times, the medians and
# the array's overhead by them, the jobs per second per core, and the cores
# and 32-core machines a ten-million-job run needs to end within one hour at
# that rate.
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
# A month-end's mix, per 3,000 jobs: 50 statements of 100 to 2,000
# transactions and 5 broken jobs among confirmations, in a shuffled but fixed
# order, so that both shards get their share. One process writes the jobs: a
# cp for each would take minutes.
python3 - "$root/examples/personal-confirmation.job" "$root/bench/tools/make-statement-job.py" "$work/jobs" "$count" \
  >"$work/list" <<'PY'
import os, random, subprocess, sys
confirmation, make_statement, folder, count = open(sys.argv[1], "rb").read(), sys.argv[2], sys.argv[3], int(sys.argv[4])
statements, broken = count * 50 // 3000, count * 5 // 3000
kinds = ["statement"] * statements + ["broken"] * broken + ["confirmation"] * (count - statements - broken)
random.Random(2026).shuffle(kinds)
made = 0
for i, kind in enumerate(kinds):
    path = os.path.join(folder, f"{kind[0]}-{i}.job")
    if kind == "statement":
        transactions = 100 + made * 1900 // max(statements - 1, 1)
        subprocess.run([sys.executable, make_statement, str(transactions), path], check=True)
        made += 1
    else:
        open(path, "wb").write(confirmation if kind == "confirmation" else b"7\r\n")
    print(path)
PY
broken=$((count * 5 / 3000))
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
  status=0
  "$render" --jobs 2 --list "$work/list" -o "$work/one-$round/" "${pictures[@]}" 2>/dev/null || status=$?
  ((status == (broken > 0 ? 1 : 0))) || fail "the single call ended with $status"
  singles+=("$(seconds_since "$start")")

  start=$EPOCHREALTIME
  read -r _ array _ merge < <("$root/deploy/slurm/submit.sh" -n 2 -c 1 "$work/list" "$work/array-$round" \
    "$work/reports-$round" "${pictures[@]}" 2>/dev/null)
  wait_for_totals "$work/reports-$round/merge.log" 36000
  arrays+=("$(seconds_since "$start")")
  slurm_wait "$array" 60
  slurm_wait "$merge" 60
  # Incomplete (1) only for the broken jobs, which fail in every run.
  [ "$(slurm_field "$merge" ExitCode)" = "$((broken > 0 ? 1 : 0)):0" ] &&
    grep -q "), $broken failed" "$work/reports-$round/merge.log" ||
    fail "the merge found other problems than the $broken broken jobs: $(cat "$work/reports-$round/merge.log")"
  printf 'round %d: one call %8.2f s, array with merge %8.2f s\n' "$round" "${singles[-1]}" "${arrays[-1]}"
done
grep "jobs:" "$work/reports-$rounds/merge.log"
echo "Slurm's $(scontrol show config | grep -E '^SchedulerParameters' | tr -s ' ')"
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

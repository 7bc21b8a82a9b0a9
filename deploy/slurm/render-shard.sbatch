#!/usr/bin/env bash
# One shard of a slipforge-render run, as one task of a Slurm job array:
#
#   sbatch --array=0-$((N - 1)) render-shard.sbatch LISTS OUTDIR REPORTDIR N [OPTION...]
#
# Task I renders the jobs of its shard list LISTS/shard-I.list (those at
# positions I, I+N, I+2N, ... of the run's list, which submit.sh wrote) into
# OUTDIR,
# on as many processes as Slurm gave it CPUs, skipping every job whose output
# is already there, and appends its report to REPORTDIR/shard-I.jsonl (a
# second run of the same shard at once refuses, status 2). It ends with 0 when
# every job of the shard is done, 3 when every job is done or given up
# (--max-attempts), 1 when some job failed and may be tried again, 2 when it
# cannot run at all.
# OPTIONs go to slipforge-render (--format json, --pictures DIR, ...).
# N is given, not taken from SLURM_ARRAY_TASK_COUNT: a task submitted again
# on its own (--array=I) is still shard I of N. submit.sh does all this.
#SBATCH --job-name=slipforge-render
#SBATCH --cpus-per-task=2
set -euo pipefail

fail() { echo "render-shard: $*" >&2; exit 2; }
(($# >= 4)) || fail "usage: sbatch --array=0-(N-1) render-shard.sbatch LISTS OUTDIR REPORTDIR N [OPTION...]"
lists=$1 out=$2 reports=$3 shards=$4
shift 4
task=${SLURM_ARRAY_TASK_ID:-}
[[ $task =~ ^[0-9]+$ ]] || fail "SLURM_ARRAY_TASK_ID is not set: submit this script as a job array (sbatch --array)"
[[ $shards =~ ^[1-9][0-9]*$ ]] && ((task < shards)) ||
  fail "the shard count N must be a whole number above the task id $task, not \"$shards\""
render=${SLIPFORGE_RENDER:-slipforge-render}

mkdir -p "$out" "$reports"
# exec: scancel's signal goes straight to slipforge-render, which takes its
# rendering processes down with it.
exec "$render" --shard-list "$lists/shard-$task.list" --skip-done --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --report "$reports/shard-$task.jsonl" -o "$out/" "$@"

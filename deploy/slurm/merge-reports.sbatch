#!/usr/bin/env bash
# Reconciles a run's shard reports with its list, once the array has ended:
#
#   sbatch --dependency=afterany:ARRAY merge-reports.sbatch LIST OUTDIR REPORTDIR N
#
# Reads REPORTDIR/shard-0.jsonl .. shard-(N-1).jsonl, checks them against the
# run manifest OUTDIR/.slipforge-run.json, writes the latest record of every
# job to REPORTDIR/merged.jsonl, prints the totals, names every job that is
# missing, reported by two shards, or shares its output with another, and
# ends with the shards to run again ("shards to run again: 1,3") when the run
# is incomplete. Ends with status 0 when every job is done, 3 when every job
# is done or given up (--max-attempts) and some were given up, 1 when the run
# is incomplete, 2 when it cannot reconcile at all (a manifest of other
# options).
#SBATCH --job-name=slipforge-merge
#SBATCH --cpus-per-task=1
set -euo pipefail

fail() { echo "merge-reports: $*" >&2; exit 2; }
(($# == 4)) || fail "usage: sbatch merge-reports.sbatch LIST OUTDIR REPORTDIR N"
list=$1 out=$2 reports=$3 shards=$4
[[ $shards =~ ^[1-9][0-9]*$ ]] || fail "the shard count N must be a whole number above 0, not \"$shards\""
render=${SLIPFORGE_RENDER:-slipforge-render}

files=()
for ((i = 0; i < shards; ++i)); do files+=("$reports/shard-$i.jsonl"); done
exec "$render" --merge-reports --shards "$shards" --manifest "$out/.slipforge-run.json" --list "$list" \
  -o "$reports/merged.jsonl" "${files[@]}"

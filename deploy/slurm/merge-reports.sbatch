#!/usr/bin/env bash
# Reconciles a run's shard reports with its list, once the array has ended:
#
#   sbatch --dependency=afterany:ARRAY merge-reports.sbatch LIST REPORTDIR N
#
# Reads REPORTDIR/shard-0.jsonl .. shard-(N-1).jsonl, writes every record to
# REPORTDIR/merged.jsonl, prints the totals, and names every job that is
# missing, reported twice, or shares its output with another. Ends with
# status 0 only when every listed job is done exactly once.
#SBATCH --job-name=slipforge-merge
#SBATCH --cpus-per-task=1
set -euo pipefail

fail() { echo "merge-reports: $*" >&2; exit 2; }
(($# == 3)) || fail "usage: sbatch merge-reports.sbatch LIST REPORTDIR N"
list=$1 reports=$2 shards=$3
[[ $shards =~ ^[1-9][0-9]*$ ]] || fail "the shard count N must be a whole number above 0, not \"$shards\""
render=${SLIPFORGE_RENDER:-slipforge-render}

files=()
for ((i = 0; i < shards; ++i)); do files+=("$reports/shard-$i.jsonl"); done
exec "$render" --merge-reports --list "$list" -o "$reports/merged.jsonl" "${files[@]}"

#!/usr/bin/env bash
# Splits a slipforge-render run's job list into one list a shard, before the
# array starts:
#
#   sbatch split-list.sbatch LIST OUTDIR LISTS N [OPTION...]
#
# Reads LIST once and refuses it when two jobs would write one output, or
# when it or the OPTIONs are not those of the run begun in OUTDIR; writes the
# run manifest OUTDIR/.slipforge-run.json when there is none, and
# LISTS/shard-0.list .. shard-(N-1).list, each with its shard's jobs only, so
# that a task reads its own jobs and not the whole list (64 tasks of a list of
# ten million jobs would read it 64 times). OPTIONs are those every shard is
# given. Ends with 0 when the lists are in place, 2 when the run cannot start
# (the message says why); the array waits for it. submit.sh does all this.
#SBATCH --job-name=slipforge-split
#SBATCH --cpus-per-task=1
set -euo pipefail

fail() { echo "split-list: $*" >&2; exit 2; }
(($# >= 4)) || fail "usage: sbatch split-list.sbatch LIST OUTDIR LISTS N [OPTION...]"
list=$1 out=$2 lists=$3 shards=$4
shift 4
[[ $shards =~ ^[1-9][0-9]*$ ]] || fail "the shard count N must be a whole number above 0, not \"$shards\""
render=${SLIPFORGE_RENDER:-slipforge-render}

mkdir -p "$out" "$lists"
exec "$render" --list "$list" --shards "$shards" --split-list "$lists" -o "$out/" "$@"

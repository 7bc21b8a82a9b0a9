#!/usr/bin/env bash
# The progress of a run while its shards render, or after:
#
#   status.sh REPORTDIR N LIST
#
# Per shard the jobs done, given up, failed and not yet reported, and the
# whole run's percentage; reads the shard reports as they are being written
# and writes nothing. Ends with the merge's statuses: 0 complete, 3 complete
# with given-up jobs, 1 not complete (yet), 2 cannot read the run at all.
# Reports of shards that have not started yet are simply not there.
# SLIPFORGE_RENDER names the program when it is not on the PATH.
set -euo pipefail

fail() { echo "status: $*" >&2; exit 2; }
(($# == 3)) || fail "usage: status.sh REPORTDIR N LIST"
reports=$1 shards=$2 list=$3
[[ $shards =~ ^[1-9][0-9]*$ ]] || fail "the shard count N must be a whole number above 0, not \"$shards\""
[[ -d $reports ]] || fail "\"$reports\" is no folder: give the REPORTDIR given to submit.sh"

files=()
for ((i = 0; i < shards; ++i)); do
  [[ -e $reports/shard-$i.jsonl ]] && files+=("$reports/shard-$i.jsonl")
done
((${#files[@]})) || { echo "status: no shard has started yet: \"$reports\" holds no shard report"; exit 1; }
exec "${SLIPFORGE_RENDER:-slipforge-render}" --merge-reports --status --shards "$shards" --list "$list" "${files[@]}"

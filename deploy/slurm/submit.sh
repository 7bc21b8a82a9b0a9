#!/usr/bin/env bash
# Submits a slipforge-render run to Slurm: a job array of N shards and the
# merge of their reports as a job that waits for the whole array.
#
#   submit.sh [-n N] [-c CPUS] [-t TASKS] LIST OUTDIR REPORTDIR [OPTION...]
#
#   -n N      shards (array tasks), default 4
#   -c CPUS   CPUs, and rendering processes, of each task, default 2
#   -t TASKS  the array tasks to submit, default all (0-(N-1)); give the ids of
#             failed or cancelled tasks (-t 1,3) to run just those again. The
#             shard count N must stay that of the first submission.
#
# OPTIONs go to slipforge-render. sbatch's own settings come from its
# environment (SBATCH_PARTITION, SBATCH_TIMELIMIT, SBATCH_ACCOUNT, ...).
# SLIPFORGE_RENDER names the program when it is not on the nodes' PATH.
# Prints the ids of the array and of the merge job.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "submit: $*" >&2; exit 2; }
shards=4 cpus=2 tasks=
while getopts n:c:t: option; do
  case $option in
  n) shards=$OPTARG ;;
  c) cpus=$OPTARG ;;
  t) tasks=$OPTARG ;;
  *) fail "usage: submit.sh [-n N] [-c CPUS] [-t TASKS] LIST OUTDIR REPORTDIR [OPTION...]" ;;
  esac
done
shift $((OPTIND - 1))
(($# >= 3)) || fail "usage: submit.sh [-n N] [-c CPUS] [-t TASKS] LIST OUTDIR REPORTDIR [OPTION...]"
[[ $shards =~ ^[1-9][0-9]*$ ]] || fail "-n takes a whole number above 0, not \"$shards\""
[[ $cpus =~ ^[1-9][0-9]*$ ]] || fail "-c takes a whole number above 0, not \"$cpus\""
list=$(realpath "$1") out=$(realpath -m "$2") reports=$(realpath -m "$3")
shift 3
[[ -r $list ]] || fail "cannot read the job list \"$list\""
mkdir -p "$out" "$reports"

# Slurm writes each task's standard output and error beside its report.
array=$(sbatch --parsable --array="${tasks:-0-$((shards - 1))}" --cpus-per-task="$cpus" \
  --output="$reports/shard-%a.log" "$here/render-shard.sbatch" "$list" "$out" "$reports" "$shards" "$@")
array=${array%%;*}
merge=$(sbatch --parsable --dependency="afterany:$array" --output="$reports/merge.log" \
  "$here/merge-reports.sbatch" "$list" "$reports" "$shards")
merge=${merge%%;*}
echo "array $array merge $merge"

#!/usr/bin/env bash
# Submits a slipforge-render run to Slurm. First, on this host, it splits the
# list into one list a shard (REPORTDIR/shard-lists/), so that each shard reads
# only its own jobs; then it submits a job array of N shards and the merge of
# their reports as a job that waits for the whole array.
#
#   submit.sh [-n N] [-c CPUS] [-p K] [-t TASKS] LIST OUTDIR REPORTDIR [OPTION...]
#
#   -n N      shards (array tasks), default 4; at most the cluster's
#             MaxArraySize (task ids run from 0 to MaxArraySize-1)
#   -c CPUS   CPUs, and rendering processes, of each task, default 2
#   -p K      at most K tasks run at once (--array=...%K), default no limit
#   -t TASKS  the array tasks to submit, default all (0-(N-1)); give the
#             shards the merge names ("shards to run again: 1,3") to run just
#             those again (-t 1,3). N must stay that of the first submission.
#
# OPTIONs go to every shard's slipforge-render (--pictures DIR, --root DIR,
# --hash-folders, --max-attempts K, ...); give the same ones on every
# submission of a run: the run manifest OUTDIR/.slipforge-run.json refuses
# others. sbatch's own settings come from its environment (SBATCH_PARTITION,
# SBATCH_TIMELIMIT, SBATCH_ACCOUNT, ...). SLIPFORGE_RENDER names the program
# when it is not on the PATH of this host and the nodes.
# Prints the ids of the array and of the merge job; status.sh shows the
# run's progress meanwhile.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage="usage: submit.sh [-n N] [-c CPUS] [-p K] [-t TASKS] LIST OUTDIR REPORTDIR [OPTION...]"
fail() { echo "submit: $*" >&2; exit 2; }
shards=4 cpus=2 throttle='' tasks=''
while getopts n:c:p:t: option; do
  case $option in
  n) shards=$OPTARG ;;
  c) cpus=$OPTARG ;;
  p) throttle=$OPTARG ;;
  t) tasks=$OPTARG ;;
  *) fail "$usage" ;;
  esac
done
shift $((OPTIND - 1))
(($# >= 3)) || fail "$usage"
whole='^[1-9][0-9]{0,8}$'
[[ $shards =~ $whole ]] || fail "-n takes a whole number above 0, not \"$shards\""
[[ $cpus =~ $whole ]] || fail "-c takes a whole number above 0, not \"$cpus\""
[[ -z $throttle || $throttle =~ $whole ]] || fail "-p takes a whole number above 0, not \"$throttle\""
if [[ -n $tasks ]]; then
  [[ $tasks =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]] ||
    fail "-t takes task ids and ranges such as 1,3 or 5-9, not \"$tasks\""
  for id in ${tasks//[,-]/ }; do
    ((10#$id < shards)) || fail "-t names task $id, but a run of $shards shards has tasks 0 to $((shards - 1))"
  done
fi
list=$(realpath "$1") out=$(realpath -m "$2") reports=$(realpath -m "$3")
shift 3
[[ -r $list ]] || fail "cannot read the job list \"$list\""

# Slurm refuses task ids from MaxArraySize up with a bare "Invalid job array
# specification"; say what to do instead.
max_array=$(scontrol show config 2>/dev/null | sed -n 's/^MaxArraySize *= *//p')
if [[ $max_array =~ ^[0-9]+$ ]] && ((shards > max_array)); then
  cat >&2 <<EOF
submit: $shards shards need the array task ids 0 to $((shards - 1)), but this cluster's
MaxArraySize is $max_array: its array task ids end at $((max_array - 1)).
MaxArraySize is a setting of slurm.conf, the same on every node: ask the cluster's
administrator to set MaxArraySize=$shards or more there (keeping MaxJobCount well above
it) and restart slurmctld; or submit at most $max_array shards (-n $max_array), each
rendering more jobs, with more CPUs (-c) if the run must end as soon.
EOF
  exit 2
fi

render=${SLIPFORGE_RENDER:-slipforge-render}
command -v "$render" >/dev/null ||
  fail "cannot run \"$render\" on this host, which splits the list; install the slipforge package here or name the program in SLIPFORGE_RENDER"

mkdir -p "$out" "$reports"
lists=$reports/shard-lists
# Split here, before anything is submitted: a list or options that are not the
# run's, or two jobs of one output, stop the submission with the reason. For
# the same run (a resubmission) the lists come out the same.
set +e
"$render" --list "$list" --shards "$shards" --split-list "$lists" -o "$out/" "$@"
split=$?
set -e
((split == 0)) || { echo "submit: the list was not split; nothing was submitted" >&2; exit "$split"; }

array_spec=${tasks:-0-$((shards - 1))}${throttle:+%$throttle}
# Slurm writes each task's standard output and error beside its report.
array=$(sbatch --parsable --array="$array_spec" --cpus-per-task="$cpus" --output="$reports/shard-%a.log" \
  "$here/render-shard.sbatch" "$lists" "$out" "$reports" "$shards" "$@")
array=${array%%;*}
merge=$(sbatch --parsable --dependency="afterany:$array" --output="$reports/merge.log" \
  "$here/merge-reports.sbatch" "$list" "$out" "$reports" "$shards")
merge=${merge%%;*}
echo "array $array merge $merge"
echo "submit: progress: $here/status.sh $reports $shards $list" >&2

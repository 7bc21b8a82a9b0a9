#!/usr/bin/env bash
# What the merge of a month-end run costs: a list of 10,000,000 jobs and the
# reports of 64 shards, one record a job as the renderer writes them, where
# one job in a thousand failed first and was done by a second run of its
# shard (its report then holds the failure before the job's latest record).
# Runs --merge-reports -o and --merge-reports --status under /usr/bin/time
# and prints the wall time and peak memory of each; the budget is 60 s and
# 512 MB.
#
# usage: bench/tools/merge-bench.sh [BUILD_DIR]    (default: build)
#   JOBS=N    jobs in the list (default 10000000)
#   SHARDS=N  shards of the run (default 64)
#   KEEP=DIR  write the list and the reports to DIR and keep them (default: a
#             temporary folder, removed at the end)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
render=$build/tools/slipforge-render
jobs=${JOBS:-10000000}
shards=${SHARDS:-64}

fail() { echo "merge-bench: $*" >&2; exit 1; }
[[ -x $render ]] || fail "$render is missing; build it with: cmake --build $build --target slipforge-render"
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is missing (Debian package time)"
for value in "$jobs" "$shards"; do
  [[ $value =~ ^[1-9][0-9]*$ ]] || fail "JOBS and SHARDS must be positive whole numbers, not \"$value\""
done

if [[ -n ${KEEP:-} ]]; then
  work=$KEEP
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

python3 - "$work" "$jobs" "$shards" <<'EOF'
import hashlib, sys
work, jobs, shards = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(f"{work}/list", "w") as listed:
    for position in range(jobs):
        listed.write(f"/data/month-end/2026-11/branch-{position % 997:03d}/statement-{position:08d}.job\n")
sha = hashlib.sha256(b"statement").hexdigest()
for shard in range(shards):
    with open(f"{work}/shard-{shard}.jsonl", "w") as report:
        again = []
        for position in range(shard, jobs, shards):
            job = f"/data/month-end/2026-11/branch-{position % 997:03d}/statement-{position:08d}.job"
            if position % 1000 == 7:
                report.write(f'{{"attempts":1,"job":"{job}","message":"the date \\"20261131\\" is no date",'
                             f'"outputs":[],"pages":null,"position":{position},"seconds":0.004,'
                             f'"shard":"{shard}/{shards}","status":"failed"}}\n')
                again.append((position, job))
                continue
            report.write(f'{{"job":"{job}","message":"","outputs":[{{"bytes":48213,'
                         f'"path":"/data/out/branch-{position % 997:03d}/statement-{position:08d}.pdf","sha256":"{sha}"}}],'
                         f'"pages":2,"position":{position},"seconds":0.031,"shard":"{shard}/{shards}","status":"done"}}\n')
        for position, job in again:
            report.write(f'{{"job":"{job}","message":"","outputs":[{{"bytes":48213,'
                         f'"path":"/data/out/branch-{position % 997:03d}/statement-{position:08d}.pdf","sha256":"{sha}"}}],'
                         f'"pages":2,"position":{position},"seconds":0.031,"shard":"{shard}/{shards}","status":"done"}}\n')
EOF
records=$(cat "$work"/shard-*.jsonl | wc -l)
bytes=$(du -cb "$work"/shard-*.jsonl | tail -1 | cut -f1)

# measure NAME EXPECTED_STATUS OPTION...: one merge under /usr/bin/time.
measure() {
  local name=$1 expected=$2 status=0
  shift 2
  /usr/bin/time -v -o "$work/time-$name" "$render" --merge-reports --list "$work/list" "$@" "$work"/shard-*.jsonl \
    >"$work/out-$name" 2>"$work/err-$name" || status=$?
  [[ $status == "$expected" ]] || fail "$name ended with $status: $(tail -3 "$work/err-$name")"
  awk -v name="$name" -F': ' '
    /Elapsed \(wall clock\)/ { wall = $2 }
    /Maximum resident set size/ { rss = $2 }
    END { printf "%-8s %s wall, %.0f MB peak\n", name, wall, rss / 1024 }' "$work/time-$name"
}

echo "$jobs jobs, $shards shards: $records records, $((bytes / 1000000)) MB of reports"
measure merge 0 -o "$work/merged.jsonl"
head -1 "$work/out-merge"
[[ $(wc -l <"$work/merged.jsonl") == "$jobs" ]] || fail "the merged report does not hold one record a job"
measure status 0 --status
tail -1 "$work/out-status"

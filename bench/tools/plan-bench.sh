#!/usr/bin/env bash
# What a resumed month-end shard waits before its first job: planning a
# list of 1,000,000 jobs (1,000 folders of 1,000) whose outputs are all in
# place, with --root mirroring the folders. Measures, with --dry-run so that
# nothing is rendered:
#   whole   the whole list as one shard (1,000,000 outputs planned)
#   shard   shard 0 of 16 (62,500 outputs planned, every other job of the
#           list checked against them)
#   split   the list split into 16 shard lists (--split-list), the whole list
#           checked for shared outputs and the run manifest written
#   shard-list  shard 0 of 16 from its shard list (62,500 outputs planned,
#           the whole list not read)
# and prints wall time and peak memory of each. The budget is 5 s for the
# whole list, and memory linear in the shard.
#
# usage: bench/tools/plan-bench.sh [BUILD_DIR]    (default: build)
#   JOBS=N   jobs in the list, a multiple of 1000 (default 1000000)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
render=$build/tools/slipforge-render
jobs=${JOBS:-1000000}

fail() { echo "plan-bench: $*" >&2; exit 1; }
[[ -x $render ]] || fail "$render is missing; build it with: cmake --build $build --target slipforge-render"
[[ $jobs =~ ^[1-9][0-9]*000$ ]] || fail "JOBS must be a multiple of 1000, not \"$jobs\""
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is missing (Debian package time)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "making $jobs job files and their outputs ..."
/usr/bin/python3 - "$work" "$jobs" "$root/examples/personal-confirmation.job" <<'PY'
import os, sys
work, jobs, example = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(example, 'rb') as f:
    content = f.read()
with open(os.path.join(work, 'list'), 'w') as listed:
    for folder in range(jobs // 1000):
        name = 'd%04d' % folder
        os.makedirs(os.path.join(work, 'jobs', name))
        os.makedirs(os.path.join(work, 'out', name))
        # One inode a folder (a file system allows some 65,000 links to one):
        # the bench measures planning, not the disk.
        source = os.path.join(work, 'jobs', name, 'source')
        with open(source, 'wb') as f:
            f.write(content)
        for job in range(1000):
            path = os.path.join(work, 'jobs', name, 'j%04d.job' % job)
            os.link(source, path)
            open(os.path.join(work, 'out', name, 'j%04d.pdf' % job), 'wb').close()
            listed.write(path + '\n')
PY

# measure LABEL ARGUMENT...: one call of the renderer, its wall time and peak memory.
measure() {
  local label=$1
  shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$render" "$@" --root "$work/jobs" -o "$work/out/" >/dev/null
  read -r seconds kilobytes <"$work/time"
  printf '%-11s %8.2f s  %7.1f MB peak\n' "$label" "$seconds" "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')"
}
measure whole --list "$work/list" --dry-run
measure shard --list "$work/list" --dry-run --shard 0/16
measure split --list "$work/list" --shards 16 --split-list "$work/lists"
measure shard-list --shard-list "$work/lists/shard-0.list" --dry-run

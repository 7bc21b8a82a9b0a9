#!/usr/bin/env bash
# A month-end run of slipforge-render on a Slurm cluster of its own, through
# the very scripts of deploy/slurm:
#   render-on-slurm.sh SLIPFORGE-RENDER
# 200 jobs in 4 shards, one job that fails, shard 1 cancelled part-way and
# then submitted again on its own with --skip-done. Afterwards every good job
# has exactly one whole output, no output that existed was rendered again,
# and the merged report counts 199 done and 1 failed.
set -euo pipefail
render=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/slurm-fixture.sh"
slurm_start

work=$SLURM_TMP/work
mkdir -p "$work/jobs"
export SLIPFORGE_RENDER=$render XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
count=200 failing=10
# Shard 1 holds statements of many transactions, slow enough to be
# cancelled part-way; the other shards hold confirmations.
python3 "$root/bench/tools/make-statement-job.py" 400 "$work/statement.job"
for ((i = 0; i < count; ++i)); do
  name=$(printf 'job-%03d' "$i")
  if ((i == failing)); then printf '7\r\n' >"$work/jobs/$name.job"
  elif ((i % 4 == 1)); then cp "$work/statement.job" "$work/jobs/$name.job"
  else cp "$root/examples/personal-confirmation.job" "$work/jobs/$name.job"; fi
  echo "$work/jobs/$name.job"
done >"$work/list"
out=$work/out reports=$work/reports
submit=$root/deploy/slurm/submit.sh
options=(--pictures "$root/examples/pic")

# output POSITION: the output file of the job at that position.
output() { printf '%s/job-%03d.pdf' "$out" "$1"; }
shard1_done() {
  local i n=0
  for ((i = 1; i < count; i += 4)); do [ -e "$(output $i)" ] && n=$((n + 1)); done
  echo $n
}

echo "== the whole run, shard 1 cancelled part-way"
read -r _ array _ merge < <("$submit" -n 4 -c 1 "$work/list" "$out" "$reports" "${options[@]}")
deadline=$((SECONDS + 240))
until (($(shard1_done) >= 3)); do
  ((SECONDS < deadline)) || fail "shard 1 rendered nothing within 240 s: $(cat "$reports/shard-1.log" 2>/dev/null)"
  sleep 0.2
done
scancel "${array}_1"
slurm_wait "$array" 300
slurm_wait "$merge" 120
states=$(slurm_field "$array" JobState | sort | uniq -c | awk '{ print $1 " " $2 }' | paste -sd, -)
grep -q "\<1 CANCELLED" <<<"$states" || fail "shard 1 was not cancelled: $states"
left=$(shard1_done)
((left < count / 4)) || fail "shard 1 finished all its $left jobs before it could be cancelled"
echo "shard 1 made $left of its 50 jobs before it was cancelled; array states: $states"
grep -q "is in no report" "$reports/merge.log" || fail "the merge did not name the missing jobs: $(cat "$reports/merge.log")"
[ "$(slurm_field "$merge" ExitCode)" = "1:0" ] || fail "the merge of an incomplete run ended with $(slurm_field "$merge" ExitCode)"

# Every output there now, with its inode and change time: none may be written again.
(cd "$out" && stat -c '%n %i %Z %Y %s' -- *.pdf | sort) >"$work/before"

echo "== shard 1 again, on its own"
read -r _ array _ merge < <("$submit" -n 4 -c 2 -t 1 "$work/list" "$out" "$reports" "${options[@]}")
slurm_wait "$array" 300
slurm_wait "$merge" 120
[ "$(slurm_field "$array" JobState)" = COMPLETED ] ||
  fail "shard 1 ended $(slurm_field "$array" JobState): $(cat "$reports/shard-1.log")"

echo "== outputs: one whole PDF per good job, none for the failed one"
outputs=$(find "$out" -maxdepth 1 -type f -name '*.pdf' | wc -l)
[ "$outputs" -eq $((count - 1)) ] || fail "$outputs PDF files, expected $((count - 1))"
[ ! -e "$(output $failing)" ] || fail "the failed job left an output"
for ((i = 0; i < count; ++i)); do
  ((i == failing)) && continue
  pages=$(pdfinfo "$(output $i)" 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "${pages:-0}" -ge 1 ] || fail "$(output $i) is no whole PDF"
done
changed=$( (cd "$out" && stat -c '%n %i %Z %Y %s' -- *.pdf | sort) | comm -13 - "$work/before")
[ -z "$changed" ] || fail "outputs there before the second run were written again: $changed"

echo "== reports"
python3 - "$work/list" "$reports" "$work/before" "$failing" <<'PY' || fail "the reports do not add up"
import hashlib, json, os, sys
listed = [line.strip() for line in open(sys.argv[1])]
reports, failing = sys.argv[2], int(sys.argv[4])
before = {line.split()[0] for line in open(sys.argv[3])}
merged = [json.loads(line) for line in open(os.path.join(reports, "merged.jsonl"))]
assert sorted(r["position"] for r in merged) == list(range(len(listed))), "every job once in the merged report"
for r in merged:
    assert r["job"] == listed[r["position"]], r
    if r["position"] == failing:
        assert r["status"] == "failed" and r["outputs"] == [] and "no document" in r["message"], r
        continue
    assert r["status"] in ("done", "skipped"), r
    for o in r["outputs"]:
        data = open(o["path"], "rb").read()
        assert len(data) == o["bytes"] and hashlib.sha256(data).hexdigest() == o["sha256"], o
# Shard 1's second run skipped exactly what the first had made. The report
# holds both runs' records: each job's latest is the second run's.
latest = {}
for line in open(os.path.join(reports, "shard-1.jsonl")):
    try:
        record = json.loads(line)
    except ValueError:
        continue  # what the cancelled run was writing when it stopped
    latest[record["position"]] = record
for r in latest.values():
    name = os.path.basename(r["outputs"][0]["path"])
    assert (r["status"] == "skipped") == (name in before), r
    assert r["status"] == "skipped" or (r["pages"] >= 1 and r["seconds"] > 0), r
PY
grep -q "^200 jobs: 199 done (.*), 1 failed;" "$reports/merge.log" || fail "merge totals: $(cat "$reports/merge.log")"
[ "$(slurm_field "$merge" ExitCode)" = "1:0" ] || fail "the merge ended with $(slurm_field "$merge" ExitCode), expected 1 for the failed job"
grep "jobs:" "$reports/merge.log"
echo "PASS"

#!/usr/bin/env bash
# Month-end runs of slipforge-render on a Slurm cluster of its own, through
# the very scripts of deploy/slurm:
#   render-on-slurm.sh SLIPFORGE-RENDER
# 1. More shards than the cluster's MaxArraySize are refused with an
#    explanation, before anything is submitted.
# 2. 200 jobs in 4 shards (as many as MaxArraySize allows), one job that
#    fails, shard 1 cancelled part-way and then submitted again on its own.
#    Afterwards every good job has exactly one whole output, no output that
#    existed was rendered again, and the merge counts 199 done and 1 failed
#    and names the shard to run again.
# 3. A throttled run (-p 1) in which one rendering process of a running shard
#    is killed with SIGKILL and the same shard is started a second time while
#    it runs: the second refuses, the killed process's job is rendered all the
#    same, nothing temporary is left and every report stays readable.
# 4. A broken job given up after --max-attempts 2, over the submissions the
#    merge asks for, beside two jobs of one name in different folders, both
#    rendered into mirrored folders with --root; the merge's totals match a
#    count of the PDFs themselves, and a rerun with other options is refused.
# 5. A resubmission of the same run with its list re-sorted: submit.sh's
#    split refuses it, and nothing is submitted.
# Every submission splits the list first, on the submitting host: each task
# reads only its shard's list.
set -euo pipefail
render=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/slurm-fixture.sh"
export SLURM_TEST_MAX_ARRAY_SIZE=4
slurm_start

export SLIPFORGE_RENDER=$render XDG_RUNTIME_DIR=$SLURM_TMP/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
submit=$root/deploy/slurm/submit.sh
status=$root/deploy/slurm/status.sh
options=(--pictures "$root/examples/pic")

# whole_pdfs FOLDER: how many PDFs under FOLDER poppler reads pages from.
whole_pdfs() {
  local pdf n=0 pages
  while IFS= read -r -d '' pdf; do
    pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
    [ "${pages:-0}" -ge 1 ] && n=$((n + 1))
  done < <(find "$1" -type f -name '*.pdf' -print0)
  echo $n
}
# leftovers FOLDER: temporary files of outputs and records under FOLDER.
leftovers() { find "$1" -type f -name '.*.??????' ! -name '.slipforge-run.json'; }
# exit_of JOBID: the job's exit status.
exit_of() { slurm_field "$1" ExitCode; }

echo "== 1. more shards than MaxArraySize"
work=$SLURM_TMP/work
mkdir -p "$work/jobs"
cp "$root/examples/personal-confirmation.job" "$work/jobs/one.job"
echo "$work/jobs/one.job" >"$work/one-list"
set +e
refusal=$("$submit" -n 5 -c 1 "$work/one-list" "$work/refused" "$work/refused-reports" 2>&1)
refused=$?
set -e
[ "$refused" -eq 2 ] || fail "submit.sh -n 5 ended with $refused on a cluster of MaxArraySize 4: $refusal"
grep -q "MaxArraySize is 4" <<<"$refusal" && grep -q "slurm.conf" <<<"$refusal" && grep -q -- "-n 4" <<<"$refusal" ||
  fail "the refusal does not explain MaxArraySize and what to do: $refusal"
[ -z "$(squeue -h -o %i)" ] || fail "a refused submission queued jobs: $(squeue)"
"$submit" -n 4 -t 4 "$work/one-list" "$work/refused" "$work/refused-reports" 2>/dev/null &&
  fail "submit.sh took task 4 of a run of 4 shards"

echo "== 2. the whole run, shard 1 cancelled part-way"
count=200 failing=10
# Shard 1 holds statements of many transactions, slow enough to be
# cancelled part-way; the other shards hold confirmations.
python3 "$root/bench/tools/make-statement-job.py" 4000 "$work/statement.job"
for ((i = 0; i < count; ++i)); do
  name=$(printf 'job-%03d' "$i")
  if ((i == failing)); then printf '7\r\n' >"$work/jobs/$name.job"
  elif ((i % 4 == 1)); then cp "$work/statement.job" "$work/jobs/$name.job"
  else cp "$root/examples/personal-confirmation.job" "$work/jobs/$name.job"; fi
  echo "$work/jobs/$name.job"
done >"$work/list"
out=$work/out reports=$work/reports

# output POSITION: the output file of the job at that position.
output() { printf '%s/job-%03d.pdf' "$out" "$1"; }
shard1_done() {
  local i n=0
  for ((i = 1; i < count; i += 4)); do [ -e "$(output $i)" ] && n=$((n + 1)); done
  echo $n
}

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
# Each task read its own shard list, not the whole list.
for ((i = 0; i < 4; ++i)); do
  jobs=$(($(wc -l <"$reports/shard-lists/shard-$i.list") - 1))
  [ "$jobs" -eq 50 ] || fail "shard list $i holds $jobs jobs, not 50"
done
grep -q "is in no report" "$reports/merge.log" || fail "the merge did not name the missing jobs: $(cat "$reports/merge.log")"
# Shard 2 holds the failed job, shard 1 the missing ones.
grep -qx "shards to run again: 1,2" "$reports/merge.log" ||
  fail "the merge did not name shards 1 and 2 to run again: $(cat "$reports/merge.log")"
[ "$(exit_of "$merge")" = "1:0" ] || fail "the merge of an incomplete run ended with $(exit_of "$merge")"

# Every output there now with its skip-done record, with its inode and change
# time: none may be written again. An output whose record a cancelled task did
# not get to write vouches for nothing and is rendered again, by design.
(cd "$out" && for pdf in *.pdf; do [ -e ".slipforge-done/$pdf.json" ] && stat -c '%n %i %Z %Y %s' -- "$pdf"; done | sort) \
  >"$work/before"
[ -s "$work/before" ] || fail "no output of the first run has its record"

echo "== shard 1 again, on its own"
read -r _ array _ merge < <("$submit" -n 4 -c 2 -t 1 "$work/list" "$out" "$reports" "${options[@]}")
slurm_wait "$array" 300
slurm_wait "$merge" 120
[ "$(slurm_field "$array" JobState)" = COMPLETED ] ||
  fail "shard 1 ended $(slurm_field "$array" JobState): $(cat "$reports/shard-1.log")"

echo "== outputs: one whole PDF per good job, none for the failed one"
outputs=$(find "$out" -maxdepth 1 -type f -name '*.pdf' | wc -l)
[ "$outputs" -eq $((count - 1)) ] || fail "$outputs PDF files, expected $((count - 1))"
[ "$(whole_pdfs "$out")" -eq $((count - 1)) ] || fail "some PDF in $out is not whole"
[ ! -e "$(output $failing)" ] || fail "the failed job left an output"
changed=$( (cd "$out" && stat -c '%n %i %Z %Y %s' -- *.pdf | sort) | comm -13 - "$work/before")
[ -z "$changed" ] || fail "outputs there before the second run were written again: $changed"
[ -z "$(leftovers "$out")" ] || fail "temporary files left: $(leftovers "$out")"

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
# Shard 1's report holds both its runs; its second run, the latest record of
# each job, skipped exactly what the first had made.
latest = {}
for line in open(os.path.join(reports, "shard-1.jsonl")):
    try:
        record = json.loads(line)
    except ValueError:
        continue  # what the cancelled run was writing when it stopped
    assert record["shard"] == "1/4", record
    latest[record["position"]] = record
assert sorted(latest) == list(range(1, len(listed), 4)), sorted(latest)
for r in latest.values():
    name = os.path.basename(r["outputs"][0]["path"])
    assert (r["status"] == "skipped") == (name in before), r
    assert r["status"] == "skipped" or (r["pages"] >= 1 and r["seconds"] > 0), r
PY
grep -q "^200 jobs: 199 done (.*), 1 failed" "$reports/merge.log" || fail "merge totals: $(cat "$reports/merge.log")"
grep -qx "shards to run again: 2" "$reports/merge.log" || fail "the merge did not name shard 2: $(cat "$reports/merge.log")"
[ "$(exit_of "$merge")" = "1:0" ] || fail "the merge ended with $(exit_of "$merge"), expected 1 for the failed job"
grep "jobs:" "$reports/merge.log"

echo "== 3. a throttled run: a rendering process killed, the shard started twice at once"
w=$SLURM_TMP/throttled
mkdir -p "$w/jobs"
# Statements slow enough that a rendering process is nearly always in a job,
# and a shard still runs after the checks below (a 6,000-transaction
# statement takes a few tenths of a second).
python3 "$root/bench/tools/make-statement-job.py" 6000 "$w/statement.job"
for ((i = 0; i < 24; ++i)); do
  cp "$w/statement.job" "$w/jobs/s-$i.job"
  echo "$w/jobs/s-$i.job"
done >"$w/list"
read -r _ array _ merge < <("$submit" -n 2 -c 2 -p 1 "$w/list" "$w/out" "$w/reports" "${options[@]}")
[ "$(slurm_field "$array" ArrayTaskThrottle | sort -u | paste -sd,)" = 1 ] ||
  fail "-p 1 is not the array's throttle: $(slurm_field "$array" ArrayTaskThrottle)"
# The task that runs, once it has made two outputs; never two at once.
deadline=$((SECONDS + 240)) task=
until [ -n "$task" ] && (($(find "$w/out" -maxdepth 1 -name '*.pdf' | wc -l) >= 2)); do
  running=$(squeue -h -j "$array" -t R -o %K)
  (($(wc -w <<<"$running") <= 1)) || fail "-p 1 let tasks $running run at once"
  task=$running
  ((SECONDS < deadline)) || fail "the throttled run made no output within 240 s"
  sleep 0.1
done

echo "shard $task again while it runs: refused"
set +e
second=$(SLURM_ARRAY_TASK_ID=$task SLURM_CPUS_PER_TASK=1 timeout 120 \
  bash "$root/deploy/slurm/render-shard.sbatch" "$w/reports/shard-lists" "$w/out" "$w/reports" 2 "${options[@]}" 2>&1)
second_status=$?
set -e
[ "$second_status" -eq 2 ] || fail "a second run of shard $task ended with $second_status: $second"
grep -q "is being written by another run of this shard" <<<"$second" ||
  fail "the second run of shard $task does not say why it refused: $second"

echo "a rendering process of shard $task killed"
# The shard's slipforge-render and its workers, forked from it, share its
# command line; a worker is the one whose parent is among them.
processes=$(pgrep -d ' ' -f -- "--report $w/reports/shard-$task.jsonl" || true)
[ -n "$processes" ] || fail "shard $task ended before a rendering process of it could be killed"
worker=$(ps -o pid=,ppid= -p "${processes// /,}" | awk -v set=" $processes " 'index(set, " " $2 " ") { print $1; exit }')
[ -n "$worker" ] || fail "no rendering process of shard $task among: $processes"
kill -9 "$worker"
set +e
timeout 60 "$status" "$w/reports" 2 "$w/list" >"$w/status-running" 2>&1
running_status=$?
set -e
[ "$running_status" -eq 1 ] && grep -q "%" "$w/status-running" ||
  fail "status.sh of a run still rendering ended with $running_status: $(cat "$w/status-running")"

slurm_wait "$array" 300
slurm_wait "$merge" 120
[ "$(slurm_field "$array" ExitCode | sort -u | paste -sd,)" = "0:0" ] ||
  fail "the shards ended with $(slurm_field "$array" ExitCode): $(cat "$w/reports"/shard-*.log)"
[ "$(exit_of "$merge")" = "0:0" ] || fail "the merge ended with $(exit_of "$merge"): $(cat "$w/reports/merge.log")"
[ "$(whole_pdfs "$w/out")" -eq 24 ] || fail "$(whole_pdfs "$w/out") whole PDFs of 24"
[ -z "$(leftovers "$w/out")" ] || fail "the killed process's temporary files stayed: $(leftovers "$w/out")"
timeout 60 "$status" "$w/reports" 2 "$w/list" >"$w/status-done" 2>&1 ||
  fail "status.sh of a complete run: $(cat "$w/status-done")"
python3 - "$w/reports" <<'PY' || fail "a shard report of the throttled run cannot be read"
import glob, json
for report in glob.glob(f"{__import__('sys').argv[1]}/shard-*.jsonl"):
    for number, line in enumerate(open(report), 1):
        assert line.endswith("\n"), (report, number)
        json.loads(line)
PY

echo "== 4. a broken job given up; two jobs of one name in two folders"
m=$SLURM_TMP/attempts
mkdir -p "$m/jobs/a" "$m/jobs/b" "$m/jobs/c" "$m/jobs/bad"
cp "$root/examples/personal-confirmation.job" "$m/jobs/a/x.job"
cp "$root/examples/institutional-confirmation.job" "$m/jobs/b/x.job"
for ((i = 0; i < 9; ++i)); do cp "$root/examples/personal-confirmation.job" "$m/jobs/c/c-$i.job"; done
printf '7\r\n' >"$m/jobs/bad/broken.job"
{ echo "$m/jobs/a/x.job"; echo "$m/jobs/b/x.job"; ls "$m"/jobs/c/*.job; echo "$m/jobs/bad/broken.job"; } >"$m/list"
broken=11
attempts_options=("${options[@]}" --root "$m/jobs" --max-attempts 2)
tasks=
# Each submission runs what the last merge named, until the run is complete:
# the broken job fails twice and is given up, on the second or third.
for ((submission = 1; submission <= 3; ++submission)); do
  read -r _ array _ merge < <("$submit" -n 2 -c 1 ${tasks:+-t "$tasks"} "$m/list" "$m/out" "$m/reports" \
    "${attempts_options[@]}")
  slurm_wait "$array" 300
  slurm_wait "$merge" 120
  [ "$(exit_of "$merge")" = "1:0" ] || break
  tasks=$(sed -n 's/^shards to run again: //p' "$m/reports/merge.log")
  [ -n "$tasks" ] || fail "an incomplete merge names no shard to run again: $(cat "$m/reports/merge.log")"
done
((submission >= 2)) || fail "a job that fails was given up after one submission"
[ "$(exit_of "$merge")" = "3:0" ] ||
  fail "the merge ended with $(exit_of "$merge"), not 3 (complete with given-up jobs): $(cat "$m/reports/merge.log")"
for folder in a b; do
  pages=$(pdfinfo "$m/out/$folder/x.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "${pages:-0}" -ge 1 ] || fail "$m/jobs/$folder/x.job was not rendered to $m/out/$folder/x.pdf"
done
! cmp -s "$m/out/a/x.pdf" "$m/out/b/x.pdf" || fail "a/x.pdf and b/x.pdf are the same file"
pdfs=$(whole_pdfs "$m/out")
[ "$pdfs" -eq 11 ] || fail "$pdfs whole PDFs, expected 11: $(find "$m/out" -name '*.pdf')"
grep -Eq "^12 jobs: $pdfs done.* 1 given.up" "$m/reports/merge.log" ||
  fail "the merge's totals do not match the $pdfs PDFs and 1 broken job: $(cat "$m/reports/merge.log")"
python3 - "$m/reports" "$broken" "$pdfs" <<'PY' || fail "the reports do not show the job given up after 2 attempts"
import json, os, sys
reports, broken, pdfs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
merged = {r["position"]: r for r in map(json.loads, open(os.path.join(reports, "merged.jsonl")))}
assert merged[broken]["status"] == "given-up" and merged[broken]["attempts"] == 2, merged[broken]
assert sum(r["status"] in ("done", "skipped") for r in merged.values()) == pdfs, merged
shard = [json.loads(line) for line in open(os.path.join(reports, f"shard-{broken % 2}.jsonl"))]
tries = [r for r in shard if r["position"] == broken]
# Rendered twice: failed once, then failed again or given up at its second failure.
assert tries[0]["status"] == "failed" and tries[0]["attempts"] == 1, tries
assert tries[-1]["status"] == "given-up" and tries[-1]["attempts"] == 2, tries
assert all(r["attempts"] <= 2 for r in tries), tries
PY
echo "== 5. a resubmission of a re-sorted list: refused before anything is submitted"
sort -r "$m/list" >"$m/list-resorted"
jobs_before=$(squeue -h | wc -l)
set +e
resorted=$("$submit" -n 2 -c 1 "$m/list-resorted" "$m/out" "$m/reports" "${attempts_options[@]}" 2>&1)
resorted_status=$?
set -e
[ "$resorted_status" -eq 2 ] || fail "submit.sh of a re-sorted list ended with $resorted_status: $resorted"
grep -q "differs in the job list" <<<"$resorted" || fail "submit.sh did not say why it refused the list: $resorted"
grep -q "nothing was submitted" <<<"$resorted" || fail "submit.sh did not say that nothing was submitted: $resorted"
[ "$(squeue -h | wc -l)" -eq "$jobs_before" ] || fail "submit.sh submitted jobs for a list it refused: $(squeue -h)"
echo "a rerun with other options"
set +e
rerun=$(SLURM_ARRAY_TASK_ID=0 SLURM_CPUS_PER_TASK=1 timeout 120 bash "$root/deploy/slurm/render-shard.sbatch" \
  "$m/reports/shard-lists" "$m/out" "$m/reports" 2 "${attempts_options[@]}" --hash-folders 2>&1)
rerun_status=$?
set -e
[ "$rerun_status" -eq 2 ] || fail "a rerun with --hash-folders added ended with $rerun_status: $rerun"
echo "PASS"

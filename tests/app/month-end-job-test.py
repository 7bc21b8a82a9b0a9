#!/usr/bin/env python3
"""The Kubernetes Job of a month-end run (deploy/kubernetes/month-end-job.yaml):
an Indexed Job whose pods of one index never run side by side, whose retries
count per shard, whose pod failure policy fails a shard at once on a command
line that cannot run (2) and retries it on failed jobs (1), with the shard
count in one place; and whose container script reports a shard complete with
given-up jobs (3) as done, passes every other status on, and passes the
kubelet's SIGTERM on to slipforge-render.

usage: month-end-job-test.py JOB.yaml
"""
import os
import shlex
import signal
import subprocess
import sys
import tempfile
import time

import yaml

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


job = yaml.safe_load(open(sys.argv[1]))
spec = job["spec"]
pod = spec["template"]["spec"]
container = pod["containers"][0]
env = {e["name"]: e["value"] for e in container.get("env", [])}

check(job["apiVersion"] == "batch/v1" and job["kind"] == "Job", "a batch/v1 Job")
check(spec.get("completionMode") == "Indexed", "completionMode: Indexed")
check(spec.get("podReplacementPolicy") == "Failed", "podReplacementPolicy: Failed")
check(pod.get("restartPolicy") == "Never", "restartPolicy: Never, which backoffLimitPerIndex needs")
check("backoffLimit" not in spec, "no backoffLimit for the whole Job beside backoffLimitPerIndex")
check(env.get("SHARDS", "").isdigit() and int(env["SHARDS"]) == spec.get("completions"),
      f"SHARDS {env.get('SHARDS')!r} is the Job's completions {spec.get('completions')!r}")
check(0 < spec.get("parallelism", 0) <= spec.get("completions", 0), "0 < parallelism <= completions")
check(env.get("MAX_ATTEMPTS", "").isdigit() and spec.get("backoffLimitPerIndex", -1) >= int(env["MAX_ATTEMPTS"]),
      "backoffLimitPerIndex lets a shard run until a broken job is given up")

# The first rule matching a failed pod decides; a pod no rule matches is counted.
rules = spec.get("podFailurePolicy", {}).get("rules", [])


def action_for_exit(code):
    for rule in rules:
        codes = rule.get("onExitCodes")
        if not codes or codes.get("containerName", container["name"]) != container["name"]:
            continue
        if (code in codes["values"]) == (codes["operator"] == "In"):
            return rule["action"]
    return "Count"


for code, action in [(1, "Count"), (2, "FailIndex"), (137, "Count")]:
    check(action_for_exit(code) == action, f"a pod ending with {code}: {action}, not {action_for_exit(code)}")
check(all(r["action"] != "FailJob" for r in rules), "no exit status fails the whole Job")
check(any(r["action"] == "Ignore" and {"type": "DisruptionTarget"} in r.get("onPodConditions", []) for r in rules),
      "evicted and preempted pods are not counted")
check(all(3 not in r.get("onExitCodes", {}).get("values", []) for r in rules),
      "exit 3 never reaches the pod failure policy")

# The container's script, run with a slipforge-render that ends as told.
check(container["command"] == ["sh", "-c"] and len(container["args"]) == 1, "the container runs one sh script")
script = container["args"][0]
with tempfile.TemporaryDirectory() as folder:
    fake = os.path.join(folder, "slipforge-render")
    with open(fake, "w") as out:
        out.write(f"""#!/bin/sh
printf '%s\\n' "$@" >{shlex.quote(folder)}/arguments
trap 'exit 143' TERM
touch {shlex.quote(folder)}/started
case $FAKE_STATUS in
wait) while :; do sleep 0.05; done ;;
*) exit "$FAKE_STATUS" ;;
esac
""")
    os.chmod(fake, 0o755)
    environment = dict(os.environ, PATH=folder + ":" + os.environ["PATH"], JOB_COMPLETION_INDEX="5", **env)

    def run(status):
        environment["FAKE_STATUS"] = status
        return subprocess.Popen(["sh", "-c", script], env=environment)

    for status, expected in [("0", 0), ("1", 1), ("2", 2), ("3", 0)]:
        try:
            ended = run(status).wait(timeout=30)
        except subprocess.TimeoutExpired:
            ended = "still running after 30 s"
        check(ended == expected, f"slipforge-render ending with {status}: the container ends with {ended}, not {expected}")
    arguments = open(os.path.join(folder, "arguments")).read().split("\n")
    check(f"5/{env['SHARDS']}" in arguments, f"pod 5 renders shard 5/{env['SHARDS']}: {arguments}")
    check(arguments[arguments.index("--max-attempts") + 1] == env["MAX_ATTEMPTS"] if "--max-attempts" in arguments
          else False, "--max-attempts MAX_ATTEMPTS")
    check("/data/reports/shard-5.jsonl" in arguments, "the shard's own report")

    started = os.path.join(folder, "started")
    os.unlink(started)
    shell = run("wait")
    deadline = time.monotonic() + 30
    while not os.path.exists(started) and time.monotonic() < deadline:
        time.sleep(0.05)
    shell.send_signal(signal.SIGTERM)
    try:
        ended = shell.wait(timeout=30)
    except subprocess.TimeoutExpired:
        shell.kill()
        ended = "still running 30 s after SIGTERM"
    check(ended == 143, f"SIGTERM reaches slipforge-render, whose status the container ends with: {ended}")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
print("PASS" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)

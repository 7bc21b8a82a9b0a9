# A private single-node Slurm cluster for the batch tests, sourced by them.
#
# slurm_start starts munged, slurmctld and slurmd in a fresh temporary folder:
# their own munge key and socket, slurm.conf, state and spool folders, log
# files and free ports, and points the Slurm clients (sbatch, squeue, scancel,
# scontrol) at that slurm.conf through SLURM_CONF. The machine's /etc/slurm
# and /etc/munge are never read or written. The node offers SLURM_TEST_CPUS
# CPUs (default 4) whatever the machine has, so that shards run side by side,
# and takes array task ids below SLURM_TEST_MAX_ARRAY_SIZE (Slurm's
# MaxArraySize, default 1001 as Slurm's own). Batch jobs are scheduled as
# they come (batch_sched_delay=0, SLURM_TEST_BATCH_SCHED_DELAY): Slurm's
# default holds them up to 3 s, which the tests only wait out and which would
# otherwise be most of what the benchmark's array costs beyond rendering.
# Every daemon is stopped by its PID, and the folder removed, on exit.
# A daemon that cannot start at all ends the test with status 77 (skipped).
#
# slurm_wait JOBID SECONDS   waits until the job (every task of an array) has
#                            left the queue; fails after SECONDS
# slurm_field JOBID FIELD    a field of scontrol show job (JobState, ExitCode),
#                            one line per task

SLURM_TMP=
SLURM_PIDS=()

slurm_stop() {
  local pid
  for pid in "${SLURM_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SLURM_PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  SLURM_PIDS=()
  [ -z "$SLURM_TMP" ] || rm -rf "$SLURM_TMP"
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# skip_start DAEMON: ends the test as skipped, with the daemon's log.
skip_start() {
  echo "SKIP: $1 cannot start here; its log:" >&2
  tail -20 "$SLURM_TMP/log/$1.log" >&2 2>/dev/null || true
  exit 77
}

free_ports() {
  python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))'
}

slurm_start() {
  local missing
  [[ ${SLURM_TEST_BATCH_SCHED_DELAY:-0} =~ ^[0-9]{1,4}$ ]] ||
    fail "SLURM_TEST_BATCH_SCHED_DELAY must be a whole number of seconds, not \"$SLURM_TEST_BATCH_SCHED_DELAY\""
  for missing in munged slurmctld slurmd sbatch squeue scancel scontrol; do
    command -v "$missing" >/dev/null || { echo "SKIP: $missing is not installed (bash scripts/setup.sh test)"; exit 77; }
  done
  SLURM_TMP=$(mktemp -d /tmp/slipforge-slurm.XXXXXX)
  trap slurm_stop EXIT
  chmod 711 "$SLURM_TMP"   # munged wants its socket's folders searchable by all
  mkdir -p "$SLURM_TMP"/{munge,state,spool,log}
  chmod 700 "$SLURM_TMP/munge"
  local socket=$SLURM_TMP/munge.socket
  head -c 1024 /dev/urandom >"$SLURM_TMP/munge/munge.key"
  chmod 600 "$SLURM_TMP/munge/munge.key"
  munged --force --socket="$socket" --key-file="$SLURM_TMP/munge/munge.key" \
    --log-file="$SLURM_TMP/log/munged.log" --pid-file="$SLURM_TMP/munge/munged.pid" \
    --seed-file="$SLURM_TMP/munge/munged.seed" || skip_start munged
  for _ in $(seq 50); do [ -s "$SLURM_TMP/munge/munged.pid" ] && break; sleep 0.1; done
  [ -s "$SLURM_TMP/munge/munged.pid" ] || skip_start munged
  SLURM_PIDS+=("$(cat "$SLURM_TMP/munge/munged.pid")")

  local node ports
  node=$(hostname -s)
  read -r -a ports <<<"$(free_ports)"
  cat >"$SLURM_TMP/slurm.conf" <<CONF
ClusterName=slipforgetest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$SLURM_TMP/state
SlurmdSpoolDir=$SLURM_TMP/spool
SlurmctldPidFile=$SLURM_TMP/slurmctld.pid
SlurmdPidFile=$SLURM_TMP/slurmd.pid
SlurmctldLogFile=$SLURM_TMP/log/slurmctld.log
SlurmdLogFile=$SLURM_TMP/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
MinJobAge=3600
MaxArraySize=${SLURM_TEST_MAX_ARRAY_SIZE:-1001}
SchedulerParameters=batch_sched_delay=${SLURM_TEST_BATCH_SCHED_DELAY:-0}
SlurmdParameters=config_overrides
NodeName=$node NodeAddr=127.0.0.1 CPUs=${SLURM_TEST_CPUS:-4} State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$SLURM_TMP/slurm.conf
  slurmctld -D -f "$SLURM_CONF" >>"$SLURM_TMP/log/slurmctld.log" 2>&1 &
  SLURM_PIDS+=("$!")
  slurmd -D -f "$SLURM_CONF" -N "$node" >>"$SLURM_TMP/log/slurmd.log" 2>&1 &
  SLURM_PIDS+=("$!")
  local state=
  for _ in $(seq 300); do
    kill -0 "${SLURM_PIDS[1]}" 2>/dev/null || skip_start slurmctld
    kill -0 "${SLURM_PIDS[2]}" 2>/dev/null || skip_start slurmd
    state=$(sinfo -h -N -o %T 2>/dev/null || true)
    [ "$state" = idle ] && return 0
    sleep 0.1
  done
  echo "the node did not come up within 30 s (state \"$state\")" >&2
  tail -20 "$SLURM_TMP/log/slurmctld.log" "$SLURM_TMP/log/slurmd.log" >&2
  fail "no idle Slurm node"
}

slurm_wait() {
  local job=$1 deadline=$((SECONDS + $2)) queued
  # A query that fails (the controller busy) counts as still queued.
  while queued=$(squeue -h -j "$job" -o %i 2>&1) || queued=unknown; [ -n "$queued" ]; do
    ((SECONDS < deadline)) || { scancel "$job" 2>/dev/null || true; fail "job $job still queued or running after $2 s"; }
    sleep 0.1
  done
}

slurm_field() {
  scontrol -o show job "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

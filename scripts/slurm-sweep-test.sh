#!/usr/bin/env bash
# Runs a two-point sweep locally and as a job array on a single-node Slurm that it starts here, and
# checks that both give the same merged report; then asks for Slurm once it is stopped and expects
# one line saying so. The cluster (munged with its own key, slurmctld and slurmd with their own
# configuration) lives in a temporary folder and is stopped at the end. A Slurm that cannot be
# started fails the test: it is never skipped.
# Usage: slurm-sweep-test.sh QUILLMARSH ASSET_ROOT
set -euo pipefail
game=$1
assets=$2

fail() {
  echo "slurm-sweep-test: $*" >&2
  exit 1
}

for program in munged slurmctld slurmd sbatch scontrol sinfo; do
  command -v "$program" >/dev/null || fail "$program is missing: install slurm-wlm and munge (scripts/setup.sh)"
done

folder=$(mktemp -d /tmp/quillmarsh-slurm-XXXXXX)
# munged wants its socket's folders searchable by everyone, and nothing else of it open to them.
chmod 711 "$folder"
mkdir -m 700 "$folder/munge" "$folder/state" "$folder/spool" "$folder/log"
export SLURM_CONF=$folder/slurm.conf

show_logs() {
  for log in "$folder"/log/*.log; do
    echo "--- $log" >&2
    tail -n 20 "$log" >&2 || true
  done
}
finish() {
  status=$?
  stop
  if [ "$status" -ne 0 ]; then
    show_logs
  fi
  rm -rf "$folder"
  exit "$status"
}
trap finish EXIT

# Waits up to $1 seconds for a command to succeed.
wait_for() {
  local seconds=$1
  shift
  for ((i = 0; i < seconds * 5; i++)); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Stops the daemons and waits until they have gone (they write their state as they leave).
stop() {
  local pid
  for pid_file in "$folder/slurmd.pid" "$folder/slurmctld.pid" "$folder/munge/munged.pid"; do
    if [ -s "$pid_file" ]; then
      pid=$(cat "$pid_file")
      kill "$pid" 2>/dev/null || true
      wait_for 30 bash -c "! kill -0 $pid" || echo "slurm-sweep-test: process $pid did not stop" >&2
      : >"$pid_file"
    fi
  done
}

free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

dd if=/dev/urandom of="$folder/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$folder/munge/munge.key"
munged --force --key-file="$folder/munge/munge.key" --socket="$folder/munge/munge.socket" \
  --pid-file="$folder/munge/munged.pid" --log-file="$folder/log/munged.log" \
  --seed-file="$folder/munge/munged.seed" || fail "munged did not start"

host=$(hostname -s)
user=$(id -un)
cat >"$SLURM_CONF" <<CONF
ClusterName=quillmarsh
SlurmctldHost=$host
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$folder/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$folder/state
SlurmdSpoolDir=$folder/spool
SlurmctldPidFile=$folder/slurmctld.pid
SlurmdPidFile=$folder/slurmd.pid
SlurmctldLogFile=$folder/log/slurmctld.log
SlurmdLogFile=$folder/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MessageTimeout=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=quillmarsh Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF

slurmctld -c -i || fail "slurmctld did not start"
slurmd || fail "slurmd did not start"
wait_for 60 bash -c 'scontrol ping | grep -q "is UP"' || fail "slurmctld does not answer"
wait_for 60 bash -c '[ "$(sinfo -h -o %T)" = idle ]' || fail "the node did not come up: $(sinfo -h -o %T)"

cat >"$folder/grid.txt" <<'GRID'
# Two points of the arrival period, a few game minutes each.
parameter petdata.csv get_timer
values 6 10
policies engaged
seeds 1
hours 0.05
GRID

"$game" simulate sweep "$folder/grid.txt" --assets "$assets" --out "$folder/local" --jobs 2 >/dev/null ||
  fail "the local sweep failed"
"$game" simulate sweep "$folder/grid.txt" --assets "$assets" --out "$folder/slurm" --slurm --wait \
  >"$folder/slurm-sweep.txt" || fail "the Slurm sweep failed: $(cat "$folder/slurm-sweep.txt")"
grep -q "submitted the job array" "$folder/slurm-sweep.txt" || fail "no job array was submitted"
[ -s "$folder/local/report.json" ] || fail "the local sweep wrote no report"
cmp "$folder/local/report.json" "$folder/slurm/report.json" ||
  fail "the Slurm sweep's report differs from the local one"
# Both points ran, and they differ: the swept value reached the game.
points=$(/usr/bin/python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["points"]))' \
  "$folder/local/report.json")
[ "$points" -eq 2 ] || fail "the report holds $points points, not 2"
cmp -s "$folder/local/job-0000.csv" "$folder/local/job-0001.csv" && fail "both points played the same game"

# Asked for once it has stopped, Slurm is one line naming what is wrong.
stop
wait_for 30 bash -c '! scontrol ping | grep -q "is UP"' || fail "slurmctld did not stop"
if "$game" simulate sweep "$folder/grid.txt" --assets "$assets" --out "$folder/down" --slurm \
  >"$folder/down.txt" 2>&1; then
  fail "a sweep on a stopped Slurm succeeded"
fi
[ "$(wc -l <"$folder/down.txt")" -eq 1 ] && grep -q "Slurm is not running" "$folder/down.txt" ||
  fail "a stopped Slurm was reported as: $(cat "$folder/down.txt")"
[ ! -e "$folder/down" ] || fail "a sweep on a stopped Slurm made its folder"
echo "slurm-sweep-test: the Slurm sweep's report equals the local one"

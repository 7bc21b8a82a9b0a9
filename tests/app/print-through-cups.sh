#!/usr/bin/env bash
# slipforge printing through a real CUPS scheduler of its own:
#   print-through-cups.sh SLIPFORGE SLIPFORGE-RENDER CANCEL-DRIVER NOTICE-DRIVER PRINTER-LIST
# One table of cases. Each sets the scheduler up, runs one print job and
# checks the exit status, the message, whether the job file was kept, and what
# the scheduler holds. Success means the scheduler holds the whole job; every
# other outcome keeps the job file and exits non-zero.
set -euo pipefail

command -v cupsd >/dev/null || { echo "cupsd is not installed; skipping"; exit 77; }
slipforge=$1
render=$2
cancel_driver=$3
notice_driver=$4
printer_list=$5
here=$(cd "$(dirname "$0")" && pwd)
make_statement=$here/../../bench/tools/make-statement-job.py
source "$here/cups-fixture.sh"
cups_start

work=$CUPS_TMP/work
mkdir -p "$work" "$CUPS_TMP/xdg" "$CUPS_TMP/tmp"
chmod 700 "$CUPS_TMP/xdg"
export XDG_RUNTIME_DIR=$CUPS_TMP/xdg TMPDIR=$CUPS_TMP/tmp
delimiters=/delimiter:,,,,,
quotes=/quotechar:@@@@@
job=$work/a1b2.job

# Runs a program as a host on a machine without a display does, within $BOUND s.
BOUND=120
run() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout "$BOUND" "$@" "$delimiters" "$quotes" \
    >"$work/out" 2>"$work/err" || status=$?
  echo "$status"
}

# The state of every job of a queue, as the scheduler reports them (lpstat -l).
jobs_on() { lpstat -W all -o "$1" 2>/dev/null | wc -l; }
job_ids() { lpstat -W all -o "$1" 2>/dev/null | sed -n "s/^$1-\([0-9]*\) .*/\1/p"; }
job_state() { lpstat -W all -l -o "$1" 2>/dev/null; }
# What the scheduler logged about job $1.
job_log() { grep -a "\[Job $1\]" "$CUPS_TMP/log/error_log" || true; }

expect_status() { [ "$1" -eq "$2" ] || fail "exit status $1, expected $2; stderr: $(cat "$work/err")"; }
expect_message() { grep -qF -- "$1" "$work/err" || fail "stderr lacks \"$1\": $(cat "$work/err")"; }
# The clerk's sentence and the administrator's detail each end once.
expect_clean_sentences() { ! grep -qE '\.\.|。。' "$work/err" || fail "a doubled full stop: $(cat "$work/err")"; }
expect_kept() { [ -f "$job" ] || fail "the job file was deleted"; }
expect_deleted() { [ ! -e "$job" ] || fail "the job file was not deleted"; }
expect_no_jobs() { [ "$(jobs_on "$1")" -eq 0 ] || fail "the scheduler holds jobs on $1: $(lpstat -W all -o "$1")"; }
expect_tmp_empty() { [ -z "$(ls -A "$TMPDIR")" ] || fail "files left in TMPDIR: $(ls -A "$TMPDIR")"; }

confirmation() { confirmation_lines 0 2 | lines_to_job "$job"; }
statement() { python3 "$make_statement" "$1" "$job"; }

# Removes every queue and default, so that each case sets up its own.
reset_scheduler() {
  for queue in $(lpstat -e 2>/dev/null); do lpadmin -x "$queue" 2>/dev/null || true; done
  rm -f "$HOME/.cups/lpoptions"
  rm -f "$job" "$work"/err "$work"/out
  rm -rf "${TMPDIR:?}"/* "$CUPS_TMP"/kept/*
}

# The default queue, accepting jobs and keeping each as it arrives.
one_queue() {
  cups_add_keep_queue "$1"
  lpadmin -d "$1"
}

# Waits until a job of queue $1 exists on the scheduler (at most 60 s).
wait_for_job() {
  for _ in $(seq 1200); do
    [ "$(jobs_on "$1")" -gt 0 ] && return 0
    sleep 0.05
  done
  fail "no job appeared on $1"
}

# Starts slipforge on the job without waiting for it (its PID in $pid) and
# returns once QUEUE holds the job it is sending.
print_in_background() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$slipforge" "$job" "$delimiters" "$quotes" \
    >"$work/out" 2>"$work/err" &
  pid=$!
  wait_for_job "$1"
}

echo "== accepting queue: the scheduler holds the job, named after the document and the job file"
reset_scheduler; one_queue paper; confirmation
expect_status "$(run "$slipforge" "$job")" 0
expect_deleted
cups_wait_idle 60
[ "$(cups_completed paper)" -eq 1 ] || fail "no completed job: $(lpstat -W all -o)"
# The page log names each job and its paper.
grep -qF " 个人基金账户信息确认书 — a1b2.job iso_a4_210x297mm " "$CUPS_TMP/log/page_log" ||
  fail "the job is not named after the document and job file, on A4: $(cat "$CUPS_TMP/log/page_log")"
expect_tmp_empty

for refusal in "rejecting|cupsreject paper|not accepting jobs|The printer \"paper\" does not take jobs now" \
               "denied user|lpadmin -p paper -u deny:$(id -un)|not allowed|You may not print on the printer \"paper\"" \
               "disabled and rejecting|cupsdisable paper; cupsreject paper|not accepting jobs|The printer \"paper\" does not take jobs now" \
               "quota|lpadmin -p paper -o job-quota-period=3600 -o job-k-limit=1; lp -d paper $here/cups-fixture.sh|Quota limit reached|The printer \"paper\" does not take jobs now"; do
  IFS='|' read -r name setup reason clerk <<<"$refusal"
  echo "== $name: the queue refuses the job"
  reset_scheduler; one_queue paper; confirmation
  eval "$setup" >/dev/null
  before=$(jobs_on paper)
  expect_status "$(run "$slipforge" "$job")" 1
  expect_message "$clerk"
  expect_clean_sentences
  grep -qiF "$reason" "$work/err" || fail "the scheduler's reason \"$reason\" is missing: $(cat "$work/err")"
  expect_kept
  [ "$(jobs_on paper)" -eq "$before" ] || fail "a job was created: $(lpstat -W all -o paper)"
done

# A display of the test's own, for the cases where the clerk sees a window;
# stopped by its PID when the cases are done.
XVFB_PID=
start_display() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$CUPS_TMP/display" 2>/dev/null &
  XVFB_PID=$!
  trap 'stop_display; cups_stop' EXIT
  for _ in $(seq 200); do
    [ -s "$CUPS_TMP/display" ] && return 0
    sleep 0.05
  done
  fail "Xvfb did not start"
}
stop_display() { kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=; }
# Runs the notice driver on the display, within $BOUND s. The session bus is
# one that does not exist: on X, Qt's accessibility asks the session bus for a
# screen reader, and with none named libdbus would start one of its own
# (dbus-launch), outside the test and its bound.
run_on_display() {
  local status=0
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=":$(cat "$CUPS_TMP/display")" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$CUPS_TMP/no-session-bus" timeout "$BOUND" \
    "$notice_driver" "$job" "$delimiters" "$quotes" >"$work/out" 2>"$work/err" || status=$?
  echo "$status"
}

echo "== paused printer with a reason: the queue keeps the job, the clerk is told why and what to do"
reason="缺纸 out of paper"
waiting="The document is waiting in the queue of the printer \"paper\", which says: $reason"
start_display
for how in "without display|run $slipforge" "on a display|run_on_display"; do
  echo "-- ${how%%|*}"
  reset_scheduler; one_queue paper; confirmation
  cupsdisable -r "$reason" paper
  QT_QPA_PLATFORM=offscreen timeout "$BOUND" "$printer_list" >"$work/list" 2>&1 || fail "$(cat "$work/list")"
  grep -qF "paper (default) | paused: $reason" "$work/list" || fail "Printer setup lacks the reason: $(cat "$work/list")"
  expect_status "$(${how#*|} "$job")" 0
  expect_message "$waiting"
  expect_message "cupsenable paper"
  expect_deleted
  [ "$(lpstat -o paper | wc -l)" -eq 1 ] || fail "the paused queue does not hold the job"
  if [ "${how#*|}" = run_on_display ]; then
    grep -qF "notice: $waiting" "$work/out" || fail "the window does not show the reason: $(cat "$work/out")"
  fi
  cupsenable paper
  cups_wait_idle 60
done
stop_display

echo "== no queue at all"
reset_scheduler; confirmation
expect_status "$(run "$slipforge" "$job")" 1
expect_message "No printer is installed. Call the administrator"
expect_message "has no print queue"
expect_kept

echo "== queues but no default"
reset_scheduler; cups_add_keep_queue paper; confirmation
expect_status "$(run "$slipforge" "$job")" 1
expect_message "No printer is chosen for printing. In the print preview, choose one with Printer setup"
expect_message "No default destination is set. Set one: lpoptions -d PRINTER"
expect_kept
expect_no_jobs paper

echo "== the user's lpoptions default wins over the scheduler's"
reset_scheduler; one_queue paper; cups_add_keep_queue mine; confirmation
mkdir -p "$HOME/.cups"; echo "Default mine" >"$HOME/.cups/lpoptions"
expect_status "$(run "$slipforge" "$job")" 0
cups_wait_idle 60
[ "$(cups_completed mine)" -eq 1 ] && [ "$(jobs_on paper)" -eq 0 ] || fail "the job did not go to the lpoptions default"

echo "== scheduler not running"
reset_scheduler; one_queue paper; confirmation
cups_kill
expect_status "$(run "$slipforge" "$job")" 1
expect_message "The print service is not running, so nothing can be printed"
expect_message "systemctl start cups"
expect_kept
cups_start

echo "== scheduler frozen: the run ends within its bound"
reset_scheduler; one_queue paper; confirmation
kill -STOP "$CUPSD_PID"
start=$SECONDS
status=$(BOUND=60 run "$slipforge" "$job")
elapsed=$((SECONDS - start))
kill -CONT "$CUPSD_PID"
expect_status "$status" 1
[ "$elapsed" -le 45 ] || fail "the run took $elapsed s against a frozen scheduler"
expect_message "The print service does not answer, so nothing can be printed"
expect_message "gave no answer within"
# The wait ran out: what libcups fell back on after it is not the cause.
! grep -qi "default" "$work/err" || fail "a frozen scheduler is named as another cause: $(cat "$work/err")"
expect_kept

echo "== cancel while a long statement is being sent"
reset_scheduler; one_queue paper; statement 10000
expect_status "$(run "$cancel_driver" 5 "$job")" 1
expect_message "Printing was cancelled."
grep -q "^cancelled at: Printing page [0-9]*" "$work/out" || fail "not cancelled while sending: $(cat "$work/out")"
expect_kept
id=$(job_ids paper | head -1)
[ -n "$id" ] || fail "no job was created"
cups_wait_idle 30
job_state paper | grep -q "canceled" || job_log "$id" | grep -qi "cancel" || fail "job $id is not cancelled: $(job_state paper)"
[ -z "$(cups_last_kept)" ] || fail "the cancelled job reached the printer"

echo "== SIGTERM while printing: the job is cancelled, nothing is left behind"
reset_scheduler; one_queue paper; statement 20000
print_in_background paper
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
expect_status "$status" 143
expect_kept
expect_tmp_empty
cups_wait_idle 30
[ -z "$(cups_last_kept)" ] || fail "the stopped job reached the printer"

echo "== a stop signal at any moment of a print: either cancelled and kept, or printed and done"
# The signal comes at 20 moments spread over a whole run: before the job is
# created, while pages and then the tail (the fonts) are sent, while the
# scheduler answers, and after, when the job file is deleted. Every outcome
# must be one of the two; the job file kept for a job that printed would make
# a host that resends it print it twice.
reset_scheduler; one_queue paper; statement 2000
cp "$job" "$work/statement.job"
started=$(date +%s%N)
expect_status "$(run "$slipforge" "$job")" 0
run_ms=$((($(date +%s%N) - started) / 1000000))
cups_wait_idle 60
whole=$(cups_last_kept)
last_page=$(pdf_pages "$whole")
pdf_page_as_read "$whole" "$last_page" >"$work/last-page"
# Each reader finds the page's rows of figures.
awk '/^== /{reader++; next} /[0-9]/{rows[reader]++} END{exit !(reader == 3 && rows[1] > 3 && rows[2] > 3 && rows[3] > 3)}' \
  "$work/last-page" || fail "the unsignalled print is not read whole: $(cat "$work/last-page")"
last_job_id() { job_ids paper | sort -n | tail -1; }
stopped=0 printed=0
for step in $(seq 20); do
  delay_ms=$((run_ms * step / 15))   # a run may take longer than the first; the last come after it
  moment="SIGTERM at $delay_ms ms of a $run_ms ms run"
  cp "$work/statement.job" "$job"
  before=$(last_job_id)
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$slipforge" "$job" "$delimiters" "$quotes" \
    >"$work/out" 2>"$work/err" &
  pid=$!
  sleep "$((delay_ms / 1000)).$(printf %03d $((delay_ms % 1000)))"
  kill -TERM "$pid" 2>/dev/null || true
  status=0; wait "$pid" || status=$?
  cups_wait_idle 30
  id=$(last_job_id)
  [ "$id" != "$before" ] || id=   # the run created no job
  case $status in
    143)
      stopped=$((stopped + 1))
      [ -f "$job" ] || fail "$moment: exit 143, but the job file was deleted"
      [ -z "$id" ] && continue
      [ ! -e "$CUPS_TMP/kept/job-$id.bin" ] || fail "$moment: the job file is kept, but job $id printed: $(job_log "$id")"
      job_log "$id" | grep -qiE "canceled by|abort" || fail "$moment: job $id is not cancelled: $(job_log "$id")"
      ;;
    0)
      printed=$((printed + 1))
      expect_deleted
      [ -n "$id" ] || fail "$moment: exit 0 without a job"
      job_log "$id" | grep -qF "Job completed." || fail "$moment: job $id did not complete: $(job_log "$id")"
      pdf_page_as_read "$CUPS_TMP/kept/job-$id.bin" "$last_page" | cmp -s - "$work/last-page" ||
        fail "$moment: job $id printed, but not whole"
      ;;
    *) fail "$moment: exit status $status; stderr: $(cat "$work/err")" ;;
  esac
done
echo "   $stopped stopped and kept, $printed printed and deleted"

echo "== TMPDIR full: printing spools nothing of its own"
reset_scheduler; one_queue paper; confirmation
full=$CUPS_TMP/fulltmp
mkdir -p "$full"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  CUPS_TMP_MOUNT=$full
  dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true
else
  chmod 555 "$full"   # read-only instead
fi
expect_status "$(TMPDIR=$full run "$slipforge" "$job")" 0
expect_deleted
cups_wait_idle 60
[ "$(pdf_pages "$(cups_last_kept)")" = 1 ] || fail "the printed PDF is not whole"
[ -n "${CUPS_TMP_MOUNT:-}" ] && umount "$full" && CUPS_TMP_MOUNT=

echo "== the job file replaced while printing: the new one is kept"
reset_scheduler; one_queue paper; statement 10000
print_in_background paper
confirmation_lines 0 2 | lines_to_job "$work/next.job"
mv "$work/next.job" "$job"
status=0; wait "$pid" || status=$?
expect_status "$status" 0
expect_message "is not the file this job read"
[ "$(head -c 1 "$job")" = 0 ] || fail "the new job file was not kept"

for kind in FIFO "device node"; do
  echo "== a $kind as the job: refused at once, kept"
  reset_scheduler; one_queue paper
  if [ "$kind" = FIFO ]; then mkfifo "$job"; else mknod -m 666 "$job" c 1 3; fi
  expect_status "$(BOUND=20 run "$slipforge" "$job")" 1
  expect_message "Cannot open file $job"
  [ -e "$job" ] || fail "the $kind was deleted"
  expect_no_jobs paper
  rm -f "$job"
done

echo "== a fill-in that fails reaches no printer"
reset_scheduler; one_queue paper
confirmation_lines 0 2 2014AB31 | lines_to_job "$job"
expect_status "$(run "$slipforge" "$job")" 1
expect_message "'AB' is not a valid integer value (job line 5"
expect_kept
expect_no_jobs paper

echo "== end to end: the queue receives slipforge-render's PDF of the same job"
reset_scheduler; one_queue paper
certificate_lines 60 2 | lines_to_job "$job"
"$render" -o "$work/expected.pdf" "$job" 2>/dev/null
expect_status "$(run "$slipforge" "$job")" 0
cups_wait_idle 60
printed=$(cups_last_kept)
pages=$(pdf_pages "$work/expected.pdf")
[ "$pages" -gt 1 ] && [ "$(pdf_pages "$printed")" -eq "$pages" ] || fail "printed $(pdf_pages "$printed") pages of $pages"
not_a4=$(pdfinfo -f 1 -l "$pages" "$printed" | grep -i "page.*size" | grep -vc "(A4)" || true)
[ "$not_a4" -eq 0 ] || fail "$not_a4 printed pages are not A4"
for ((page = 1; page <= pages; page++)); do
  for reader in "pdftotext -q -enc UTF-8 -f $page -l $page @ -" "mutool draw -q -F txt -o - @ $page" \
                "pdf2txt --page-numbers $page -- @"; do
    [ "$(${reader//@/$printed} 2>/dev/null)" = "$(${reader//@/$work/expected.pdf} 2>/dev/null)" ] ||
      fail "page $page differs for ${reader%% *}"
  done
done
text=$(pdftotext -enc UTF-8 "$printed" -)
grep -qF "$CUSTOMER" <<<"$text" || fail "the printed PDF lacks the customer"

echo "printing through CUPS: all checks passed"

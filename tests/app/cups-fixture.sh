# A private CUPS scheduler for the printing tests, sourced by them.
#
# cups_start starts cupsd in a fresh temporary folder, listening only on a
# socket there, and points the CUPS clients (lpstat, lpadmin and the programs
# under test) at it through CUPS_SERVER. HOME and CUPS_SERVERROOT point into
# the folder too, so that neither the user's lpoptions nor the machine's
# /etc/cups can choose a printer. Its queues:
#   cups_add_keep_queue NAME  a raw queue whose backend keeps each job as it
#                             arrives, as $CUPS_TMP/kept/job-<id>.bin
# The scheduler is stopped by its PID, and the folder removed, on exit.

CUPSD_PID=
CUPS_TMP=

# Stops the scheduler, keeping its folder (cups_start can start it again there).
cups_kill() {
  if [ -n "$CUPSD_PID" ]; then
    kill -CONT "$CUPSD_PID" 2>/dev/null || true
    kill "$CUPSD_PID" 2>/dev/null || true
    wait "$CUPSD_PID" 2>/dev/null || true
    CUPSD_PID=
  fi
}

cups_stop() {
  cups_kill
  [ -n "${CUPS_TMP_MOUNT:-}" ] && umount "$CUPS_TMP_MOUNT" 2>/dev/null
  [ -z "$CUPS_TMP" ] || rm -rf "$CUPS_TMP"
}

cups_start() {
  if [ -n "$CUPS_TMP" ]; then cups_run; return; fi
  CUPS_TMP=$(mktemp -d /tmp/slipforge-cups.XXXXXX)
  trap cups_stop EXIT
  # Filters run as the unprivileged cups user and must reach the spool.
  chmod 755 "$CUPS_TMP"
  mkdir -p "$CUPS_TMP"/{root,state,cache,spool/tmp,log,run,bin/backend,kept,home,client}
  for folder in /usr/lib/cups/*; do
    [ "$(basename "$folder")" = backend ] || ln -s "$folder" "$CUPS_TMP/bin/"
  done
  cat > "$CUPS_TMP/bin/backend/keepcopy" <<BACKEND
#!/bin/sh
# Keeps each job exactly as the queue received it.
[ \$# -eq 0 ] && { echo 'direct keepcopy "Unknown" "Keep a copy"'; exit 0; }
if [ \$# -ge 6 ]; then cat "\$6"; else cat; fi > "$CUPS_TMP/kept/job-\$1.bin"
BACKEND
  chmod 700 "$CUPS_TMP/bin/backend/keepcopy"   # run as root, like cups-pdf

  cat > "$CUPS_TMP/cups-files.conf" <<CONF
ServerRoot $CUPS_TMP/root
StateDir $CUPS_TMP/state
CacheDir $CUPS_TMP/cache
RequestRoot $CUPS_TMP/spool
TempDir $CUPS_TMP/spool/tmp
ServerBin $CUPS_TMP/bin
DataDir /usr/share/cups
AccessLog $CUPS_TMP/log/access_log
ErrorLog $CUPS_TMP/log/error_log
PageLog $CUPS_TMP/log/page_log
SystemGroup root
Printcap $CUPS_TMP/printcap
Sandboxing relaxed
CONF
  cat > "$CUPS_TMP/cupsd.conf" <<CONF
Listen $CUPS_TMP/run/cups.sock
Browsing No
WebInterface No
LogLevel info
DefaultAuthType None
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

  export CUPS_SERVER="$CUPS_TMP/run/cups.sock"
  # Nothing may choose a printer other than the scheduler's default.
  unset LPDEST PRINTER
  export HOME="$CUPS_TMP/home" CUPS_SERVERROOT="$CUPS_TMP/client"
  cups_run
}

# Runs cupsd on the configuration cups_start wrote, until it answers.
cups_run() {
  cupsd -f -c "$CUPS_TMP/cupsd.conf" -s "$CUPS_TMP/cups-files.conf" >"$CUPS_TMP/log/cupsd.out" 2>&1 &
  CUPSD_PID=$!
  # lpstat's exit status says nothing; its words do.
  for _ in $(seq 100); do
    if lpstat -r 2>/dev/null | grep -q "scheduler is running"; then return 0; fi
    kill -0 "$CUPSD_PID" 2>/dev/null || break
    sleep 0.2
  done
  echo "cupsd did not start:" >&2
  cat "$CUPS_TMP/log/cupsd.out" "$CUPS_TMP/log/error_log" >&2 2>/dev/null
  return 1
}

cups_add_keep_queue() {
  lpadmin -p "$1" -E -v keepcopy:/ -m raw 2>/dev/null
}

# Waits at most $1 seconds until no job is pending or printing.
cups_wait_idle() {
  for _ in $(seq $(($1 * 5))); do
    [ -z "$(lpstat -o 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  echo "the print queue did not empty in $1 s:" >&2
  lpstat -o >&2
  tail -20 "$CUPS_TMP/log/error_log" >&2
  return 1
}

# The last job a keep queue received.
cups_last_kept() { ls -t "$CUPS_TMP"/kept/job-*.bin 2>/dev/null | head -1; }

# The number of completed jobs of a queue.
cups_completed() {
  lpstat -W completed -o "$1" 2>/dev/null | grep -c "^$1-" || true
}

# A job file as hosts write it: the lines given, in GBK, each ended by CR LF.
write_job() {
  local path=$1
  shift
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t GBK > "$path"
}

# A quoted, comma-delimited record: type, number of fields, then n=value pairs.
record() {
  local type=$1 count=$2 n text
  shift 2
  local -A values=()
  for pair in "$@"; do values[${pair%%=*}]=${pair#*=}; done
  text="\"$type\""
  for ((n = 2; n <= count; n++)); do text+=",\"${values[$n]:-}\""; done
  printf '%s' "$text"
}

CUSTOMER=陈思远

# Job lines of a confirmation (type code $1, output mode $2).
confirmation_lines() {
  printf '%s\n' "$1" "$2" "" ""
  record 1 46 "5=上海市浦东新区世纪大道100号" "7=$CUSTOMER" "10=880012345678" "13=身份证" \
    "14=440106197806124517" "15=021-58881234" "24=6222020200112233445" "43=${3:-20141231}" "45=上海陆家嘴营业部"
  printf '\n'
}

# Job lines of a fund balance certificate with $1 holdings (output mode $2).
certificate_lines() {
  printf '%s\n' 2 "$2" "" ""
  record 1 46 "7=$CUSTOMER" "14=440106197806124517" "43=20141231" "46=CHEN SIYUAN"
  printf '\n'
  for ((i = 1; i <= $1; i++)); do
    record 2 12 "3=澄川成长混合$i" "6=$((1000 + i)).00" "10=1.2345" "12=$((1234 + i)).35"
    printf '\n'
  done
}

# Writes the lines a *_lines function printed as a job file.
lines_to_job() {
  local path=$1
  local -a lines=()
  mapfile -t lines
  write_job "$path" "${lines[@]}"
}

pdf_pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

# Page $2 of PDF $1 as each reader sees it: poppler's page count and text,
# mutool's and pdfminer's text, each block headed by its reader. A PDF cut
# short anywhere (its tail holds the fonts and the page index) reads differently.
pdf_page_as_read() {
  # Each header on a line of its own: a reader may end a page with a form feed.
  echo "== poppler, of $(pdf_pages "$1") pages"; pdftotext -q -enc UTF-8 -f "$2" -l "$2" "$1" - 2>/dev/null
  printf '\n== mutool\n'; mutool draw -q -F txt -o - "$1" "$2" 2>/dev/null
  printf '\n== pdfminer\n'; pdf2txt --page-numbers "$2" -- "$1" 2>/dev/null
}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

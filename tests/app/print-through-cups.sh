#!/usr/bin/env bash
# slipforge printing through a real CUPS scheduler of its own:
#   print-through-cups.sh SLIPFORGE SLIPFORGE-RENDER
# - with no queue at all, a print job fails with "No printer is installed"
#   and keeps its job file;
# - on a cups-pdf queue as default printer, a job started without any display
#   prints every page of the document on A4 and its job file is deleted;
# - on a raw queue that keeps what it receives, the submitted document's text
#   is the job's; a job whose fill-in fails prints nothing and stays.
set -euo pipefail

command -v cupsd >/dev/null || { echo "cupsd is not installed; skipping"; exit 77; }
slipforge=$1
render=$2
source "$(dirname "$0")/cups-fixture.sh"
cups_start

work=$CUPS_TMP/work
mkdir -p "$work" "$CUPS_TMP/xdg"
chmod 700 "$CUPS_TMP/xdg"
export XDG_RUNTIME_DIR=$CUPS_TMP/xdg
delimiters=/delimiter:,,,,,
quotes=/quotechar:@@@@@

# Runs slipforge as a host on a machine without a display does.
run_slipforge() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$slipforge" "$1" "$delimiters" "$quotes" \
    >"$work/out" 2>"$work/err"
}

echo "== no printer installed"
confirmation_lines 0 2 | lines_to_job "$work/noqueue.txt"
status=0; run_slipforge "$work/noqueue.txt" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
[ "$(cat "$work/err")" = "slipforge: No printer is installed." ] || fail "message: $(cat "$work/err")"
[ -f "$work/noqueue.txt" ] || fail "the failed job's file was deleted"

echo "== cups-pdf queue"
cups_add_pdf_queue pdf
lpadmin -d pdf
certificate_lines 60 2 | lines_to_job "$work/certificate.txt"
"$render" -o "$work/expected.pdf" "$work/certificate.txt" 2>/dev/null
expected=$(pdf_pages "$work/expected.pdf")
[ "$expected" -gt 1 ] || fail "the certificate should have several pages, has $expected"
touch "$work/marker"
run_slipforge "$work/certificate.txt" || fail "slipforge failed: $(cat "$work/err")"
[ ! -e "$work/certificate.txt" ] || fail "the job file was not deleted"
cups_wait_idle 120
[ "$(cups_completed pdf)" -eq 1 ] || fail "no completed job on the pdf queue: $(lpstat -W completed -o)"
id=$(lpstat -W completed -o pdf | sed -n 's/^pdf-\([0-9]*\) .*/\1/p' | head -1)
# cups-pdf writes into the Out folder of its configuration, for the job's user.
home=$(getent passwd "$(id -un)" | cut -d: -f6)
out=$(sed -n 's/^Out[[:space:]]\{1,\}//p' /etc/cups/cups-pdf.conf | tail -1)
out=${out:-/var/spool/cups-pdf/\$\{USER\}}
out=${out//\$\{HOME\}/$home}
out=${out//\$\{USER\}/$(id -un)}
printed=$(find "$out" -maxdepth 1 -name "*job_${id}.pdf" -newer "$work/marker" 2>/dev/null | head -1)
[ -n "$printed" ] || fail "cups-pdf wrote no PDF for job $id into $out"
mv "$printed" "$work/printed.pdf"
[ "$(pdf_pages "$work/printed.pdf")" -eq "$expected" ] || fail "printed $(pdf_pages "$work/printed.pdf") pages, expected $expected"
not_a4=$(pdfinfo -f 1 -l "$expected" "$work/printed.pdf" | grep -i "page.*size" | grep -vc "(A4)" || true)
[ "$not_a4" -eq 0 ] || fail "$not_a4 printed pages are not A4: $(pdfinfo -f 1 -l "$expected" "$work/printed.pdf" | grep -i size)"

echo "== raw queue keeping the submitted document"
cups_add_keep_queue keep
lpadmin -d keep
confirmation_lines 4 "" | lines_to_job "$work/institutional.txt"
run_slipforge "$work/institutional.txt" || fail "slipforge failed: $(cat "$work/err")"
[ ! -e "$work/institutional.txt" ] || fail "the job file was not deleted"
cups_wait_idle 60
[ "$(cups_completed keep)" -eq 1 ] || fail "no completed job on the keep queue"
kept=$(ls "$CUPS_TMP"/kept/job-*.bin)
[ "$(pdf_pages "$kept")" -eq 1 ] || fail "the confirmation did not arrive as one page"
text=$(pdftotext -enc UTF-8 "$kept" -)
for expected_text in 基金账户信息确认书 "$CUSTOMER" 880012345678 2014/12/31 上海陆家嘴营业部; do
  grep -qF "$expected_text" <<<"$text" || fail "the printed text lacks \"$expected_text\""
done

echo "== a failing fill-in prints nothing"
confirmation_lines 0 2 2014AB31 | lines_to_job "$work/bad-date.txt"
status=0; run_slipforge "$work/bad-date.txt" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
[ "$(cat "$work/err")" = "slipforge: 'AB' is not a valid integer value." ] || fail "message: $(cat "$work/err")"
[ -f "$work/bad-date.txt" ] || fail "the failed job's file was deleted"
cups_wait_idle 30
[ "$(lpstat -W all -o keep | wc -l)" -eq 1 ] || fail "the failed job reached the printer"

echo "printing through CUPS: all checks passed"

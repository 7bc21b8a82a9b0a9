#!/usr/bin/env bash
# slipforge's preview, worked by a program instead of a person, printing
# through a CUPS scheduler of its own:
#   preview-through-cups.sh PREVIEW-DRIVER SLIPFORGE-RENDER
# - the preview opens with all of the document's pages;
# - each print from the preview is a further generation that reaches the
#   printer with the same pages;
# - closing the preview ends the job: exit status 0, job file deleted;
# - with no default printer a print from the preview fails, prints nowhere,
#   and the job file is kept;
# - the plan certificate printed from the preview is, page by page, what
#   slipforge-render makes of it: the same text in the same places, the same
#   page images.
set -euo pipefail

command -v cupsd >/dev/null || { echo "cupsd is not installed; skipping"; exit 77; }
driver=$1
render=$2
examples=$(dirname "$0")/../../examples
source "$(dirname "$0")/cups-fixture.sh"
cups_start
cups_add_keep_queue keep
lpadmin -d keep

work=$CUPS_TMP/work
mkdir -p "$work" "$CUPS_TMP/xdg"
chmod 700 "$CUPS_TMP/xdg"
export XDG_RUNTIME_DIR=$CUPS_TMP/xdg QT_QPA_PLATFORM=offscreen

# Both programs read their settings and pictures beside themselves: copies of
# them in a folder of their own with the examples' settings and pictures, so
# that whatever a build put beside the built programs counts for neither.
programs=$CUPS_TMP/programs
mkdir -p "$programs"
cp "$driver" "$render" "$examples/slipforge.ini" "$programs/"
cp -r "$examples/pic" "$programs/pic"
driver=$programs/$(basename "$driver")
render=$programs/$(basename "$render")

# Runs the preview job, pressing print $1 times.
run_preview() {
  timeout 120 "$driver" "$1" "$2" /delimiter:,,,,, /quotechar:@@@@@ >"$work/out" 2>"$work/err"
}

echo "== preview, print twice, close"
certificate_lines 40 " 1 " | lines_to_job "$work/certificate.txt"
"$render" -o "$work/expected.pdf" "$work/certificate.txt" 2>/dev/null
pages=$(pdf_pages "$work/expected.pdf")
run_preview 2 "$work/certificate.txt" || fail "exit status $?: $(cat "$work/err")"
[ ! -e "$work/certificate.txt" ] || fail "the job file was not deleted"
cups_wait_idle 60
[ "$(cups_completed keep)" -eq 2 ] || fail "expected two printed jobs: $(lpstat -W completed -o)"
# Each print is confirmed with the printer and the job number the scheduler gave.
ids=($(lpstat -W completed -o keep | sed -n 's/^keep-\([0-9]*\) .*/\1/p' | sort -n))
printf 'preview pages: %s\nprint 1: ok\nstatus: Sent to printer "keep" as job %s\nprint 2: ok\nstatus: Sent to printer "keep" as job %s\n' \
  "$pages" "${ids[0]}" "${ids[1]}" | diff - "$work/out" || fail "unexpected preview report"
for kept in "$CUPS_TMP"/kept/job-*.bin; do
  [ "$(pdf_pages "$kept")" -eq "$pages" ] || fail "a print from the preview has $(pdf_pages "$kept") pages, not $pages"
  text=$(pdftotext -enc UTF-8 "$kept" -)
  grep -qF "$CUSTOMER" <<<"$text" || fail "a print from the preview lacks the customer"
done

echo "== preview saved as PDF: the renderer's text, and nothing else left in the folder"
certificate_lines 40 " 1 " | lines_to_job "$work/certificate.txt"
mkdir "$work/saved"
SLIPFORGE_DRIVER_SAVE_PDF=$work/saved/copy.pdf run_preview 0 "$work/certificate.txt" || fail "exit status $?: $(cat "$work/err")"
[ "$(cat "$work/out")" = "preview pages: $pages" ] || fail "unexpected preview report: $(cat "$work/out")"
[ "$(ls -A "$work/saved")" = copy.pdf ] || fail "the save left: $(ls -A "$work/saved")"
[ "$(pdftotext -enc UTF-8 "$work/saved/copy.pdf" -)" = "$(pdftotext -enc UTF-8 "$work/expected.pdf" -)" ] ||
  fail "pdftotext reads the saved PDF differently from the rendered one"
[ "$(mutool draw -F txt -o - "$work/saved/copy.pdf")" = "$(mutool draw -F txt -o - "$work/expected.pdf")" ] ||
  fail "mutool reads the saved PDF differently from the rendered one"
[ "$(pdf2txt "$work/saved/copy.pdf")" = "$(pdf2txt "$work/expected.pdf")" ] ||
  fail "pdfminer reads the saved PDF differently from the rendered one"
grep -qF "$CUSTOMER" <<<"$(pdftotext -enc UTF-8 "$work/saved/copy.pdf" -)" || fail "the saved PDF lacks the customer"

echo "== preview closed without printing"
confirmation_lines 0 1 | lines_to_job "$work/personal.txt"
run_preview 0 "$work/personal.txt" || fail "exit status $?: $(cat "$work/err")"
[ "$(cat "$work/out")" = "preview pages: 1" ] || fail "unexpected preview report: $(cat "$work/out")"
[ ! -e "$work/personal.txt" ] || fail "the job file was not deleted"
[ "$(lpstat -W all -o keep | wc -l)" -eq 2 ] || fail "closing the preview printed"

echo "== no default printer: a print from the preview fails as a direct print does"
lpadmin -x keep
cups_add_keep_queue other
confirmation_lines 0 1 | lines_to_job "$work/personal.txt"
status=0; run_preview 1 "$work/personal.txt" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -qF "print 1: No printer is chosen for printing" "$work/out" || fail "unexpected preview report: $(cat "$work/out")"
[ -f "$work/personal.txt" ] || fail "the failed job's file was deleted"
[ "$(lpstat -W all -o other | wc -l)" -eq 0 ] || fail "the preview printed on another queue"

echo "== print from the preview: the plan certificate as slipforge-render makes it"
# The certificate has lines condensed to end inside the printable area, the
# footer's contacts and a picture.
lpadmin -d other
# The example prints directly; line 2, the output mode, asks for the preview.
LC_ALL=C sed '2s/.*/1\r/' "$examples/plan-balance-certificate.job" >"$work/plan.job"
"$render" -o "$work/plan.pdf" "$work/plan.job" 2>/dev/null
pages=$(pdf_pages "$work/plan.pdf")
run_preview 1 "$work/plan.job" || fail "exit status $?: $(cat "$work/err")"
printf 'preview pages: %s\nprint 1: ok\n' "$pages" | diff - <(head -n 2 "$work/out") ||
  fail "unexpected preview report: $(cat "$work/out") $(cat "$work/err")"
grep -q '^status: Sent to printer "other" as job [1-9]' "$work/out" ||
  fail "no confirmation of the print: $(cat "$work/out")"
cups_wait_idle 60
[ "$(cups_completed other)" -eq 1 ] || fail "expected one printed job: $(lpstat -W completed -o)"
printed=$(cups_last_kept)
[ "$(pdf_pages "$printed")" -eq "$pages" ] || fail "the print has $(pdf_pages "$printed") pages, not $pages"
for ((page = 1; page <= pages; page++)); do
  diff <(pdf_page_as_read "$work/plan.pdf" "$page") <(pdf_page_as_read "$printed" "$page") >&2 ||
    fail "page $page of the print reads differently"
  diff <(pdftotext -q -bbox -f "$page" -l "$page" "$work/plan.pdf" -) \
       <(pdftotext -q -bbox -f "$page" -l "$page" "$printed" -) >&2 ||
    fail "page $page of the print places its words differently"
  pdftoppm -q -r 50 -gray -f "$page" -l "$page" -singlefile "$work/plan.pdf" "$work/expected-page"
  pdftoppm -q -r 50 -gray -f "$page" -l "$page" -singlefile "$printed" "$work/printed-page"
  cmp -s "$work/expected-page.pgm" "$work/printed-page.pgm" || fail "page $page of the print looks different"
done

echo "preview through CUPS: all checks passed"

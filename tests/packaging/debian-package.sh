#!/usr/bin/env bash
# The Debian package, built with CPack from this build tree and unpacked into a
# throw-away root (dpkg -x) instead of being installed on the machine:
#   debian-package.sh BUILD-DIR SOURCE-DIR
# - control fields: name, architecture, the libraries' packages found by
#   dpkg-shlibdeps and the font packages, every one a real package;
# - the files it installs, their modes, the conffile and the man pages;
# - the unpacked programs take their settings and pictures from
#   <root>/etc/slipforge, and "--check" tells ready from not ready in a table
#   of set-ups, each with its own finding;
# - the unpacked slipforge prints a document, banner and seals included,
#   through a private CUPS scheduler.
set -euo pipefail

command -v cupsd >/dev/null || { echo "cupsd is not installed; skipping"; exit 77; }
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/app/cups-fixture.sh"
cups_start

work=$CUPS_TMP/package
mkdir -p "$work/home" "$work/client" "$CUPS_TMP/xdg"
chmod 700 "$CUPS_TMP/xdg"
export XDG_RUNTIME_DIR=$CUPS_TMP/xdg

echo "== building the package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/slipforge_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one slipforge_*.deb: $(ls "$work/out")"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") =~ ^slipforge_[0-9][0-9.]*_${arch}\.deb$ ]] || fail "package file name $(basename "$deb")"

echo "== control fields"
[ "$(dpkg-deb -f "$deb" Package)" = slipforge ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/:any//; s/[[:space:]]//g' | grep .)
for needed in libc6 libstdc++6 libcups2 libqt6core6 libqt6gui6 libqt6widgets6 libqpdf29 \
  fonts-arphic-uming fonts-liberation2 fontconfig qt6-translations-l10n; do
  grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
grep -qF "libqt6core6 (>= " <<<"$depends" || fail "Depends has no versions from dpkg-shlibdeps: $depends"
# Every dependency names a package this machine has installed (setup.sh
# installs what the programs need), so none is misspelt.
while read -r name; do
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
    fail "Depends names $name, which is no installed package"
done <<<"$names"

echo "== files, modes and conffiles"
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sort -k3 >"$work/contents"
expected="drwxr-xr-x root/root ./etc/slipforge/
drwxr-xr-x root/root ./etc/slipforge/pic/
-rw-r--r-- root/root ./etc/slipforge/slipforge.ini
-rwxr-xr-x root/root ./usr/bin/slipforge
-rwxr-xr-x root/root ./usr/bin/slipforge-render
-rw-r--r-- root/root ./usr/share/man/man1/slipforge-render.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/slipforge.1.gz
-rw-r--r-- root/root ./usr/share/slipforge/SlipforgeSongBold.ttf"
diff <(echo "$expected") <(grep -vE ' \./(etc|usr|usr/bin|usr/share|usr/share/man|usr/share/man/man1|usr/share/slipforge)?/?$' "$work/contents") ||
  fail "the package's files differ from the list above"
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)" = /etc/slipforge/slipforge.ini ] ||
  fail "conffiles: $(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)"

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in slipforge slipforge-render; do
  page=$root/usr/share/man/man1/$program.1.gz
  gzip -t "$page" || fail "$page is no valid gzip file"
  title=${program^^}
  [[ $(zcat "$page" | head -1) == ".TH ${title//-/\\-} 1 "* ]] || fail "$page has no title line"
  zcat "$page" | grep -q '^\.SH SYNOPSIS' || fail "$page has no synopsis"
  [ -z "$(file -b "$root/usr/bin/$program" | grep -i 'not stripped')" ] || fail "$program is not stripped"
done
grep -qx 'hotline=' "$root/etc/slipforge/slipforge.ini" || fail "the packaged settings should leave the contacts to the operator"

echo "== --check in a table of set-ups"
settings=$root/etc/slipforge
cp "$settings/slipforge.ini" "$work/packaged.ini"
printf '[footer]\nhotline=400-888-6666\nwebsite=www.chengchuan-fund.cn\n' >"$work/company.ini"
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/no-fonts.conf"

# The ready set-up: the company's contacts, every picture, a default printer.
ready() {
  cp "$work/company.ini" "$settings/slipforge.ini"
  rm -rf "$settings/pic"
  mkdir "$settings/pic"
  cp "$source_dir"/examples/pic/*.bmp "$settings/pic/"
  lpstat -p keep >/dev/null 2>&1 || cups_add_keep_queue keep
  lpadmin -d keep
  cupsaccept keep
  cupsenable keep
}

# The unpacked program, with nothing of this machine's or this user's CUPS
# client settings (lpoptions) and no display.
run_installed() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LPDEST -u PRINTER \
    HOME="$work/home" CUPS_SERVERROOT="$work/client" "${extra_env[@]}" \
    timeout 120 "$root/usr/bin/$@"
}

#  set-up | program | change from the ready set-up | exit status | a line of the report
table=(
  "ready|slipforge||0|Ready to print."
  "ready|slipforge-render||0|Ready to render."
  "no settings file|slipforge|rm \$settings/slipforge.ini|1|slipforge.ini: missing"
  "example contacts|slipforge|cp \$source_dir/examples/slipforge.ini \$settings/slipforge.ini|1|hotline: still the example \"400-000-0000\""
  "example web address|slipforge-render|cp \$source_dir/examples/slipforge.ini \$settings/slipforge.ini|1|website: still the example \"www.example.com\""
  "packaged settings|slipforge|cp \$work/packaged.ini \$settings/slipforge.ini|1|website: empty"
  "a seal missing|slipforge|rm \$settings/pic/JJJYDZD.bmp|1|JJJYDZD.bmp: missing (seal of document type 1)"
  "a banner no bitmap|slipforge-render|echo text >\$settings/pic/GMYEZMPH.bmp|1|GMYEZMPH.bmp: not a valid bitmap (banner of document type 2)"
  "no picture folder|slipforge|rm -r \$settings/pic|1|pic: missing"
  "no fonts|slipforge-render|extra_env=(FONTCONFIG_FILE=\$work/no-fonts.conf)|1|宋体: none of AR PL UMing CN, Noto Serif CJK SC is installed: install the package fonts-arphic-uming."
  "no print service|slipforge|extra_env=(CUPS_SERVER=\$work/none.sock)|1|print service: \$work/none.sock does not answer"
  "no print service, rendering|slipforge-render|extra_env=(CUPS_SERVER=\$work/none.sock)|0|Ready to render."
  "no printer installed|slipforge|lpadmin -x keep|1|default printer: no printer is installed"
  "no default printer|slipforge|lpadmin -x keep; cups_add_keep_queue keep|1|default printer: none is chosen"
  "printer rejects jobs|slipforge|cupsreject keep|1|default printer: keep does not accept jobs"
  "printer stopped|slipforge|cupsdisable keep|1|default printer: keep is stopped"
)
for row in "${table[@]}"; do
  IFS='|' read -r name program change status text <<<"$row"
  echo "-- $name ($program)"
  extra_env=()
  ready
  eval "$change"
  text=${text//\$work/$work}
  actual=0
  run_installed "$program" --check >"$work/check" 2>"$work/check.err" || actual=$?
  [ "$actual" -eq "$status" ] || { cat "$work/check" "$work/check.err" >&2; fail "$name: exit status $actual, expected $status"; }
  grep -qF -- "$text" "$work/check" || { cat "$work/check" >&2; fail "$name: the report lacks \"$text\""; }
  [ ! -s "$work/check.err" ] || fail "$name: messages on standard error: $(cat "$work/check.err")"
  # The settings folder named is the unpacked root's, never the build tree's.
  grep -qF "Settings file $settings/slipforge.ini" "$work/check" || fail "$name: another settings file was checked"
done

echo "== the unpacked slipforge prints through the private scheduler"
extra_env=()
ready
rm -f "$CUPS_TMP"/kept/*
certificate_lines 3 2 | lines_to_job "$work/certificate.txt"
run_installed slipforge "$work/certificate.txt" /delimiter:,,,,, /quotechar:@@@@@ >"$work/print.out" 2>"$work/print.err" ||
  fail "slipforge failed: $(cat "$work/print.err")"
[ ! -e "$work/certificate.txt" ] || fail "the job file was not deleted"
cups_wait_idle 60
kept=("$CUPS_TMP"/kept/job-*.bin)
[ ${#kept[@]} -eq 1 ] && [ -f "${kept[0]}" ] || fail "no job reached the queue"
text=$(pdftotext -enc UTF-8 "${kept[0]}" -)
for expected_text in "$CUSTOMER" 400-888-6666 www.chengchuan-fund.cn; do
  grep -qF "$expected_text" <<<"$text" || fail "the printed document lacks \"$expected_text\""
done
# The banner and both seals of the certificate come from the settings folder.
images=$(pdfimages -list "${kept[0]}" | tail -n +3 | wc -l)
[ "$images" -ge 3 ] || fail "the printed document holds $images pictures, expected the banner and two seals"

echo "Debian package: all checks passed"

#!/usr/bin/env bash
# The Debian package, built with CPack from this build tree by the README's own
# commands, checked by lintian, and unpacked into a throw-away root (dpkg -x):
#   debian-package.sh BUILD-DIR SOURCE-DIR
# - the README's cpack and apt install lines, run as written from a folder in
#   which "build" is this build tree; the install (and the purge the README
#   describes) only as root on a machine where slipforge is not installed yet;
# - lintian: no error and no warning;
# - control fields: name, architecture, maintainer, the libraries' packages
#   found by dpkg-shlibdeps and the font packages, every one a real package;
# - the files it installs, their modes, the conffile, the man pages, the
#   copyright file and the changelog;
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
command -v lintian >/dev/null || fail "lintian is not installed (bash scripts/setup.sh test)"
cups_start

work=$CUPS_TMP/package
mkdir -p "$work/home" "$work/client" "$CUPS_TMP/xdg"
chmod 700 "$CUPS_TMP/xdg"
export XDG_RUNTIME_DIR=$CUPS_TMP/xdg

# The README's line that starts with the command named, without its comment.
readme_line() {
  local found
  found=$(sed -n '/^```sh$/,/^```$/p' "$source_dir/README.md" | grep -E "^$1 " | sed 's/[[:space:]]*#.*$//') ||
    fail "the README has no \"$1\" line"
  [ "$(wc -l <<<"$found")" -eq 1 ] || fail "the README has several \"$1\" lines: $found"
  echo "$found"
}

echo "== building the package with the README's cpack line"
readme_cpack=$(readme_line cpack)
readme_install=$(readme_line 'apt install')
mkdir -p "$work/checkout"
ln -s "$build" "$work/checkout/build"
(cd "$work/checkout" && eval "$readme_cpack") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "the README's cpack line failed: $readme_cpack"; }
named=${readme_install#apt install }
deb=$work/checkout/${named#./}
[ -f "$deb" ] || fail "the README installs $named, which the cpack line did not write: $(ls "$build/package")"
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") =~ ^slipforge_[0-9][0-9.]*_${arch}\.deb$ ]] || fail "package file name $(basename "$deb")"
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "slipforge_${version}_${arch}.deb" ] || fail "the README names $(basename "$deb") for version $version"

echo "== lintian"
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }

echo "== control fields"
[ "$(dpkg-deb -f "$deb" Package)" = slipforge ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[ "$maintainer" = "$(sed -n 's/^SLIPFORGE_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")" ] ||
  fail "Maintainer: $maintainer is not the build's SLIPFORGE_PACKAGE_MAINTAINER"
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
drwxr-xr-x root/root ./usr/share/doc/slipforge/
-rw-r--r-- root/root ./usr/share/doc/slipforge/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/slipforge/copyright
drwxr-xr-x root/root ./usr/share/doc/slipforge/examples/
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/fund-balance-certificate.job
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/institutional-confirmation.job
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/personal-confirmation.job
drwxr-xr-x root/root ./usr/share/doc/slipforge/examples/pic/
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/pic/GMYEZM.bmp
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/pic/GMYEZMPH.bmp
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/pic/GRZHQRSPH.bmp
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/pic/JGZHQRSPH.bmp
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/pic/JJJYDZD.bmp
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/pic/JJJYPH.bmp
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/pic/ZHYEZM.bmp
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/pic/ZHYEZMPH.bmp
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/plan-balance-certificate.job
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/slipforge.ini
-rw-r--r-- root/root ./usr/share/doc/slipforge/examples/transaction-statement.job
-rw-r--r-- root/root ./usr/share/doc/slipforge/job-format.md
-rw-r--r-- root/root ./usr/share/doc/slipforge/usage.md
-rw-r--r-- root/root ./usr/share/man/man1/slipforge-render.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/slipforge.1.gz"
diff <(echo "$expected") <(grep -vE ' \./(etc|usr|usr/bin|usr/share|usr/share/doc|usr/share/man|usr/share/man/man1)?/?$' "$work/contents") ||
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
docs=$root/usr/share/doc/slipforge
# The changelog's latest entry is this version's, and names the maintainer.
zcat "$docs/changelog.gz" | head -1 | grep -qF "slipforge ($version) " || fail "the changelog's latest entry is not $version"
zcat "$docs/changelog.gz" | grep -qF -- " -- $maintainer  " || fail "the changelog's entry is not signed by $maintainer"
# The examples shipped are the source's, every one.
for example in "$source_dir"/examples/*.job "$source_dir"/examples/pic/*.bmp; do
  cmp -s "$example" "$docs/examples/${example#"$source_dir"/examples/}" || fail "the package lacks the example $example"
done
# The man pages name only files the package holds: every path under /etc,
# /usr or the examples that they mention is in the unpacked root.
for program in slipforge slipforge-render; do
  zcat "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\f[BRI]//g; s/\\-/-/g' |
    grep -oE '/(etc|usr)/[A-Za-z0-9_./-]*[A-Za-z0-9_/]' | sort -u | while read -r path; do
      [ -e "$root$path" ] || fail "the man page $program(1) names $path, which the package does not ship"
    done
  ! zcat "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\f[BRI]//g; s/\\-/-/g' |
    grep -E '(^|[^/A-Za-z])(scripts|deploy|tests|tools|build|examples)/' ||
    fail "the man page $program(1) names files of the source tree above, which the package does not ship"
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

echo "== the README's apt install line, and what apt purge leaves behind"
# Installing changes the machine, so it is done only where nothing of an
# installed slipforge could be lost: as root, with neither the package nor
# its settings folder there. What it leaves is removed again on the way out.
if [ "$(id -u)" -ne 0 ] || ! command -v apt >/dev/null || dpkg-query -W slipforge >/dev/null 2>&1 ||
  [ -e /etc/slipforge ]; then
  echo "not installing: that needs root and a machine without slipforge and /etc/slipforge"
else
  remove_installed() {
    dpkg --purge slipforge >/dev/null 2>&1 || true
    rm -rf /etc/slipforge
    cups_stop
  }
  trap remove_installed EXIT
  (cd "$work/checkout" && DEBIAN_FRONTEND=noninteractive timeout 300 $readme_install </dev/null) >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "the README's install line failed: $readme_install"; }
  [ "$(dpkg-query -W -f='${Status} ${Version}' slipforge)" = "install ok installed $version" ] ||
    fail "apt installed $(dpkg-query -W -f='${Status} ${Version}' slipforge)"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 /usr/bin/slipforge --version | grep -qx "slipforge $version" ||
    fail "the installed slipforge does not show version $version"
  # The README: purging removes the settings file and keeps the company's bitmaps.
  cp "$source_dir/examples/pic/GMYEZM.bmp" /etc/slipforge/pic/
  DEBIAN_FRONTEND=noninteractive timeout 300 apt-get purge -y -qq slipforge </dev/null >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; fail "apt purge failed"; }
  status=$(dpkg-query -W -f='${Status}' slipforge 2>/dev/null || true)
  [[ -z $status || $status == *not-installed ]] || fail "after apt purge, slipforge is \"$status\""
  [ ! -e /etc/slipforge/slipforge.ini ] || fail "apt purge left /etc/slipforge/slipforge.ini"
  [ -f /etc/slipforge/pic/GMYEZM.bmp ] || fail "apt purge removed the company's bitmaps, which the README says it keeps"
  grep -qF "directory '/etc/slipforge/pic' not empty" "$work/purge.log" ||
    fail "dpkg did not say that /etc/slipforge/pic stays: $(cat "$work/purge.log")"
  grep -qF "/etc/slipforge/pic" "$source_dir/README.md" || fail "the README does not say that /etc/slipforge/pic stays"
fi

echo "Debian package: all checks passed"

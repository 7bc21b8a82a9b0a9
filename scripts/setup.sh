#!/usr/bin/env bash
# Installs the Debian packages Slipforge needs, by purpose:
#   setup.sh build   what scripts/build.sh needs: compile everything, write
#                    the man pages, render the example jobs and make the
#                    package (the README's cpack line);
#   setup.sh test    the above, and what the tests, the sanitizer and fuzzer
#                    runs and the benchmarks need besides: a print service and
#                    its PDF printer, the PDF readers, a virtual display, clang
#                    with clang-format, clang-tidy and clazy, Slurm with munge,
#                    hyperfine, lintian.
#   setup.sh bench   the above, and the tools only benchmarks compare with
#                    (wkhtmltopdf).
# Idempotent; installing needs root on Debian 12.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcups2-dev libqpdf-dev libharfbuzz-dev libfontconfig-dev libdeflate-dev libgcrypt20-dev libgs-common
  python3
  fonts-arphic-uming fonts-liberation2 fontconfig
  dpkg-dev file
)

test_packages=(
  clang libclang-rt-14-dev clang-format clang-tidy clazy
  cups cups-client cups-bsd printer-driver-cups-pdf
  poppler-utils mupdf-tools python3-pdfminer python3-pikepdf qpdf
  gir1.2-poppler-0.18 python3-gi python3-yaml
  xvfb fonts-noto-cjk
  time hyperfine
  slurmctld slurmd slurm-client munge procps
  lintian
)

bench_packages=(
  wkhtmltopdf
)

case "${1:-}" in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  bench) packages=("${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *)
    echo "usage: setup.sh build|test|bench  (build: what scripts/build.sh needs; test: that and what scripts/test.sh" \
      "needs; bench: that and what benchmarks compare with)" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages for $1 present"

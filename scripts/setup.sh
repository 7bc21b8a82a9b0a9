#!/usr/bin/env bash
# Installs every Debian package Slipforge needs to build, package, test, print
# and benchmark.
# Idempotent; run as root on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  cups cups-client cups-bsd printer-driver-cups-pdf libcups2-dev
  poppler-utils mupdf-tools python3-pdfminer python3-pikepdf qpdf libqpdf-dev python3-fonttools
  xvfb
  fonts-arphic-uming fonts-noto-cjk fonts-liberation2 fontconfig
  python3 python3-yaml gir1.2-poppler-0.18 python3-gi time ccache hyperfine
  slurmctld slurmd slurm-client munge
  dpkg-dev file
)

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
echo "setup: all packages present"

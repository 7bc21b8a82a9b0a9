#!/usr/bin/env bash
# Installs what building needs, builds everything, renders every example job to
# PDF under out/ (printing the paths of the files it wrote) and ends with the
# built slipforge's set-up check. The check reports, and does not fail the
# build: a build machine usually has no printer, and the example contacts are
# placeholders by design.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

# The examples' footer contacts and pictures beside the built programs, where
# they look for them; settings and pictures of the build's own are kept.
for program_dir in build/app build/tools; do
  [ -f "$program_dir/slipforge.ini" ] || cp examples/slipforge.ini "$program_dir/"
  mkdir -p "$program_dir/pic"
  for picture in examples/pic/*.bmp; do
    [ -e "$program_dir/pic/${picture##*/}" ] || cp "$picture" "$program_dir/pic/"
  done
done

mkdir -p out
shopt -s nullglob
jobs=(examples/*.job)
if ((${#jobs[@]} == 0)); then
  echo "build: no example jobs yet"
else
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  build/tools/slipforge-render -o out "${jobs[@]}"
  for job in "${jobs[@]}"; do
    name=$(basename "$job" .job)
    echo "$root/out/$name.pdf"
  done
fi

echo
build/app/slipforge --check || echo "build: the build is complete; the check above lists what is missing before it can print"

#!/usr/bin/env bash
# Installs what is missing, builds everything and renders every example job to
# PDF under out/, printing the paths of the files it wrote.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

mkdir -p out
shopt -s nullglob
jobs=(examples/*.job)
if ((${#jobs[@]} == 0)); then
  echo "build: no example jobs yet"
  exit 0
fi
# The examples' footer contacts, unless the build already has settings of its own.
for program_dir in build/app build/tools; do
  [ -f "$program_dir/slipforge.ini" ] || cp examples/slipforge.ini "$program_dir/"
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
build/tools/slipforge-render --pictures examples/pic -o out "${jobs[@]}"
for job in "${jobs[@]}"; do
  name=$(basename "$job" .job)
  echo "$root/out/$name.pdf"
done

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
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
build/tools/slipforge-render --pictures examples/pic -o out "${jobs[@]}"
for job in "${jobs[@]}"; do
  name=$(basename "$job" .job)
  echo "$root/out/$name.pdf"
done

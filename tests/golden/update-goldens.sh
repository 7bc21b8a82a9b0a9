#!/usr/bin/env bash
# Rewrites every golden page dump from the given build folder's slipforge-render.
# Review the resulting diff before committing it: it is what the clerks will see.
set -euo pipefail
build=${1:?usage: update-goldens.sh BUILD_FOLDER}
root=$(cd "$(dirname "$0")/../.." && pwd)
for job in "$root"/examples/*.job; do
  name=$(basename "$job" .job)
  python3 "$root/tests/golden/check-pages.py" --update --renderer "$build/tools/slipforge-render" \
    --job "$job" --pictures "$root/examples/pic" --settings "$root/examples/slipforge.ini" \
    --golden "$root/tests/golden/$name.json"
done

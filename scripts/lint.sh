#!/usr/bin/env bash
# The static checks CI runs over the tree: the layout of the code
# (.clang-format), clang-tidy's checks (.clang-tidy) and clazy's Qt checks,
# each with zero findings. clang-tidy and clazy read the compile commands of a
# configured and built tree (the generated moc and translation sources must
# exist), by default the plain preset's.
#
# usage: scripts/lint.sh [BUILD_DIR]    (default: build)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cd "$root"

# Qt's own checks at clazy's levels 0 and 1, less those that ask for a
# different style rather than find a fault.
clazy_checks=level0,level1,no-non-pod-global-static,no-qstring-allocations

fail() { echo "lint: $*" >&2; exit 2; }
for tool in clang-format clang-tidy clazy-standalone; do
  command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/setup.sh test"
done
[[ -f $build/compile_commands.json ]] ||
  fail "$build/compile_commands.json is missing; configure and build with: cmake --preset plain && cmake --build --preset plain"

status=0
echo "== clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || {
  echo "lint: the files above are not formatted; run: git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
  status=1
}

# Our own sources with compile commands: not the generated ones.
sources=$(mktemp)
trap 'rm -f "$sources"' EXIT
python3 - "$build/compile_commands.json" "$root" >"$sources" <<'PY'
import json, os, sys
commands, root = sys.argv[1], os.path.realpath(sys.argv[2])
files = set()
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if relative.startswith("..") or "_autogen" in relative or relative.startswith("build"):
        continue
    files.add(path)
print("\0".join(sorted(files)), end="")
PY

echo "== clang-tidy"
xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet <"$sources" 2> >(grep -v 'warnings generated' >&2) ||
  status=1

echo "== clazy"
xargs -0 -n 4 -P "$(nproc)" clazy-standalone -p "$build/compile_commands.json" --checks="$clazy_checks" \
  --ignore-dirs="$build" <"$sources" 2> >(grep -v 'warnings generated' >&2) || status=1

((status == 0)) && echo "lint: no findings"
exit "$status"

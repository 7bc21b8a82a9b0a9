#!/usr/bin/env bash
# The static checks CI runs over the tree: the layout of the code
# (.clang-format) of every file, then clang-tidy's checks (.clang-tidy) and
# clazy's Qt checks over the programs' and libraries' sources, each with zero
# findings. clang-tidy and clazy read the compile commands of a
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

# Our own sources with compile commands: not the generated ones, nor the
# layering probes (most are made not to compile). clang (14, and 16 alike)
# cannot read qpdf 11's <qpdf/JSON.hh> in C++20 with libstdc++ 12: it
# instantiates a vector of an incomplete type there that GCC leaves for later.
# The sources that include it, found in the build's own dependency record,
# are named and left to the compiler's warnings, which the build makes errors.
sources=$(mktemp)
trap 'rm -f "$sources"' EXIT
ninja -C "$build" -t deps >"$sources.deps" || fail "cannot read the build's dependencies from $build"
python3 - "$build" "$root" "$sources.deps" >"$sources" <<'PY'
import json, os, shlex, sys
build, root, deps_file = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3]
unreadable_objects, current = set(), None
for line in open(deps_file):
    if not line.startswith(" "):
        current = line.split(":")[0]
    elif line.strip().endswith("qpdf/JSON.hh"):
        unreadable_objects.add(current)
files, unreadable = set(), set()
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if (relative.startswith("..") or "_autogen" in relative or relative.startswith("build")
            or relative.startswith("tests/layering/")):
        continue
    arguments = shlex.split(entry["command"])
    output = arguments[arguments.index("-o") + 1] if "-o" in arguments else ""
    (unreadable if output in unreadable_objects else files).add(path)
for path in sorted(unreadable):
    print("lint: clang cannot read qpdf's JSON.hh, so not checked:", os.path.relpath(path, root), file=sys.stderr)
print("\0".join(sorted(files)), end="")
PY
rm -f "$sources.deps"

# The programs' and libraries' sources, not the tests': clang parsing Qt's
# headers once for each source is most of this stage's time, and leaving the
# tests' out keeps CI's whole run inside its time; the tests' own faults show
# as failing tests, under the sanitizers too. And
# clazy's rules are about how the programs use Qt: the tests build throwaway
# regular expressions and watch windows with lambdas on purpose.
product=$(mktemp)
trap 'rm -f "$sources" "$product"' EXIT
tr '\0' '\n' <"$sources" | grep -v "^$root/tests/" | tr '\n' '\0' >"$product"

echo "== clang-tidy"
xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet <"$product" 2> >(grep -v 'warnings generated' >&2) ||
  status=1

echo "== clazy"
xargs -0 -n 4 -P "$(nproc)" clazy-standalone -p "$build/compile_commands.json" --checks="$clazy_checks" \
    --ignore-dirs="$build" <"$product" 2> >(grep -v 'warnings generated' >&2) || status=1

((status == 0)) && echo "lint: no findings"
exit "$status"

#!/usr/bin/env bash
# Installs what testing needs, builds and runs every test: the warning-free
# build with its CTest suites (including the CUPS and preview end-to-end tests,
# which start and stop their own services), the static checks over that
# build's sources (scripts/lint.sh), the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests of the threaded
# parts (the preview's generation, the merge's parsers, the PDF writer's
# compression) under ThreadSanitizer,
# and bounded runs of the fuzzers. Every stage runs even when an earlier one
# fails; the script fails at the end if any did.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh test || { echo "test: installing the packages failed" >&2; exit 1; }

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
failed_stages=()
stages=0
# Runs ctest and keeps its closing line for the total at the end.
run_ctest() {
  local log status=0
  log=$(mktemp)
  ctest "$@" | tee "$log" || status=$?
  grep -E 'tests passed, [0-9]+ tests failed out of' "$log" >>"$summary" || true
  rm -f "$log"
  return "$status"
}
# Runs one stage to its end; a failing stage is counted, and the next one
# still runs, so that one run shows every stage's state.
stage() {
  local name=$1
  shift
  stages=$((stages + 1))
  echo "== $name"
  if ! "$@"; then
    echo "== $name: FAILED"
    failed_stages+=("$name")
  fi
}

# The builds are CMakePresets.json's, so that a developer reproduces a stage
# with the same three commands.
build_and_test() {
  local preset=$1
  cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" -j"$jobs" &&
    run_ctest --preset "$preset" -j"$jobs"
}

# The fuzzers run one after another: each takes its share of the budget.
fuzzing() {
  cmake --preset fuzz -DSLIPFORGE_FUZZ_SECONDS="${SLIPFORGE_FUZZ_SECONDS:-110}" >/dev/null &&
    cmake --build --preset fuzz -j"$jobs" &&
    run_ctest --preset fuzz
}

stage "build and test" build_and_test plain
stage "static checks" bash scripts/lint.sh build
stage "sanitizers" build_and_test sanitizers
stage "thread sanitizer" build_and_test threads
stage "fuzzing" fuzzing

awk '{ failed += $(NF-5); total += $NF } END { printf "total: %d tests passed, %d failed\n", total - failed, failed }' "$summary"
if ((${#failed_stages[@]} > 0)); then
  printf 'failed stages (%d of %d): %s\n' "${#failed_stages[@]}" "$stages" "$(IFS=,; echo "${failed_stages[*]}" | sed 's/,/, /g')"
  exit 1
fi
echo "every stage passed"

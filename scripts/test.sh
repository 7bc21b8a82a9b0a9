#!/usr/bin/env bash
# Builds and runs every test: the warning-free build with its CTest suites
# (including the CUPS and preview end-to-end tests, which start and stop their
# own services), the same suites under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded run of the job-layer fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
# Runs ctest and keeps its closing line for the total at the end.
run_ctest() {
  local log status=0
  log=$(mktemp)
  ctest "$@" | tee "$log" || status=$?
  grep -E 'tests passed, [0-9]+ tests failed out of' "$log" >>"$summary" || true
  rm -f "$log"
  return "$status"
}

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIPFORGE_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
run_ctest --test-dir build -j"$jobs" --timeout 600

echo "== sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSLIPFORGE_WERROR=ON \
  -DSLIPFORGE_SANITIZE=ON -DSLIPFORGE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest --test-dir build-asan -j"$jobs" --timeout 900

echo "== fuzzing"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DSLIPFORGE_FUZZ=ON -DSLIPFORGE_BENCH=OFF \
  -DSLIPFORGE_FUZZ_SECONDS="${SLIPFORGE_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build-fuzz -j"$jobs" --target job_fuzzer bitmap_fuzzer settings_fuzzer
run_ctest --test-dir build-fuzz -R '_fuzz$' --timeout 600

awk '{ failed += $(NF-5); total += $NF } END { printf "total: %d passed, %d failed\n", total - failed, failed }' "$summary"

#!/usr/bin/env bash
# The long fuzz run, outside CI: each fuzzer of a fuzz build runs for the given
# time from its seed corpus (new inputs kept in the build tree) and its
# executions are reported. Findings are left as crash-* files in the fuzz build
# folder, and the script fails.
#
# usage: bench/tools/fuzz-long.sh SECONDS_PER_TARGET [FUZZ_BUILD_DIR]   (default: build-fuzz)
# The fuzz build: cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#   -DCMAKE_CXX_COMPILER=clang++ -DSLIPFORGE_FUZZ=ON -DSLIPFORGE_BENCH=OFF
#   cmake --build build-fuzz --target fuzzers
# The fuzzers, their longest inputs and their seeds are those the build lists in
# tests/fuzz/fuzzers.txt, as its fuzz tests run them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-}
build=${2:-$root/build-fuzz}

fail() { echo "fuzz-long: $*" >&2; exit 1; }
[[ $seconds =~ ^[1-9][0-9]*$ ]] || fail "give the seconds per target as a positive whole number"

fuzzers=$build/tests/fuzz/fuzzers.txt
[[ -f $fuzzers ]] || fail "$fuzzers is missing; see the usage in $0"

shopt -s nullglob
status=0
while read -r name max_len seeds; do
  fuzzer=$build/tests/fuzz/$name
  [[ -x $fuzzer ]] || fail "$fuzzer is missing; see the usage in $0"
  corpus=$build/tests/fuzz/long-$name-corpus
  mkdir -p "$corpus"
  log=$build/tests/fuzz/long-$name.log
  "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$build/tests/fuzz/long-$name-" "$corpus" "$seeds" >"$log" 2>&1 </dev/null || status=1
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  found=("$build/tests/fuzz/long-$name-"{crash,leak,timeout,oom}-*)
  printf '%-20s %12s executions in %ss (%s/s), %d findings (log: %s)\n' "$name" "$runs" "$seconds" "$rate" \
    "${#found[@]}" "$log"
done <"$fuzzers"
exit $status

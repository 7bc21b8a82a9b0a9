#!/usr/bin/env bash
# Builds a probe that must not compile, and passes only when the compiler
# refuses it for the one header the probe must not reach: a probe that fails
# for any other reason (a typo, a missing dependency) would otherwise pass.
#   expect-refused-include.sh BUILD_DIR TARGET HEADER
set -uo pipefail
build=$1 target=$2 header=$3
if output=$(cmake --build "$build" --target "$target" 2>&1); then
  echo "the probe $target built: $header is reachable from where it must not be"
  exit 1
fi
# GCC: "fatal error: a/b.h: No such file or directory"; clang: "'a/b.h' file not found".
if ! grep -qE "(fatal error: $header: No such file or directory|'$header' file not found)" <<<"$output"; then
  echo "the probe $target failed, but not for want of $header:"
  echo "$output"
  exit 1
fi
echo "the probe $target is refused $header, as it must be"

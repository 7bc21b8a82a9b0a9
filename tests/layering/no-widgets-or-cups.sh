#!/usr/bin/env bash
# The renderer runs on machines without a display or a print service: it must
# load neither Qt Widgets nor libcups.
#   no-widgets-or-cups.sh PROGRAM
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "readelf found no libraries $1 needs"; exit 1; }
if forbidden=$(grep -E '^(libQt6Widgets|libcups)\.' <<<"$needed"); then
  echo "$1 needs $forbidden"
  exit 1
fi
echo "$1 needs: $(paste -sd' ' <<<"$needed")"

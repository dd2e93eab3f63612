#!/bin/bash
# check-deps.sh BUILD_DIR: every call from one subsystem library into another must be a declared
# link edge (kov_subsystem USES or kov_two_way in CMakeLists.txt). Reads the libraries' symbol
# tables and the edge list the configure step writes to BUILD_DIR/kov-links.txt.
set -euo pipefail
build=${1:?usage: check-deps.sh BUILD_DIR}
edges=$build/kov-links.txt
[ -f "$edges" ] || { echo "check-deps: $edges missing (configure first)"; exit 2; }
libs=$(cut -d' ' -f1 "$build/kov-libs.txt")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for l in $libs; do
  nm --defined-only -g "$build/libkov_$l.a" 2>/dev/null | awk 'NF == 3 {print $3}' | sort -u >"$tmp/def_$l"
  nm --undefined-only -g "$build/libkov_$l.a" 2>/dev/null | awk '{print $NF}' | sort -u |
    comm -23 - "$tmp/def_$l" >"$tmp/und_$l"
done
status=0
for from in $libs; do
  for to in $libs; do
    [ "$from" = "$to" ] && continue
    used=$(comm -12 "$tmp/und_$from" "$tmp/def_$to" | head -3 | c++filt | tr '\n' ' ')
    [ -z "$used" ] && continue
    if ! grep -qx "$from $to" "$edges"; then
      echo "check-deps: $from calls $to (${used% }) but CMakeLists.txt declares no such edge"
      status=1
    fi
  done
done
[ $status = 0 ] && echo "check-deps: every call between the libraries is a declared edge"
exit $status

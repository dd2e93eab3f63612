#!/usr/bin/env bash
# Installs the dependencies, builds kov2 and starts it on the bundled data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kov2
KOV2_DATA="$PWD/data" exec ./build/kov2 "$@"

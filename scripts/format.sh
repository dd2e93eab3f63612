#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format. Generated tables (fonts, icons,
# the splash image, the built-in X3D lists) keep their generators' layout.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' \
  | grep -vE '^gw/(fonts_[a-z]+\.cpp|icons\.(cpp|h)|splash_image\.cpp)$|^models/x3d_lists\.cpp$' \
  | xargs clang-format -i "$@"

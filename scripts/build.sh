#!/bin/sh
# Configures and builds Quillox into build/ (or $QUILLOX_BUILD_DIR).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLOX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOX_WERROR=ON "$@"
cmake --build "$build" --parallel "$(nproc)"

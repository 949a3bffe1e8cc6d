#!/bin/sh
# Configures and builds Quillox into build/ (or $QUILLOX_BUILD_DIR).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLOX_BUILD_DIR:-$root/build}
cmake -S "$root" --preset default -B "$build" "$@"
cmake --build "$build" --parallel "$(nproc)"

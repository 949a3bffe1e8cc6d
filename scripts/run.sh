#!/bin/sh
# Installs what is missing, builds, and starts Quillox.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${QUILLOX_BUILD_DIR:-$root/build}/src/app/quillox"

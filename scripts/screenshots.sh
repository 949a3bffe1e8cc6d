#!/bin/sh
# Remakes the README's pictures of Quillox under Xvfb: the main window on a
# folder of photos, the rename dialog in the middle of a run, the about box.
# They go to docs/screenshots/ (or the folder given). The same pictures at a
# scale factor of 2 go to screenshots-x2/ in the build folder, to check that
# nothing is cut off or blurred on a high-resolution screen.
#
#   sh scripts/screenshots.sh [FOLDER]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLOX_BUILD_DIR:-$root/build}
out=${1:-$root/docs/screenshots}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)
e2e=$root/tests/e2e
export QUILLOX_BIN="$build/src/app/quillox" PYTHONPATH="$e2e" PYTHONDONTWRITEBYTECODE=1 \
    PYTHONWARNINGS=ignore::DeprecationWarning
cd "$e2e"
/usr/bin/python3 session.py --screen 1280x900x24 --timeout 300 -- \
    /usr/bin/python3 screenshots.py --out "$out"
/usr/bin/python3 session.py --screen 2800x1800x24 --timeout 300 -- \
    /usr/bin/python3 screenshots.py --out "$build/screenshots-x2" --scale 2

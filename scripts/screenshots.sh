#!/bin/sh
# Remakes the README's pictures of Quillox under Xvfb: the main window on a
# folder of photos, the rename dialog in the middle of a run, the about box.
# They go to docs/screenshots/ (or the folder given), in C.UTF-8 and in the
# users' locale zh_CN.UTF-8 (*-zh_CN.png), whose fonts need taller lines,
# and in zh_CN.UTF-8 at a scale factor of 2 as well (*-zh_CN-x2.png), to
# check that no text is cut off and no picture is blurred on a
# high-resolution screen. The C.UTF-8 ones at a scale factor of 2 go to
# screenshots-x2/ in the build folder.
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
shots() {
    /usr/bin/python3 session.py --screen "$1" --timeout 300 -- \
        /usr/bin/python3 screenshots.py --out "$2" --scale "$3" --locale "$4"
}
shots 1280x900x24 "$out" 1 C.UTF-8
shots 1280x900x24 "$out" 1 zh_CN.UTF-8
shots 2800x1800x24 "$out" 2 zh_CN.UTF-8
shots 2800x1800x24 "$build/screenshots-x2" 2 C.UTF-8

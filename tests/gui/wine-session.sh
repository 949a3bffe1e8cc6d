#!/bin/sh
# Runs a Windows test program under Wine with a display: in a Wine prefix of
# its own, made afresh and removed afterwards, so that the windows reach
# this X server (session.py gives it) whatever display another test's Wine
# started with. Qt's settings go to the program as WINEQT_* (wine-run.sh).
#
#   wine-session.sh WINE-RUN PROGRAM [ARG...]
set -eu
run=$1
shift
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quillox-wine-test.XXXXXX")
export WINEPREFIX
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
/usr/lib/wine/wine64 wineboot --init > /dev/null 2>&1
"$run" "$@"

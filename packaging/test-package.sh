#!/bin/sh
# Installs Quillox from a build folder twice, as `cmake --install` and as the
# Debian package that CPack makes, checks that each puts the program, its
# menu entry, its icons and its AppStream file in place, unpacks the package
# into a temporary root and starts the program from there on the offscreen
# platform: it must come up, stay up, and end when it is told to.
#
#   sh packaging/test-package.sh BUILD_FOLDER APP_ID
set -eu
build=$(cd "$1" && pwd)
app_id=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quillox-package.XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files of an installation under the prefix $1.
check_layout() {
    for file in \
        bin/quillox \
        "share/applications/$app_id.desktop" \
        "share/metainfo/$app_id.metainfo.xml" \
        share/icons/hicolor/scalable/apps/quillox.svg \
        share/icons/hicolor/32x32/apps/quillox.png; do
        [ -f "$1/$file" ] || fail "$file is not installed under $1"
    done
    [ -x "$1/bin/quillox" ] || fail "$1/bin/quillox cannot be run"
    # A PNG's width and height stand at bytes 16 to 23, big-endian.
    size=$(od -An -tu1 -j16 -N8 "$1/share/icons/hicolor/32x32/apps/quillox.png" | tr -s ' ' | sed 's/^ //')
    [ "$size" = "0 0 0 32 0 0 0 32" ] || fail "the 32x32 icon measures: $size"
    grep -qx 'Icon=quillox' "$1/share/applications/$app_id.desktop" || fail "the menu entry names another icon"
    grep -qx 'Exec=quillox' "$1/share/applications/$app_id.desktop" || fail "the menu entry starts another program"
    echo "ok: installed layout under $1"
}

# 1. cmake --install
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
check_layout "$work/prefix"

# 2. The Debian package
(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work/package" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "cpack made no .deb"; }
echo "ok: $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = quillox ] || fail "the package is not called quillox"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6svg6 qt6-qpa-plugins qt6-translations-l10n; do
    case "$depends" in *"$needed"*) ;; *) fail "the package does not depend on $needed: $depends" ;; esac
done
echo "ok: depends on $depends"
dpkg-deb -x "$deb" "$work/root"
check_layout "$work/root/usr"
missing=$(ldd "$work/root/usr/bin/quillox" | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"

# 3. Start the installed program in a folder of its own.
mkdir "$work/folder"
: >"$work/folder/a.txt"
(
    cd "$work/folder"
    exec env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 "$work/root/usr/bin/quillox"
) >"$work/run.log" 2>&1 &
pid=$!
# The program has no way to end on its own: it must still be running after
# it has had three seconds to start, show its window and settle.
ticks=0
while [ "$ticks" -lt 30 ]; do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; cat "$work/run.log"; pid=""; fail "the installed program ended by itself"; }
    sleep 0.1
    ticks=$((ticks + 1))
done
echo "ok: the installed program is running (pid $pid)"
kill -TERM "$pid"
ticks=0
while kill -0 "$pid" 2>/dev/null && [ "$ticks" -lt 50 ]; do
    sleep 0.1
    ticks=$((ticks + 1))
done
kill -0 "$pid" 2>/dev/null && fail "the installed program did not end on SIGTERM"
status=0
wait "$pid" || status=$?
pid=""
# A termination request ends the program as closing its window does.
[ "$status" -eq 0 ] || { cat "$work/run.log"; fail "the program ended with status $status after SIGTERM, not 0"; }
echo "ok: the installed program ended cleanly on SIGTERM"

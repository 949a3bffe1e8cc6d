#!/bin/sh
# The installer under Wine on Xvfb, as a user on Chinese Windows meets it:
# a Wine prefix of its own in the zh_CN locale, the installer's first page,
# an install through its pages, the Start menu of Wine's desktop open on
# the entry "Quillox 文件批量改名", the program started from that entry in
# the Pictures folder with a few photos in it, and the uninstall entry with
# the program's icon as Wine's "add and remove programs" lists it (Wine's
# Start menu shows no icons). Pictures go to docs/screenshots/ (or the
# folder given).
#
#   sh scripts/windows/installer-screenshots.sh [FOLDER]
#
# Run scripts/build-windows.sh first; it leaves the installer in
# build-windows/ (or $QUILLOX_WINDOWS_BUILD_DIR).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUILLOX_WINDOWS_BUILD_DIR:-$root/build-windows}
out=${1:-$root/docs/screenshots}
setup=$(ls "$build"/quillox-*-windows-x64-setup.exe 2>/dev/null | head -n 1)
[ -n "$setup" ] || { echo "no installer in $build: run scripts/build-windows.sh first" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Wine takes its locale (code page 936, Chinese texts of its own) from the
# host's; the host needs that locale made.
if ! locale -a | grep -qix 'zh_CN.utf8'; then
    localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 TZ=Asia/Shanghai
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d "${TMPDIR:-/tmp}/quillox-wine-installer.XXXXXX")
# A home of its own: Wine links the user's folders (Pictures among them)
# to the home's.
mkdir "$work/home"
export WINEPREFIX="$work/prefix" HOME="$work/home"
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1000x700x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
wine=/usr/lib/wine/wine64
$wine wineboot --init > /dev/null 2>&1

# shot NAME GEOMETRY: the part of the screen given (WxH+X+Y).
shot() {
    import -display "$display" -window root -crop "$2" +repage "$out/$1"
    echo "== $out/$1"
}
# Waits (up to a minute) until the command succeeds.
until_ok() {
    tries=0
    until "$@" > /dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || { echo "gave up waiting for: $*" >&2; exit 1; }
        sleep 0.1
    done
}
installed() { [ -f "$WINEPREFIX/drive_c/Program Files/Quillox/uninstall.exe" ]; }

# Wine's desktop with its shell: a task bar with a Start menu (the desktop
# named "shell" has them). Its windows are not windows of the X server: the
# script can't wait for them by name, and gives each step a few seconds.
settle() { sleep 3; }
$wine explorer /desktop=shell,1000x700 > /dev/null 2>&1 &
settle

# The installer's pages, in Chinese; Enter takes the default button of
# each: next, install, finish.
$wine "$setup" > /dev/null 2>&1 &
settle
shot windows-installer.png 580x472+210+124
xdotool key Return
settle
xdotool key Return
until_ok installed
settle
xdotool key Return
settle

# A few photos in the Pictures folder, where the menu entry starts Quillox.
pictures=$(winepath -u "$($wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v 'My Pictures' | tr -d '\r' | sed -n 's/.*REG_SZ *//p')")
size=20000
for name in 西湖日出 断桥残雪 雷峰塔夕照 灵隐寺; do
    head -c $size /dev/zero > "$pictures/$name.jpg"
    size=$((size + 57000))
done

# The Start menu, from its button at the left of the task bar, open on
# the programs.
xdotool mousemove 25 690 click 1
settle
xdotool mousemove 50 615
settle
shot windows-start-menu.png 300x110+0+590
# Quillox started from its entry lists the Pictures folder.
xdotool mousemove 170 615 click 1
settle
settle
shot windows-installed.png 760x700+0+0
# The uninstall entry with the program's icon, as Wine's "add and remove
# programs" shows it.
$wine control appwiz.cpl > /dev/null 2>&1 &
settle
settle
shot windows-uninstall-entry.png 583x556+3+23

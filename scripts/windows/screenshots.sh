#!/bin/sh
# quillox.exe under Wine on Xvfb, as a user on Chinese Windows sees it: a
# Wine prefix of its own in the zh_CN locale, a folder of photos with
# Chinese names on drive C:, a batch rename of all of them with the base
# text 杭州_ and the start number 1, then the about box. Pictures go to
# docs/screenshots/ (or the folder given); the script fails when the files
# do not end up with their new names.
#
#   sh scripts/windows/screenshots.sh [FOLDER]
#
# Run scripts/build-windows.sh first; it leaves quillox-windows-x64/ in
# build-windows/ (or $QUILLOX_WINDOWS_BUILD_DIR).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUILLOX_WINDOWS_BUILD_DIR:-$root/build-windows}
out=${1:-$root/docs/screenshots}
program=$build/quillox-windows-x64/quillox.exe
[ -f "$program" ] || { echo "no $program: run scripts/build-windows.sh first" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Wine takes its locale (code page 936, Chinese window titles) from the
# host's; the host needs that locale made.
if ! locale -a | grep -qix 'zh_CN.utf8'; then
    localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 TZ=Asia/Shanghai
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quillox-wine-shots.XXXXXX")
export WINEPREFIX
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1000x700x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
export DISPLAY=$display
/usr/lib/wine/wine64 wineboot --init > /dev/null 2>&1

photos="$WINEPREFIX/drive_c/照片/杭州 2024"
mkdir -p "$photos" "$WINEPREFIX/drive_c/照片/旅行"
size=20000
for name in 西湖日出 断桥残雪 雷峰塔夕照 灵隐寺 龙井茶园 河坊街夜景; do
    head -c $size /dev/zero > "$photos/$name.jpg"
    size=$((size + 57000))
done
echo "游记" > "$photos/游记.txt"

shot() {
    import -display "$display" -window root -crop 670x580+90+0 +repage "$out/$1"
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
renamed() { [ "$(ls "$photos" | grep -c "^杭州_")" -ge "$1" ]; }

# In a Wine desktop of its own, which draws Windows' frames. Its windows
# are not windows of the X server: the script can't wait for them by name,
# and gives each step a few seconds.
settle() { sleep 3; }
(cd "$photos" && /usr/lib/wine/wine64 explorer /desktop=quillox,1000x700 "$(winepath -w "$program")" > /dev/null 2>&1 &)
sleep 10
shot windows-main-window.png

# All seven files selected, the batch rename command from the tool bar.
xdotool mousemove 330 173 click 1 keydown shift mousemove 330 275 click 1 keyup shift
xdotool mousemove 140 75 click 1
settle
# Typed Chinese text does not pass through xdotool into Wine; pasted it does.
printf '杭州_' | xclip -selection clipboard
xdotool mousemove 460 100 click 1 key ctrl+a BackSpace ctrl+v
xdotool mousemove 410 148 click --repeat 3 1 type 1
xdotool mousemove 511 494 click 1
settle
xdotool key Return
until_ok renamed 3
shot windows-rename-running.png
until_ok renamed 7
settle
xdotool key Return
settle
shot windows-renamed.png
# The about box, from the tool bar's 帮助 button; Enter closes it.
xdotool mousemove 179 75 click 1
settle
shot windows-about-box.png
xdotool key Return
ls "$photos"

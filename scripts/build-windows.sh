#!/bin/sh
# Quillox for Windows (x86_64), made and tested on Debian 12: installs what
# is missing, unpacks Qt for Windows, cross-builds quillox.exe and the test
# programs, makes quillox-windows-x64/ (quillox.exe and exactly what it
# needs), quillox-windows-x64.zip and the installer
# quillox-<version>-windows-x64-setup.exe (NSIS, cmake/WindowsInstaller.cmake),
# then runs every test that applies to Windows under Wine, in a Wine prefix
# of its own (the installer's test makes one more of its own).
#
#   sh scripts/build-windows.sh
#
# Everything goes to build-windows/ (or $QUILLOX_WINDOWS_BUILD_DIR). Qt for
# Windows comes from qt6-mingw-6.4.2.tar.xz in $QUILLOX_WINDOWS_QT_CACHE
# (default: ../shared/windows beside this tree) or, made by an earlier run,
# in the build folder. Where there is none, it is built from Debian's
# qt6-base source package (scripts/windows/build-qt.sh): about 35 minutes on
# 2 cores. QUILLOX_WINDOWS_TESTS=0 leaves the tests out.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLOX_WINDOWS_BUILD_DIR:-$root/build-windows}
cache=${QUILLOX_WINDOWS_QT_CACHE:-$root/../shared/windows}
tarball=qt6-mingw-6.4.2.tar.xz

"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" "$root/scripts/windows-packages.txt"
mkdir -p "$build"
build=$(cd "$build" && pwd)

qt=$build/qt6-mingw
if [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    if [ -f "$cache/$tarball" ]; then
        echo "== Qt for Windows from $cache/$tarball"
        tar -xJf "$cache/$tarball" -C "$build"
    else
        if [ ! -f "$build/$tarball" ]; then
            echo "== No $tarball in $cache: building Qt for Windows from Debian's source package."
            echo "== This takes about 35 minutes on 2 cores."
            sh "$root/scripts/windows/build-qt.sh" "$build/qt-from-source" "$build/$tarball"
        fi
        tar -xJf "$build/$tarball" -C "$build"
    fi
fi

tests=ON
[ "${QUILLOX_WINDOWS_TESTS:-1}" != 0 ] || tests=OFF
cmake -S "$root" --preset windows -B "$build/quillox" -DBUILD_TESTING=$tests -DCMAKE_PREFIX_PATH="$qt"
cmake --build "$build/quillox" --parallel "$(nproc)"

bundle=quillox-windows-x64
rm -rf "${build:?}/$bundle" "$build/$bundle.zip"
cmake --install "$build/quillox" --prefix "$build/$bundle" --strip
(cd "$build" && cmake -E tar cf "$bundle.zip" --format=zip "$bundle")
echo "== $build/$bundle.zip"
rm -f "$build"/quillox-*-windows-x64-setup.exe
for setup in "$build/quillox"/quillox-*-windows-x64-setup.exe; do
    cp "$setup" "$build/"
    echo "== $build/${setup##*/}"
done

[ "$tests" = ON ] || exit 0

# A fresh Wine prefix, and one Wine server for all the tests.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quillox-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
/usr/lib/wine/wineserver --persistent
/usr/lib/wine/wine64 wineboot --init > /dev/null 2>&1
cd "$build/quillox"
# A test that hangs under Wine runs once more; a second hang fails. (Once,
# in many runs, tst_navigation hung in a step of the open filter list while
# the stage ran two tests at a time; it never did alone, nor on Linux.)
ctest --output-on-failure --timeout 600 -j "$(nproc)" --repeat after-timeout:2

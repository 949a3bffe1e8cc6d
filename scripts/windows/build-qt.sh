#!/bin/sh
# Builds Qt for Windows (x86_64, mingw-w64 with posix threads) from Debian's
# own qt6-base source package, the version of the host's Qt, and packs it as
# a relocatable prefix "qt6-mingw/" in a .tar.xz: QtCore, QtGui, QtWidgets,
# QtTest, the windows, offscreen and minimal platform plugins, the Windows
# style plugin, and the compiler's runtime DLLs in bin/. About 35 minutes on
# 2 cores. scripts/build-windows.sh calls it when no ready prefix is found.
#
#   sh scripts/windows/build-qt.sh WORK-FOLDER OUTPUT.tar.xz
#
# apt-get source needs deb-src entries in the apt sources; where there are
# none, one for Debian 12 is added (/etc/apt/sources.list.d/quillox-deb-src.sources).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1
output=$2
jobs=${QUILLOX_QT_BUILD_JOBS:-$(nproc)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
log=$work/logs
mkdir -p "$log"

# The host's moc, rcc and uic build the Windows Qt: the same version.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
echo "== Qt $version for Windows, in $work (logs in $log)"

if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "== adding Debian 12's source packages to the apt sources"
    cat > /etc/apt/sources.list.d/quillox-deb-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get -o DPkg::Lock::Timeout=600 update
fi
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
    dpkg-dev g++-mingw-w64-x86-64-posix cmake ninja-build qt6-base-dev qt6-base-dev-tools xz-utils

cd "$work"
if [ ! -f "qt6-base_$version.dsc" ]; then
    apt-get source --download-only "qt6-base=$version"
fi
rm -rf qtbase-src build prefix
dpkg-source -x "qt6-base_$version.dsc" qtbase-src > "$log/unpack.log"
# Debian's repacked source has no src/3rdparty/wintab: the windows plugin
# goes without WinTab tablets (Windows Ink still works).
patch -d qtbase-src -p1 < "$here/qtbase-no-wintab.patch"
# Without Direct2D, DirectWrite 3 stays on and the windows plugin does not
# link: it is guarded by both.
patch -d qtbase-src -p1 < "$here/qtbase-directwrite3-needs-direct2d.patch"

mkdir build
cd build
echo "== configuring ($(date +%T))"
cmake -G Ninja ../qtbase-src \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$work/prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_pkg_config=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF -DFEATURE_fontconfig=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_androiddeployqt=OFF \
    -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    > "$log/configure.log" 2>&1
echo "== building with $jobs jobs ($(date +%T))"
nice ninja -j"$jobs" > "$log/build.log" 2>&1
cmake --install . --strip > "$log/install.log" 2>&1

# The compiler's runtime beside Qt's DLLs, without the debug information
# Debian ships in it (23 MB in libstdc++ alone).
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$work/prefix/bin/"
    x86_64-w64-mingw32-strip --strip-unneeded "$work/prefix/bin/$dll"
done

echo "== packing $output ($(date +%T))"
tar -C "$work" --transform 's#^prefix#qt6-mingw#' -cJf "$output" prefix

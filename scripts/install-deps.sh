#!/bin/sh
# Installs the Debian packages listed in debian-packages.txt (or in the list
# given) that are missing, and makes the locale zh_CN.UTF-8 where it is
# missing. Safe to run again: it does nothing when everything is there.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
list=${1:-$here/debian-packages.txt}
packages=$(grep -v '^#' "$list" | grep -v '^[[:space:]]*$')
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages:$missing" >&2
        echo "Run this as root (or with sudo) to install them." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    # Another installation may hold the package database for a while.
    apt-get -o DPkg::Lock::Timeout=600 update
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $missing
fi

# The windows are tested in the users' locale as well as in C.UTF-8, and
# Wine takes its locale from the host's: glibc's zh_CN.UTF-8 must be made.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "The locale zh_CN.UTF-8 is missing." >&2
        echo "Run this as root (or with sudo) to make it." >&2
        exit 1
    fi
    if grep -q '^# *zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
        sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
        echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
    fi
    locale-gen
fi

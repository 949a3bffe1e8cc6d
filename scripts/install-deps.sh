#!/bin/sh
# Installs the Debian packages listed in debian-packages.txt (or in the list
# given) that are missing, and makes the system's zh_CN.UTF-8 locale where
# the list is the main one and it is missing (the benchmark runs `ls -l` in
# the users' locale). Safe to run again: it does nothing when everything is
# there.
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
locale_missing=""
if [ -z "${1:-}" ] && ! locale -a 2>/dev/null | grep -qx 'zh_CN.utf8'; then
    locale_missing=zh_CN.UTF-8
fi
if [ -z "$missing" ] && [ -z "$locale_missing" ]; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    [ -z "$missing" ] || echo "Missing packages:$missing" >&2
    [ -z "$locale_missing" ] || echo "Missing locale: $locale_missing" >&2
    echo "Run this as root (or with sudo) to install them." >&2
    exit 1
fi
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    # Another installation may hold the package database for a while.
    apt-get -o DPkg::Lock::Timeout=600 update
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $missing
fi
if [ -n "$locale_missing" ]; then
    # Uncommented in the list of locales to make, so that locale-gen keeps
    # it, then made.
    if ! grep -qx "$locale_missing UTF-8" /etc/locale.gen; then
        if grep -qx "# $locale_missing UTF-8" /etc/locale.gen; then
            sed -i "s/^# $locale_missing UTF-8\$/$locale_missing UTF-8/" /etc/locale.gen
        else
            echo "$locale_missing UTF-8" >>/etc/locale.gen
        fi
    fi
    locale-gen
fi

#!/bin/sh
# Makes the Debian package from a build folder, as test-package.sh does, and
# runs lintian on it as a packager would. Any error or warning fails the
# check, and so does any informational tag that is not accepted below with
# its reason. Pedantic and experimental tags are shown, for information.
# Exits with 77 (skipped) where lintian is not installed.
#
#   sh packaging/lint-package.sh BUILD_FOLDER
set -eu
if ! command -v lintian >/dev/null; then
    echo "lintian is missing: skipped"
    exit 77
fi
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quillox-lintian.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Informational tags that are accepted, one name a line, each after a
# comment that says why it can't be helped. None so far.
accepted_info_tags="
"

(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work/package" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "cpack made no .deb"; }
echo "lintian $(lintian --print-version) on $(basename "$deb")"

# --no-cfg: a lintianrc of the machine or the user must not hide any tag.
# lintian refuses to run as root unless told that it may.
as_root=""
[ "$(id -u)" -ne 0 ] || as_root=--allow-root
status=0
lintian --no-cfg $as_root --fail-on none --display-info --pedantic --display-experimental \
    --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
[ "$status" -eq 0 ] || fail "lintian could not check the package (status $status)"

# Lines are "<level>: <package>[ <type>]: <tag> [<context>]".
findings=$(grep -E '^[EWI]: ' "$work/lintian.log" || true)
for tag in $accepted_info_tags; do
    findings=$(printf '%s\n' "$findings" | grep -vE "^I: [^:]+: $tag( |\$)" || true)
done
if [ -n "$findings" ]; then
    echo >&2
    echo "lintian has found, in $(basename "$deb"):" >&2
    printf '%s\n' "$findings" >&2
    fail "lintian tags above the pedantic level"
fi
echo "ok: lintian finds no error, no warning and no informational tag but those accepted"

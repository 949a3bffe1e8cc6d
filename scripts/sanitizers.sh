#!/bin/sh
# Builds Quillox with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $QUILLOX_ASAN_BUILD_DIR) and runs every test there. Any
# report stops the test that made it, and so fails the run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLOX_ASAN_BUILD_DIR:-$root/build-asan}
"$root/scripts/install-deps.sh"
# Debug: Qt's own checks in its inline code are on as well; -O1 keeps the
# suite quick (CMakePresets.json, "sanitizers").
cmake -S "$root" --preset sanitizers -B "$build"
cmake --build "$build" --parallel "$(nproc)"
# No suppressions: every report counts. (strict_string_checks stays off: it
# takes the length-bounded strndup calls of libxkbcommon, which the windows
# load under X, for overflows.)
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Every child of the crash test maps the sanitizers' shadow memory anew: the
# swap alone goes through every file call here, the release build's run of
# the suite takes every small plan.
export QUILLOX_CRASH_CALLS="${QUILLOX_CRASH_CALLS:-one}"
cd "$build"
# The Debian package is made from a release build and checked there (the
# README's test command); a sanitizer build is not one to package, and
# lintian rightly finds its binary unhardened.
ctest --output-on-failure --timeout 900 -j "$(nproc)" --exclude-regex '^debian_package_'

#!/bin/sh
# Builds Quillox with ThreadSanitizer into build-tsan/ (or
# $QUILLOX_TSAN_BUILD_DIR) and runs there the tests whose code runs on
# several threads and the benchmark's quick run: those with the CTest label
# "threads" (tests/CMakeLists.txt, which names them and the target that
# builds them). A report with a frame of the program fails the test that
# made it, and so the run. Qt is not instrumented: what it does by itself
# is not watched (ignore_noninstrumented_modules), and any report still made
# entirely inside it is suppressed with its reason in
# scripts/threadsanitizer.supp.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLOX_TSAN_BUILD_DIR:-$root/build-tsan}
"$root/scripts/install-deps.sh"
cmake -S "$root" --preset threadsanitizer -B "$build"
cmake --build "$build" --target quillox_thread_tests --parallel "$(nproc)"
# halt_on_error: the first report ends the process with exitcode, so that a
# test or the benchmark fails however it reads its own result.
# die_after_fork=0: the benchmark starts ls -l through QProcess, whose child
# the sanitizer would otherwise end as soon as a thread starts in it.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:ignore_noninstrumented_modules=1:die_after_fork=0:second_deadlock_stack=1:history_size=4:suppressions=$root/scripts/threadsanitizer.supp"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --label-regex '^threads$'

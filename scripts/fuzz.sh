#!/bin/sh
# Builds the libFuzzer targets with clang into build-fuzz/ (or
# $QUILLOX_FUZZ_BUILD_DIR) and runs each for $QUILLOX_FUZZ_SECONDS seconds
# (default 5; 0 builds only), starting from the seed corpus in fuzz/corpus/.
# New inputs go to a scratch folder, not into the repository.
#   QUILLOX_FUZZ_SECONDS=600 sh scripts/fuzz.sh      # a long run by hand
#   QUILLOX_FUZZ_TARGETS="wildcard" sh scripts/fuzz.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLOX_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${QUILLOX_FUZZ_SECONDS:-5}
targets=${QUILLOX_FUZZ_TARGETS:-strtoint wildcard fileext newname journal}
"$root/scripts/install-deps.sh"
cmake -S "$root" --preset fuzz -B "$build"
cmake --build "$build" --parallel "$(nproc)" --target quillox_fuzz
[ "$seconds" -gt 0 ] || exit 0
for target in $targets; do
    work="$build/corpus-work/$target"
    mkdir -p "$work"
    # The wildcard target skips inputs over 512 bytes (its reference is slow).
    length=4096
    [ "$target" = wildcard ] && length=512
    echo "== fuzz_$target for $seconds s"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$length" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-$target-" "$work" "$root/fuzz/corpus/$target"
done

#!/usr/bin/env bash
# Runs each libFuzzer target of a ZORVIK_FUZZ build for a while.
# Usage: fuzz.sh BUILDDIR SECONDS
# The corpora grow in BUILDDIR/fuzz/corpus/<target> (seeded from tests/fuzz/seeds);
# an input that breaks a target is kept in BUILDDIR/fuzz/artifacts and ends the run
# with status 1.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
src=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
for target in engine registry; do
    corpus=$build/fuzz/corpus/$target
    artifacts=$build/fuzz/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    echo "fuzz_$target: $seconds s"
    if ! TMPDIR=$scratch "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -max_len=4000 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "$src/tests/fuzz/seeds/$target" 2>"$build/fuzz/$target.log"; then
        echo "fuzz_$target found a fault: see $build/fuzz/$target.log and $artifacts" >&2
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz/$target.log"
done
exit $status

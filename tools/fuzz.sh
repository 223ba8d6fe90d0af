#!/usr/bin/env bash
# Runs libFuzzer targets of a ZORVIK_FUZZ build for a while.
# Usage: fuzz.sh BUILDDIR SECONDS [TARGET...]   (TARGET: engine, suggest, registry,
#        checker, settings, userdict, image; default all). With FUZZ_RUNS=N a target also
#        stops after N executions; FUZZ_MAX_LEN sets the longest input (default 4000
#        bytes); FUZZ_TIMEOUT the seconds one input may take (default 10, wall clock:
#        raise it for a run that may be paused).
# The corpora grow in BUILDDIR/fuzz/corpus/<target> (seeded from tests/fuzz/seeds);
# an input that breaks a target is kept in BUILDDIR/fuzz/artifacts and ends the run
# with status 1. Each target's executions, rate and coverage are printed at its end.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(engine suggest registry checker settings userdict image)
src=$(cd "$(dirname "$0")/.." && pwd)
# The settings and user-dictionary targets write and sync a file for every input: on a
# tmpfs (/dev/shm, unless TMPDIR says otherwise) that costs nothing, on a disk it makes
# them tens of times slower.
scratch_base=${TMPDIR:-}
if [ -z "$scratch_base" ]; then
    scratch_base=/tmp
    [ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base=/dev/shm
fi
scratch=$(mktemp -d "$scratch_base/zorvik-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# UBSan only prints a report and goes on unless told to stop: an input that reaches
# undefined behaviour must end the run and be kept like any other fault.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
status=0
for target in "${targets[@]}"; do
    corpus=$build/fuzz/corpus/$target
    artifacts=$build/fuzz/artifacts/$target
    log=$build/fuzz/$target.log
    mkdir -p "$corpus" "$artifacts"
    echo "fuzz_$target: $seconds s${FUZZ_RUNS:+ or $FUZZ_RUNS runs}"
    start=$(date +%s)
    if ! TMPDIR=$scratch "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
        ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} -max_len="${FUZZ_MAX_LEN:-4000}" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "$src/tests/fuzz/seeds/$target" 2>"$log"; then
        echo "fuzz_$target found a fault: see $log and $artifacts" >&2
        status=1
    fi
    elapsed=$(($(date +%s) - start))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "  executions: ${runs:-?} in ${elapsed} s (${runs:+$((runs / (elapsed > 0 ? elapsed : 1)))} per second)"
    echo "  last status: $(grep -E '^#[0-9]+' "$log" | tail -1)"
done
exit $status

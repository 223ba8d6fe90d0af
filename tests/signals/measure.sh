#!/usr/bin/env bash
# The measuring helpers of tests/e2e/pulse.sh on recordings made with sox, as parec makes
# them (raw, mono, 48 kHz, 16 bit), under the C locale and under a Polish one, whose
# decimal separator is a comma (the clipboard tests run under it).
# Usage: measure.sh
set -uo pipefail
case_name=measure
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-measure-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() {
    echo "FAIL [$case_name]: $*" >&2
    exit 1
}
# shellcheck source=../e2e/pulse.sh
source "$here/../e2e/pulse.sh"

# The Polish locale built here, so that the machine need not have it generated.
mkdir "$root/locale"
localedef -i pl_PL -f UTF-8 "$root/locale/pl_PL.UTF-8" >"$root/localedef.log" 2>&1 ||
    fail "the Polish locale cannot be built: $(cat "$root/localedef.log")"

# recording NAME PARTS...: $root/NAME.raw of the parts in turn, each "silence SECONDS"
# or "tone HZ SECONDS" (a sine at half of full scale)
recording() {
    local name=$1
    shift
    : >"$root/$name.raw"
    while [ $# -gt 0 ]; do
        if [ "$1" = silence ]; then
            sox -n -r 48000 -b 16 -c 1 -e signed -t raw "$root/part.raw" trim 0 "$2"
            shift 2
        else
            sox -n -r 48000 -b 16 -c 1 -e signed -t raw "$root/part.raw" synth "$3" sine "$2" vol 0.5
            shift 3
        fi
        cat "$root/part.raw" >>"$root/$name.raw"
    done
    pulse_raw_to_wav "$root/$name.raw" "$root/$name.wav"
}

recording tone silence 0.5 tone 1000 0.010 silence 0.5
recording quiet silence 1
recording cut silence 0.5 tone 1000 0.010 silence 0.1 # not yet 0.3 s of silence after it

for locale in C pl_PL.UTF-8; do
    export LANG=$locale LOCPATH=$root/locale
    case_name="measure $locale"
    [ "$locale" = C ] || [ "$(locale -k decimal_point)" = 'decimal_point=","' ] ||
        fail "the built locale has no decimal comma: $(locale -k decimal_point)"
    read -r hz ms < <(pulse_measure tone)
    ((hz >= 950 && hz <= 1050 && ms >= 9 && ms <= 11)) || fail "the tone measured $hz Hz, $ms ms"
    [ "$(pulse_bounds tone)" = "0.500 0.510" ] || fail "the tone lies at $(pulse_bounds tone)"
    read -r _ quiet_ms < <(pulse_measure quiet)
    [ "$quiet_ms" = 0 ] || fail "silence measured $quiet_ms ms"
    pulse_sound_started tone || fail "the tone is not heard"
    pulse_sound_ended tone || fail "the tone followed by 0.5 s of silence has not ended"
    pulse_sound_started quiet && fail "a sound is heard in silence"
    pulse_sound_ended quiet && fail "a sound has ended in silence"
    pulse_sound_ended cut && fail "the tone has ended after only 0.1 s of silence"
    echo "$locale: the tone $hz Hz $ms ms at $(pulse_bounds tone)"
done
echo "PASS [measure]"

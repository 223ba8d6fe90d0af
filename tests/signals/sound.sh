#!/usr/bin/env bash
# The confirmation sounds played for real into a private PulseAudio server's null sink,
# recorded from its monitor and measured.
# Usage: sound.sh CASE BINDIR   (the driver is BINDIR/../tests/sound_driver; the default
# sounds are in BINDIR/sounds)
case_name=$1
bindir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=../e2e/pulse.sh
source "$here/../e2e/pulse.sh"

pulse_start

# The driver plays what it is told on its input and answers each line.
coproc DRIVER { "$bindir/../tests/sound_driver" "$bindir/sounds" 2>"$root/driver.log"; }
pids+=("$DRIVER_PID")
# ask LINE: sends a command and puts the driver's answer in $answer
ask() {
    echo "$1" >&"${DRIVER[1]}"
    read -r -t 60 answer <&"${DRIVER[0]}" || fail "no answer from the driver to: $1"
}

# within VALUE LOW HIGH: LOW <= VALUE <= HIGH
within() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }

# record NAME COMMAND: records while the driver runs COMMAND, until the sound has ended;
# $answer holds the driver's answer
record() {
    pulse_record_start "$1"
    ask "$2"
    wait_for 30 pulse_sound_ended "$1" || fail "$2: no sound, or it does not end"
    pulse_record_stop "$1"
}

# sounds_like NAME FILE RESULT HZ MS TOLERANCE: plays FILE without waiting; the driver's
# result must be RESULT (1: the file itself was taken), and the recording HZ (within 10%)
# and MS (within TOLERANCE ms) long.
sounds_like() {
    local name=$1 file=$2 want=$3 want_hz=$4 want_ms=$5 tolerance=$6 result hz ms
    record "$name" "play $file 0"
    read -r _ result _ <<<"$answer"
    read -r hz ms < <(pulse_measure "$name")
    echo "$file: result $result; recorded $hz Hz, $ms ms; expected $want_hz Hz, $want_ms ms"
    [ "$result" = "$want" ] || fail "$file: result $result"
    within "$ms" $((want_ms - tolerance)) $((want_ms + tolerance)) || fail "$file: $ms ms recorded"
    within "$hz" $((want_hz * 9 / 10)) $((want_hz * 11 / 10)) || fail "$file: $hz Hz recorded"
}

case $case_name in
bleep)
    # The three confirmation tones, and a longer one; Bleep returns when the tone ends.
    for tone in "1000 10" "2000 10" "3000 10" "440 300"; do
        read -r freq ms <<<"$tone"
        record "tone$freq" "bleep $freq $ms"
        read -r _ elapsed <<<"$answer"
        read -r got length < <(pulse_measure "tone$freq")
        echo "bleep $freq Hz $ms ms: recorded $got Hz, $length ms; returned after $elapsed ms"
        within "$got" $((freq * 95 / 100)) $((freq * 105 / 100)) || fail "bleep $freq: recorded at $got Hz"
        within "$length" $((ms - ms / 10)) $((ms + ms / 10 + 1)) || fail "bleep $freq: $length ms long"
        [ "$elapsed" -ge "$ms" ] || fail "bleep $freq $ms returned after $elapsed ms"
    done
    ;;

wave)
    # A wave file played to its end (waited for), and one that replaces it while it plays.
    sox -n -r 44100 -b 16 -c 1 "$root/a440.wav" synth 0.3 sine 440 vol 0.5
    sox -n -r 44100 -b 16 -c 1 "$root/long.wav" synth 6 sine 440 vol 0.5
    sox -n -r 44100 -b 16 -c 1 "$root/short.wav" synth 0.2 sine 880 vol 0.5
    record waited "play $root/a440.wav 1"
    read -r _ result elapsed <<<"$answer"
    read -r got length < <(pulse_measure waited)
    echo "waited for: result $result, returned after $elapsed ms; recorded $got Hz, $length ms"
    [ "$result" = 1 ] || fail "the wave file was not taken"
    [ "$elapsed" -ge 280 ] || fail "a waited-for sound of 300 ms returned after $elapsed ms"
    within "$got" 430 450 || fail "recorded at $got Hz"
    within "$length" 290 310 || fail "recorded $length ms"

    # Without waiting the call returns while the long sound plays (else the short one
    # could only start after it), and the short one cuts it off.
    pulse_record_start replaced
    ask "play $root/long.wav 0"
    [ "${answer#played 1 }" != "$answer" ] || fail "the long sound was not taken: $answer"
    wait_for 30 pulse_sound_started replaced || fail "the long sound is not heard"
    ask "play $root/short.wav 0"
    wait_for 30 pulse_sound_ended replaced || fail "the sounds do not end"
    pulse_record_stop replaced
    read -r start end < <(pulse_bounds replaced)
    read -r _ length < <(pulse_measure replaced)
    tail_start=$(awk -v e="$end" 'BEGIN { print e - 0.15 }')
    read -r last _ < <(pulse_measure_part replaced "$tail_start" 0.1)
    echo "replaced: $length ms of sound from $start s, ending at $last Hz"
    [ "$length" -lt 5000 ] || fail "the long sound was not cut off ($length ms of sound)"
    within "$last" 860 900 || fail "the short sound is not the last one heard ($last Hz)"
    ;;

default_sound)
    # A missing and a damaged file give the sound theme's default sound, which is what
    # the theme's bell sounds like when played itself.
    bell=/usr/share/sounds/freedesktop/stereo/bell.oga
    [ -f "$bell" ] || fail "the sound theme has no bell ($bell): sound-theme-freedesktop"
    printf 'not a sound\n' >"$root/damaged.wav"
    record bell "play $bell 0"
    [ "$answer" != "${answer#played 1}" ] || fail "the theme's bell was not taken: $answer"
    read -r bell_hz bell_ms < <(pulse_measure bell)
    echo "the theme's bell: $bell_hz Hz, $bell_ms ms"
    [ "$bell_ms" -gt 50 ] || fail "the bell is too short to compare ($bell_ms ms)"
    for file in "$root/missing.wav" "$root/damaged.wav" NoSuchSound.wav; do
        sounds_like "$(basename "$file" .wav)" "$file" 0 "$bell_hz" "$bell_ms" 30
    done
    ;;

default_files)
    # The three default sounds, by their bare names from the program's sound folder,
    # sound as the files do; the clipboard confirmation plays its file or its tone.
    for name in WordOk TekstOk ClipBoard; do
        file=$bindir/sounds/$name.wav
        [ -f "$file" ] || fail "the build did not make $file"
        read -r want_hz want_ms < <(pulse_measure_file "$file")
        sounds_like "$name" "$name.wav" 1 "$want_hz" "$want_ms" 10
    done
    record clipboard_tone "clipboard 1"
    read -r hz ms < <(pulse_measure clipboard_tone)
    echo "clipboard signal, speaker only: $hz Hz, $ms ms"
    within "$hz" 2850 3150 || fail "the clipboard tone is at $hz Hz"
    within "$ms" 9 11 || fail "the clipboard tone is $ms ms long"
    ;;

*)
    fail "no such case"
    ;;
esac
echo "ok $case_name"

# A private PulseAudio server with a null sink, and what the sink plays recorded and
# measured. Sourced after tests/e2e/lib.sh (or anything that gives the same): it uses
# $root (a private folder), $XDG_RUNTIME_DIR (mode 0700), the array pids (every process
# started here is added to it, for the caller's trap), fail and wait_for.
#
#   pulse_start            starts the server on $XDG_RUNTIME_DIR/pa.sock with the sink
#                          "nullsink" (48 kHz) and exports PULSE_SERVER, so that programs
#                          started afterwards play there; keeps the sink awake with a
#                          silent stream (a suspended sink loses short sounds). Fails the
#                          test when the server does not answer.
#   pulse_record_start NAME
#                          records the sink's monitor into $root/NAME.raw (mono, 48 kHz,
#                          16 bit); returns once the recording runs.
#   pulse_sound_started NAME
#                          true when the recording so far holds a sound.
#   pulse_sound_ended NAME [SILENCE]
#                          true when the recording so far holds a sound followed by at
#                          least SILENCE seconds (default 0.3) of silence.
#                          Poll these two with wait_for.
#   pulse_record_stop NAME ends the recording and makes $root/NAME.wav of it.
#   pulse_measure NAME     prints "FREQUENCY_HZ LENGTH_MS" of the sound in $root/NAME.wav,
#                          the silence before and after it left out ("0 0": no sound).
#   pulse_bounds NAME      prints "START END", in seconds, of the sound in $root/NAME.wav.
#   pulse_measure_part NAME START LENGTH
#                          prints "FREQUENCY_HZ LENGTH_MS" of the part of $root/NAME.wav
#                          from START seconds, LENGTH seconds long (START may come from
#                          pulse_bounds).
#   pulse_measure_file FILE
#                          pulse_measure for any sound file sox reads (a reference).
# A sample counts as silence below 0.5% of full scale ($PULSE_SILENCE to change it). The
# frequency is sox's rough estimate from zero crossings: good for one tone, a mean for a
# mix.
# The numbers are read and written in the C locale whatever the caller's (the clipboard
# tests run under a Polish one, whose decimal comma makes awk read sox's "0.010" as 0).

pulse_level() { echo "${PULSE_SILENCE:-0.5}%"; }

pulse_answers() { pactl info >/dev/null 2>&1; }

pulse_start() {
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pa.sock
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pa.sock auth-anonymous=1" \
        -L "module-null-sink sink_name=nullsink rate=48000" >"$root/pulseaudio.log" 2>&1 &
    pids+=($!)
    wait_for 20 pulse_answers || fail "the PulseAudio server does not answer"
    pactl set-default-sink nullsink || fail "cannot make nullsink the default sink"
    pacat -p --raw --rate=48000 --channels=1 --format=s16le --latency-msec=20 </dev/zero \
        >"$root/pulse-keepalive.log" 2>&1 &
    pids+=($!)
}

pulse_recording() { [ -s "$root/$1.raw" ]; }

pulse_record_start() {
    local name=$1
    : >"$root/$name.raw"
    parec -d nullsink.monitor --latency-msec=10 --rate=48000 --channels=1 --format=s16le \
        >"$root/$name.raw" 2>"$root/$name-parec.log" &
    pids+=($!)
    printf -v "pulse_recorder_$name" %s $!
    wait_for 20 pulse_recording "$name" || fail "the recorder $name writes nothing"
}

pulse_record_stop() {
    local name=$1 var=pulse_recorder_$1
    kill "${!var}" 2>/dev/null
    wait "${!var}" 2>/dev/null
    pulse_raw_to_wav "$root/$name.raw" "$root/$name.wav"
}

pulse_raw_to_wav() {
    sox -t raw -r 48000 -e signed -b 16 -c 1 "$1" "$2"
}

# "HZ MS" from sox stat's rough frequency and length, for a file and its effects.
pulse_stat() {
    sox "$@" stat 2>&1 | LC_ALL=C awk '
        /^Length \(seconds\)/ { len = $3 }
        /^Rough +frequency/ { freq = $3 }
        END { printf "%d %d\n", freq + 0, len * 1000 + 0.5 }'
}

# Seconds of a file after an effect chain, as sox stat reports them.
pulse_length_after() {
    sox "$@" stat 2>&1 | LC_ALL=C awk '/^Length \(seconds\)/ { print $3 + 0 }'
}

pulse_measure_file() {
    local level
    level=$(pulse_level)
    pulse_stat "$1" -n silence 1 0.001 "$level" reverse silence 1 0.001 "$level" reverse
}

pulse_measure() { pulse_measure_file "$root/$1.wav"; }

pulse_bounds_of() {
    local level total rest end
    level=$(pulse_level)
    total=$(soxi -D "$1")
    rest=$(pulse_length_after "$1" -n silence 1 0.001 "$level")
    end=$(pulse_length_after "$1" -n reverse silence 1 0.001 "$level" reverse)
    LC_ALL=C awk -v t="$total" -v r="${rest:-0}" -v e="${end:-0}" 'BEGIN { printf "%.3f %.3f\n", t - r, e }'
}

pulse_bounds() { pulse_bounds_of "$root/$1.wav"; }

pulse_measure_part() { pulse_stat "$root/$1.wav" -n trim "$2" "$3"; }

# The recording so far: parec keeps writing, so a copy is measured.
pulse_snapshot() {
    cp "$root/$1.raw" "$root/$1-now.raw" && pulse_raw_to_wav "$root/$1-now.raw" "$root/$1-now.wav"
}

pulse_sound_started() {
    local end
    pulse_snapshot "$1" || return 1
    read -r _ end < <(pulse_bounds_of "$root/$1-now.wav")
    LC_ALL=C awk -v e="$end" 'BEGIN { exit !(e > 0) }'
}

pulse_sound_ended() {
    local silence=${2:-0.3} total end
    pulse_snapshot "$1" || return 1
    total=$(soxi -D "$root/$1-now.wav")
    read -r _ end < <(pulse_bounds_of "$root/$1-now.wav")
    LC_ALL=C awk -v t="$total" -v e="$end" -v s="$silence" 'BEGIN { exit !(e > 0 && t - e >= s) }'
}

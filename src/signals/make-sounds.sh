#!/usr/bin/env bash
# Makes the three default confirmation sounds in folder $1: short plucked-string notes
# (sox's Karplus-Strong "pluck"), softened by a low-pass filter, mixed to mono, 44.1 kHz,
# 16 bit, each after 20 ms of silence (a sound server may drop the first milliseconds of
# a new stream). sox -R keeps the pluck's noise the same on every run, so every build
# makes the same files.
#   ClipBoard.wav  one short high note: a text was taken from the clipboard
#   WordOk.wav     two rising notes: the word is correct
#   TekstOk.wav    a rising major chord, strummed: the text is correct
set -euo pipefail
out=$1
mkdir -p "$out"
sound() {
    local file=$1 length=$2
    shift 2
    "${SOX:-sox}" -R -n -r 44100 -b 16 "$out/$file.tmp.wav" synth "$length" "$@" pad 0.02
    mv "$out/$file.tmp.wav" "$out/$file"
}
sound ClipBoard.wav 0.15 pluck E6 remix - lowpass 5000 fade 0 0.15 0.1 norm -8
sound WordOk.wav 0.4 pluck G5 pluck D6 delay 0 0.08 remix - lowpass 5000 fade 0 0.4 0.25 norm -6
sound TekstOk.wav 0.7 pluck C5 pluck E5 pluck G5 pluck C6 delay 0 0.07 0.14 0.21 \
    remix - lowpass 4500 fade 0 0.7 0.4 norm -6

#!/usr/bin/env bash
# Draws the icon of the desktop entry in the sizes of the hicolor icon theme: the
# program's own icon (a blue tile with a white Z over a red wavy underline, see
# resources/make-artwork.sh), drawn anew at each size rather than scaled from 32x32.
# Usage: make-icons.sh OUTDIR FONTDIR SIZE...
# Writes OUTDIR/<SIZE>x<SIZE>/apps/zorvik.png, reproducibly (no time chunks).
set -euo pipefail
out=$1 fontdir=$2
shift 2
convert=${CONVERT:-convert}
bold=$fontdir/DejaVuSans-Bold.ttf
for size in "$@"; do
    # Every length of the 32x32 design times size/32.
    at() { awk -v n="$size" -v v="$1" 'BEGIN { printf "%.3f", v * n / 32 }'; }
    points() {
        local p x y
        for p in "$@"; do
            x=${p%,*} y=${p#*,}
            printf '%s,%s ' "$(at "$x")" "$(at "$y")"
        done
    }
    wave=$(points 5,26 8,23 11,26 14,23 17,26 20,23 23,26 26,23)
    # Up to 32x32 the underline is the program's; larger, its zigzag gets a finer,
    # rounded stroke, which would otherwise fill up into a band.
    width=$(at 2) joins=
    if [ "$size" -gt 32 ]; then
        width=$(at 1.4) joins="stroke-linejoin round stroke-linecap round "
    fi
    dir=$out/${size}x${size}/apps
    mkdir -p "$dir"
    "$convert" -size "${size}x${size}" xc:none \
        -fill '#3465a4' -stroke '#204a87' -strokewidth "$(at 1)" \
        -draw "roundrectangle $(at 1),$(at 1) $(at 30),$(at 30) $(at 6),$(at 6)" \
        -stroke none -fill white -font "$bold" -pointsize "$(at 21)" -gravity north \
        -annotate "+0+$(awk -v n="$size" 'BEGIN { printf "%d", n / 32 + 0.5 }')" Z \
        -gravity northwest -fill none -stroke '#ef2929' -strokewidth "$width" \
        -draw "${joins}polyline $wave" \
        -strip -define png:exclude-chunks=date,time "PNG32:$dir/zorvik.png"
done

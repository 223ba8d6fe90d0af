#!/usr/bin/env bash
# Makes every picture of Zorvik.dll, About.dll and the program from Debian's flag and
# Tango icon files, draws the rest with ImageMagick, and writes the three .qrc files.
# Usage: make-artwork.sh OUTDIR FLAGMAP FLAGDIR TANGODIR FONTDIR
# The output is byte-for-byte reproducible: PNG files carry no time chunks, GIF files
# have none, and nothing depends on the order of a directory listing.
set -euo pipefail
out=$1 flagmap=$2 flagdir=$3 tango=$4 fontdir=$5
convert=${CONVERT:-convert}
bold="$fontdir/DejaVuSans-Bold.ttf"
regular="$fontdir/DejaVuSans.ttf"
rm -rf "$out"
mkdir -p "$out/zorvik" "$out/about" "$out/program" "$out/tmp"

png() { # png OUTPUT ARGS... : convert with reproducible PNG output
    local target=$1
    shift
    "$convert" "$@" -strip -define png:exclude-chunks=date,time "PNG32:$target"
}
icon() { # icon SIZE NAME : path of a Tango icon
    local f
    for d in actions apps categories status devices places mimetypes; do
        f="$tango/$1x$1/$d/$2.png"
        if [ -f "$f" ]; then
            echo "$f"
            return
        fi
    done
    echo "missing Tango icon $2 ($1x$1)" >&2
    exit 1
}
# Normal and disabled image side by side: the disabled one grey and faded.
pair() { # pair OUTPUT SOURCE
    png "$1" "$2" \( +clone -colorspace Gray -channel A -evaluate multiply 0.45 +channel \) +append
}
# A green tick as in the Tango theme: dark outline, light inner stroke.
tick() { # tick OUTPUT POINTS...
    local target=$1
    shift
    png "$target" -size 16x16 xc:none -fill none -stroke '#4e9a06' -strokewidth 3.6 \
        -draw "polyline $*" -stroke '#8ae234' -strokewidth 1.4 -draw "polyline $*"
}

t=$out/tmp
# Glyphs of the program itself (BB*), two images where the button can be disabled.
tick "$t/ok.png" 2,8 6,12 14,3
png "$t/all.png" -size 16x16 xc:none -fill none \
    -stroke '#4e9a06' -strokewidth 3 -draw "polyline 1,7 4,10 10,2" -draw "polyline 5,11 8,14 15,5" \
    -stroke '#8ae234' -strokewidth 1.2 -draw "polyline 1,7 4,10 10,2" -draw "polyline 5,11 8,14 15,5"
pair "$out/program/BBOK.png" "$t/ok.png"
pair "$out/program/BBALL.png" "$t/all.png"
pair "$out/program/BBABORT.png" "$(icon 16 go-next)"
pair "$out/program/BBRETRY.png" "$(icon 16 edit-undo)"
pair "$out/program/BBIGNORE.png" "$(icon 16 process-stop)"
pair "$out/program/BBYES.png" "$t/ok.png"
pair "$out/program/BBCANCEL.png" "$(icon 16 edit-delete)"
pair "$out/program/BBDELETE.png" "$(icon 16 edit-cut)"

# The application icon: a blue tile with a white Z over a red wavy underline, and
# its grey twin for the tray while watching is off.
appicon() { # appicon OUTPUT UNDERLINE-POINTS
    png "$1" -size 32x32 xc:none \
        -fill '#3465a4' -stroke '#204a87' -strokewidth 1 -draw "roundrectangle 1,1 30,30 6,6" \
        -stroke none -fill white -font "$bold" -pointsize 21 -gravity north -annotate +0+1 Z \
        -gravity northwest -fill none -stroke '#ef2929' -strokewidth 2 -draw "polyline $2"
}
appicon "$out/program/MAINICON.png" "5,26 8,23 11,26 14,23 17,26 20,23 23,26 26,23"
png "$out/program/ZDISICO.png" "$out/program/MAINICON.png" -colorspace Gray \
    -channel A -evaluate multiply 0.8 +channel
# The tray animation while watching is on: the underline's wave runs right by 1.5
# pixels a frame (a quarter of its period), so four frames make a seamless loop; the
# first frame is the application icon itself.
wave() { # wave PHASE : the underline's points from x 5 to 26, the wave shifted right
    awk -v p="$1" 'BEGIN {
        lo = 5; hi = 26; n = 0
        for (k = -2; k <= 9; k++) { x[n] = lo + p + 3 * k; y[n] = (k % 2 == 0) ? 26 : 23; n++ }
        for (i = 0; i + 1 < n; i++) {
            if (x[i + 1] <= lo || x[i] >= hi) continue
            if (x[i] <= lo) printf "%.2f,%.2f ", lo, y[i] + (y[i + 1] - y[i]) * (lo - x[i]) / 3
            if (x[i + 1] < hi) printf "%.2f,%.2f ", x[i + 1], y[i + 1]
            else printf "%.2f,%.2f", hi, y[i] + (y[i + 1] - y[i]) * (hi - x[i]) / 3
        }
    }'
}
for k in 0 1 2 3; do
    appicon "$out/program/ANIM$k.png" "$(wave "$(awk -v k=$k 'BEGIN { print k * 1.5 }')")"
done

# Zorvik.dll: button glyphs.
# Start and Ignore all are drawn filled and in colour: Tango's media pictures are grey
# outlines, which read as disabled buttons.
png "$out/zorvik/START.png" -size 16x16 xc:none -fill '#73d216' -stroke '#4e9a06' \
    -strokewidth 1 -draw "polygon 4.5,2.5 13.5,8 4.5,13.5"
png "$out/zorvik/ABORTALL.png" -size 16x16 xc:none -fill '#729fcf' -stroke '#204a87' \
    -strokewidth 1 -draw "polygon 1.5,3.5 7,8 1.5,12.5" -draw "polygon 7.5,3.5 13,8 7.5,12.5" \
    -fill '#3465a4' -draw "rectangle 13.5,3.5 14.5,12.5"
pair "$out/zorvik/ADD.png" "$(icon 16 list-add)"
png "$out/zorvik/KLAWISZ.png" "$(icon 16 preferences-desktop-keyboard-shortcuts)"
png "$out/zorvik/HELP.png" "$(icon 16 help-browser)"
png "$out/zorvik/SOUND.png" "$(icon 16 audio-volume-high)"
# The slim show/hide editor button: a small arrow pointing right.
png "$out/zorvik/BELKA.png" -size 3x7 xc:none -fill '#204a87' -stroke none -draw "polygon 0,0 2,3 0,6"
# Tray menu pictures, one 16x16 cell per item tag 0..4.
png "$out/zorvik/PICTRAY.png" "$(icon 16 edit-paste)" "$(icon 16 preferences-desktop-locale)" \
    "$(icon 16 preferences-system)" "$(icon 16 help-browser)" "$(icon 16 system-log-out)" +append
# Flags, one per offered language.
flags=()
while read -r id country; do
    case "$id" in '' | '#'*) continue ;; esac
    cp "$flagdir/$country.png" "$out/zorvik/F$id.png"
    flags+=("F$id")
done <"$flagmap"

# The animated logo: the name with a red wavy underline that turns into a green tick.
for i in 0 1 2 3; do
    args=(-size 120x40 xc:none -font "$bold" -pointsize 24 -fill '#204a87' -annotate +6+26 Zorvik)
    case $i in
    0 | 1) args+=(-fill none -stroke '#ef2929' -strokewidth 2
        -draw "polyline $((8 + i * 2)),33 14,30 20,33 26,30 32,33 38,30 44,33 50,30 56,33 62,30 68,33 74,30 80,33")
        ;;
    2) args+=(-fill none -stroke '#fcaf3e' -strokewidth 2 -draw "line 8,32 82,32") ;;
    3) args+=(-fill none -stroke '#4e9a06' -strokewidth 4 -draw "polyline 92,18 99,26 114,6"
        -stroke '#8ae234' -strokewidth 1.5 -draw "polyline 92,18 99,26 114,6") ;;
    esac
    "$convert" "${args[@]}" "$t/logo$i.gif"
done
"$convert" -dispose background -delay 40 "$t/logo0.gif" "$t/logo1.gif" "$t/logo2.gif" \
    -delay 150 "$t/logo3.gif" -loop 0 "$out/zorvik/ZORVIK.gif"

# About.dll: the advertisements, drawn at the size of the about box's advert view
# (253x202) so that the viewer does not distort them: a headline (a "|" breaks it) and
# a second line that slides in from the left.
adverts=(
    "#204a87:#729fcf:Zorvik:Pisz bez błędów"
    "#4e9a06:#8ae234:57 języków:wybierz w menu zasobnika"
    "#5c3566:#ad7fa8:Słownik|użytkownika:dodaj własne słowa"
    "#a40000:#ef2929:Schowek|pod kontrolą:kopiuj, a Zorvik sprawdzi"
    "#ce5c00:#fcaf3e:Dziękujemy:za wybór programu Zorvik"
)
n=0
for ad in "${adverts[@]}"; do
    n=$((n + 1))
    IFS=: read -r from to head line <<<"$ad"
    head=${head//|/$'\n'}
    frames=()
    for x in -300 -200 -100 +0; do
        "$convert" -size 253x202 "gradient:$from-$to" -gravity center \
            -font "$bold" -pointsize 22 -interline-spacing 2 -fill white -annotate +0-28 "$head" \
            -stroke '#ffffff' -strokewidth 2 -draw "line 46,132 206,132" -stroke none \
            -font "$regular" -pointsize 14 -fill white -annotate "${x}+58" "$line" \
            "$t/ad$n-$x.gif"
        frames+=("$t/ad$n-$x.gif")
    done
    "$convert" -delay 12 "${frames[@]:0:3}" -delay 250 "${frames[3]}" -loop 0 "$out/about/R$n.gif"
done

# Resource lists: resource type as the folder, resource name as the alias.
{
    echo '<RCC>'
    echo '  <qresource prefix="/BITMAP">'
    for name in BELKA START ABORTALL ADD KLAWISZ PICTRAY HELP SOUND "${flags[@]}"; do
        echo "    <file alias=\"$name\">zorvik/$name.png</file>"
    done
    echo '  </qresource>'
    echo '  <qresource prefix="/LOGO">'
    echo '    <file alias="ZORVIK">zorvik/ZORVIK.gif</file>'
    echo '  </qresource>'
    echo '</RCC>'
} >"$out/zorvik.qrc"
{
    echo '<RCC>'
    echo '  <qresource prefix="/REKLAMY">'
    for i in $(seq 1 $n); do
        echo "    <file alias=\"R$i\">about/R$i.gif</file>"
    done
    echo '  </qresource>'
    echo '</RCC>'
} >"$out/about.qrc"
{
    echo '<RCC>'
    echo '  <qresource prefix="/program/BITMAP">'
    for name in BBOK BBALL BBABORT BBRETRY BBIGNORE BBYES BBCANCEL BBDELETE; do
        echo "    <file alias=\"$name\">program/$name.png</file>"
    done
    echo '  </qresource>'
    echo '  <qresource prefix="/program/ICON">'
    echo '    <file alias="ZDISICO">program/ZDISICO.png</file>'
    echo '    <file alias="MAINICON">program/MAINICON.png</file>'
    for k in 0 1 2 3; do
        echo "    <file alias=\"ANIM$k\">program/ANIM$k.png</file>"
    done
    echo '  </qresource>'
    echo '</RCC>'
} >"$out/program.qrc"
rm -rf "$t"

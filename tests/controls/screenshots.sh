#!/usr/bin/env bash
# The hyperlink label under a real X server: at rest and with the mouse over it (taken
# as screenshots and checked for the link colour), then clicked with the mouse.
# Usage: screenshots.sh BINDIR [FOLDER]   (FOLDER: where to keep aslink-rest.png and
# aslink-hover.png, e.g. docs/images)
case_name=aslink_screenshots
bindir=$(cd "$1" && pwd)
keep=${2:+$(cd "$2" && pwd)}
demo=$bindir/../tests/aslink_demo
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"

"$demo" >"$root/demo.log" 2>&1 &
pids+=($!)
is_ready() { grep -q '^ready' "$root/demo.log"; }
wait_for 30 is_ready || fail "the demo window did not come up"
read -r _ x y w h < <(grep '^ready' "$root/demo.log")
wid=$(xdotool search --onlyvisible --name '^ASLink$' | head -n1)
[ -n "$wid" ] || fail "no demo window"

# Counts the clearly blue pixels of a screenshot (the text is smoothed, so its pixels
# are shades between the link colour and the background).
count_blue() { convert "$1" -fx 'b - max(r, g) > 0.4' -format '%[fx:round(mean*w*h)]' info:; }
shot() { import -window "$wid" "$root/$1.png" || fail "no screenshot $1"; }

xdotool mousemove --window "$wid" 200 50
shot rest
xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2))
hovered() { shot hover && [ "$(count_blue "$root/hover.png")" -gt 20 ]; }
wait_for 20 hovered || fail "the label is not drawn in blue under the mouse"
[ "$(count_blue "$root/rest.png")" -eq 0 ] || fail "blue pixels at rest"
xdotool mousemove --window "$wid" 200 50
rested() { shot again && cmp -s <(convert "$root/rest.png" rgb:-) <(convert "$root/again.png" rgb:-); }
wait_for 20 rested || fail "the label did not go back to its colour after the mouse left"

xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2)) click 1
clicked() { grep -q '^clicked mailto:zorvik@example.org$' "$root/demo.log"; }
wait_for 20 clicked || fail "a click did not open the mail address"

if [ -n "$keep" ]; then
    cp "$root/rest.png" "$keep/aslink-rest.png"
    cp "$root/hover.png" "$keep/aslink-hover.png"
fi
echo "ok"

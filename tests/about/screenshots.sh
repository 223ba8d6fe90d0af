#!/usr/bin/env bash
# Screenshots of the about box under Xvfb with a window manager, a tray host and the
# real fonts, in Polish:
# docs/images/about-info.png (the information view) and about-advert.png (an advert).
# Usage: tests/about/screenshots.sh BUILD_DIR [OUTPUT_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bindir=$(cd "$1/bin" && pwd)
out=$(mkdir -p "${2:-$here/../../docs/images}" && cd "${2:-$here/../../docs/images}" && pwd)
case_name=about_screenshots
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
unset LC_ALL LC_MESSAGES LC_NUMERIC LC_TIME
export LANG=pl_PL.UTF-8
openbox --sm-disable >"$root/openbox.log" 2>&1 &
pids+=($!)
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_up || fail "openbox did not start"
start_tray

# shot RUNCOUNT FILE: shows the box, waits until it is on screen, takes the window.
shot() {
    "$bindir/aboutshot" "$1" >"$root/shot.log" 2>&1 &
    local pid=$! wid
    pids+=("$pid")
    wait_for 20 grep -q shown "$root/shot.log" || fail "the box did not come up"
    box_up() { wid=$(xdotool search --onlyvisible --name '^Zorvik - O programie \.\.\.$' 2>/dev/null | head -n1); [ -n "$wid" ]; }
    wait_for 20 box_up || fail "no window of the box"
    # The advert's animation and the logo run; a moment for them to draw.
    sleep 1.5
    import -window "$wid" "$out/$2" || fail "import failed"
    xdotool windowfocus --sync "$wid" key Escape
    wait_for 20 has_exited "$pid" || fail "Escape did not close the box"
    echo "wrote $out/$2"
}
shot 27 about-info.png
shot 20 about-advert.png

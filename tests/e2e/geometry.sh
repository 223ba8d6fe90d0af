#!/usr/bin/env bash
# End-to-end tests of where the check window appears, under a real window manager
# (openbox) on Xvfb: the saved place and editor width over many sessions of one-word
# and several-word texts, and the window at the mouse.
# Usage: geometry.sh CASE BINDIR
case_name=$1
bindir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

export LANG=pl_PL.UTF-8

openbox --sm-disable >"$root/openbox.log" 2>&1 &
pids+=($!)
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_up || fail "openbox did not start"

u16_at() { od -An -tu2 -j"$1" -N2 Zorvik.ini | tr -d ' '; }
saved() { echo "$(u16_at 12),$(u16_at 14) editor $(u16_at 16)"; } # WindowLeft,WindowTop EditorWidth
# frame WINDOW: the outer frame the window manager draws round the window, as
# "left,top widthxheight" (the client's place less the frame extents it announces).
frame() {
    local x y w h l r t b
    # framed: the extents announced, with the title bar (the window has one)
    framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -qE '= [0-9]+, [0-9]+, [1-9]'; }
    wait_for 10 framed "$1" || fail "the window has no frame"
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - l)),$((y - t)) $((w + l + r))x$((h + t + b))"
}
# shown_frame: the check window's frame once the window is up and stays where it is
shown_frame() {
    local w last now
    wait_for 20 window_shown || fail "no check window"
    w=$(check_window)
    last=$(frame "$w")
    settled() {
        now=$(frame "$w")
        [ "$now" = "$last" ] && return 0
        last=$now
        return 1
    }
    # Settled: the same frame at two looks in a row.
    wait_for 10 settled || fail "the window keeps moving: $last"
    echo "$last"
}
close_window() {
    xdotool windowfocus --sync "$(check_window)" key Escape || fail "cannot send Escape"
    wait_for 20 window_gone || fail "Escape did not close the window"
}
# take TEXT: copies TEXT and waits until the program has taken it.
take() {
    local before
    before=$(grep -c 'characters taken' "$root/zorvik.log")
    taken() { [ "$(grep -c 'characters taken' "$root/zorvik.log")" -gt "$before" ]; }
    copy_text "$1"
    wait_for 20 taken || fail "the copy of '$1' was not taken"
}
start_checker() {
    start_program zorvik
    pid=$started
    wait_for 30 is_resident zorvik || fail "the program did not come up"
}
end_program() {
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the program did not end"
}

offer_english_and_polish
put_bytes 970 1 # Polish the default

case $case_name in
twenty_sessions)
    # Each session: a one-word text that hides the editor, a text of several words that
    # opens it, the end. The saved place and width, and the frame on the screen, stay
    # what the first session left, and the title bar stays on the screen.
    put_bytes 3 1 1 # OpenEditorForMany, HideEditorForOne
    first=""
    for session in $(seq 20); do
        put_bytes 848 1 0 0 0 # RunCount: no tenth start, whose about box would close the window
        start_checker
        take "błendem"
        one=$(shown_frame)
        close_window
        take "Ala ma błendem i kota."
        several=$(shown_frame)
        close_window
        end_program
        now="one ${one%% *} several $several saved $(saved)"
        echo "session $session: $now"
        [ "$session" = 1 ] && first=$now
        [ "$now" = "$first" ] || fail "session $session: $now; the first session left $first"
        [ "${one%% *}" = "${several%% *}" ] || fail "the layouts differ in place: $one, $several"
        top=${several#*,}
        ((${top%% *} >= 0)) || fail "the title bar is above the screen: $several"
    done
    screenshot last-session
    ;;

at_mouse)
    # With "at the mouse" the frame's top left corner is at the pointer in both layouts;
    # near the bottom-right corner the frame ends at the screen's edges.
    put_bytes 5 1 # ShowAtMouse
    start_checker
    read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {sub("x", " ", $2); print $2}')
    for text in "błendem" "Ala ma błendem i kota."; do
        xdotool mousemove 300 200
        copy_text "$text"
        f=$(shown_frame)
        [ "${f%% *}" = "300,200" ] || fail "'$text': the frame is at $f, the mouse at 300,200"
        close_window
        xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
        copy_text "$text"
        f=$(shown_frame)
        screenshot "corner-${#text}"
        IFS=', x' read -r fx fy fw fh <<<"$f"
        ((fx + fw == screen_w && fy + fh == screen_h)) ||
            fail "'$text': the frame $f does not end at the screen's corner ${screen_w}x$screen_h"
        close_window
    done
    end_program
    ;;

*)
    fail "unknown case"
    ;;
esac
echo "PASS [$case_name]"

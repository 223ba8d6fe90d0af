#!/usr/bin/env bash
# End-to-end tests of the clipboard loop on Wayland desktops: a headless sway (a wlroots
# compositor with data-control) with XWayland for the check window, and a headless
# weston (no data-control, as GNOME). Copies come from wl-copy or from our helper,
# wl-paste reads the clipboard back, keys go to the window through XWayland (xdotool).
# The tray is a StatusNotifierItem watcher of our own on a private session bus, as on
# Wayland desktops. The first start that makes the record runs under the script's own
# Xvfb.
# Usage: wayland.sh CASE BINDIR WLCOPY SNIHOST
case_name=$1
bindir=$(cd "$2" && pwd)
wlcopy=${3:+$(realpath "$3")}
snihost=${4:+$(realpath "$4")}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

export QT_LOGGING_RULES='zorvik.monitor.debug=true'
export LANG=pl_PL.UTF-8

# The compositor runs in a folder of its own under the test's root: its socket, its
# log, and for sway (which refuses root) an unprivileged owner.
comp=$root/compositor
mkdir -m 0700 "$comp"
chmod 0711 "$root"

# start_sway [without_xwayland]: sway on the headless backend as nobody, with XWayland
# unless told otherwise; the program's clients (root) are let into XWayland by xhost
# from inside the session.
start_sway() {
    chown nobody "$comp"
    if [ "${1:-}" = without_xwayland ]; then
        printf 'xwayland disable\nexec sh -c "echo none >%s/display"\n' "$comp" >"$comp/config"
    else
        cat >"$comp/config" <<CONF
xwayland enable
exec sh -c 'xhost +si:localuser:root >"$comp/xhost.log" 2>&1 && echo "\$DISPLAY" >"$comp/display"'
CONF
    fi
    chmod 0644 "$comp/config"
    env -i PATH="$PATH" HOME="$comp" XDG_RUNTIME_DIR="$comp" WLR_BACKENDS=headless \
        WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        setpriv --reuid=nobody --regid=nogroup --clear-groups sway -c "$comp/config" \
        >"$root/sway.log" 2>&1 &
    pids+=($!)
    local compositor=$!
    sway_ready() { [ -s "$comp/display" ] || has_exited "$compositor"; }
    wait_for 30 sway_ready
    [ -s "$comp/display" ] || fail "sway did not start with XWayland"
    socket=$(find "$comp" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
    [ -n "$socket" ] || fail "sway has no Wayland socket"
    export WAYLAND_DISPLAY=$socket DISPLAY SWAYSOCK
    DISPLAY=$(cat "$comp/display")
    [ "$DISPLAY" = none ] && unset DISPLAY
    SWAYSOCK=$(find "$comp" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
}

# start_weston: weston on the headless backend, with XWayland; it offers no
# data-control.
start_weston() {
    env -i PATH="$PATH" HOME="$comp" XDG_RUNTIME_DIR="$comp" \
        weston --backend=headless-backend.so --xwayland --socket=wayland-weston --idle-time=0 \
        >"$root/weston.log" 2>&1 &
    pids+=($!)
    local compositor=$!
    weston_ready() { grep -q 'xserver listening on display' "$root/weston.log" || has_exited "$compositor"; }
    wait_for 30 weston_ready
    grep -q 'xserver listening on display' "$root/weston.log" || fail "weston did not start with XWayland"
    export WAYLAND_DISPLAY=$comp/wayland-weston DISPLAY
    DISPLAY=$(grep -o 'xserver listening on display :[0-9]*' "$root/weston.log" | grep -o ':[0-9]*$')
}

clipboard_is() { [ "$(wl-paste -n 2>/dev/null)" = "$1" ]; }
keys() {
    local w
    wait_for 20 window_shown || fail "no check window"
    w=$(check_window)
    xdotool windowfocus --sync "$w" key --delay 250 "$@" || fail "cannot send $* to the window"
}
logged() { grep -qF -- "$2" "$root/$1.log"; }
count_logged() { grep -cF -- "$2" "$root/$1.log"; }
end_program() {
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the program did not end"
    local status
    status=$(status_of "$pid")
    [ "$status" = 0 ] || fail "the program ended with status $status"
}
# start_checker: the program as a Wayland desktop starts it (no Qt platform chosen), with
# English and Polish offered, Polish the default
start_checker() {
    put_bytes 970 1
    unset QT_QPA_PLATFORM
    start_sni_tray
    tray=sni start_program zorvik
    pid=$started
}
# wl_copy TEXT [OPTIONS]: another Wayland program copies, and serves until the next copy.
wl_copy() {
    printf '%s' "$1" | wl-copy "${@:2}" || fail "wl-copy failed"
}

# The record is made by a first start under the script's Xvfb.
offer_english_and_polish

# seen_again: a copy is seen (a check window opens) within a bounded time; a copy made
# while a lost watch is being made again is missed, so one is made every few seconds.
seen_again() {
    local attempt
    for attempt in 1 2 3 4 5 6; do
        wl_copy "kotx"
        wait_for 5 window_shown && return 0
    done
    return 1
}

case $case_name in
sway_one_word | sway_copy_all | sway_secret | sway_not_text | sway_flood | sway_many_types | sway_unread_asks)
    start_sway
    [ "$case_name" = sway_copy_all ] && put_bytes 7 1
    # A desktop's usual limit of open files: more requests than that cannot all be held.
    [ "$case_name" = sway_unread_asks ] && ulimit -Sn 1024
    start_checker
    wait_for 30 is_resident zorvik || fail "the program did not come up"
    logged zorvik "session: Wayland with XWayland" || fail "the session was not recognised"
    logged zorvik "Qt platform xcb" || fail "the windows do not go through XWayland"
    wait_for 20 logged zorvik "clipboard: watched through Wayland data-control" || fail "the clipboard is not watched through data-control"
    wait_for 20 logged zorvik "clipboard notice: the first, dropped" || fail "no first notice"
    ;;&

sway_one_word)
    # One word copied by a Wayland program that never gives the program the focus:
    # Enter applies the first suggestion, the word is on the Wayland clipboard, and
    # the notice of our own write is passed over.
    wl_copy "błendem"
    keys Return
    wait_for 20 clipboard_is "błędem" || fail "the clipboard holds '$(wl-paste -n)'"
    wait_for 20 window_gone || fail "the window stayed after Change"
    own_write_dropped() {
        logged zorvik "clipboard notice: dropped (watching is off)" ||
            logged zorvik "clipboard notice: passed over (our own write)"
    }
    wait_for 20 own_write_dropped || fail "the notice of our own write was not dropped"
    wl-paste --list-types | grep -qx 'application/x-zorvik-owner' || fail "our write carries no mark"
    end_program
    [ "$(count_of 844)" = 1 ] || fail "ClipboardChangeCount is $(count_of 844), expected 1"
    [ "$(count_of 840)" = 1 ] || fail "CorrectedWordCount is $(count_of 840), expected 1"
    ;;

sway_copy_all)
    # Several words with CopyAllWhenDone: the corrected text comes back whole, emoji,
    # no-break space and CR LF line ends included.
    printf 'Zażółć 😀 gęślą jaźń.\r\nAla ma błendem, kota\u00a0i psa.\r\nKoniec 👍🏽\n' >"$root/in.txt"
    printf 'Zażółć 😀 gęślą jaźń.\r\nAla ma błędem, kota\u00a0i psa.\r\nKoniec 👍🏽\n' >"$root/expected.txt"
    wl-copy <"$root/in.txt" || fail "wl-copy failed"
    keys Return
    wait_for 20 window_gone || fail "the run did not end after Change"
    is_expected() { wl-paste -n >"$root/out.txt" 2>/dev/null && cmp -s "$root/out.txt" "$root/expected.txt"; }
    wait_for 20 is_expected || fail "the corrected text came back as: $(od -c "$root/out.txt" | head -20)"
    ;;

sway_secret)
    # A password manager's copy (text with the secret hint) is not taken, and its text
    # never reaches the log; the next plain copy is.
    printf 'Hasło błendem' >"$root/secret.txt"
    "$wlcopy" --secret "$root/secret.txt" >"$root/wlcopy.log" 2>&1 &
    pids+=($!)
    wait_for 20 logged zorvik "clipboard notice: passed over (marked secret)" || fail "the secret copy was not passed over"
    wl-paste -n -t x-kde-passwordManagerHint | grep -qx secret || fail "the helper offered no secret hint"
    window_gone || fail "the window opened for a secret"
    grep -q 'Hasło' "$root/zorvik.log" && fail "the secret reached the log"
    wl_copy "kotx"
    wait_for 20 window_shown || fail "the plain copy after the secret opened no window"
    keys Escape
    wait_for 20 window_gone || fail "Esc did not close the window"
    end_program
    [ "$(count_of 844)" = 1 ] || fail "ClipboardChangeCount is $(count_of 844), expected 1"
    ;;

sway_not_text)
    # A picture alone is not text: passed over, nothing opens.
    convert -size 8x8 xc:red "$root/red.png" || fail "no picture"
    wl-copy --type image/png <"$root/red.png" || fail "wl-copy failed"
    wait_for 20 logged zorvik "clipboard notice: passed over (not text)" || fail "the picture was not passed over"
    window_gone || fail "the window opened for a picture"
    end_program
    [ "$(count_of 844)" = 0 ] || fail "ClipboardChangeCount is $(count_of 844), expected 0"
    ;;

sway_flood | sway_many_types)
    # A burst that may overflow the program's connection to the compositor: 1000 copies
    # of a correct word at once, or two copies of 3000 types each. The watch goes on or
    # comes back, and the next copy is checked.
    if [ "$case_name" = sway_flood ]; then
        "$wlcopy" --flood 1000 >"$root/wlcopy.out" 2>"$root/wlcopy.log" &
    else
        "$wlcopy" --types 2 3000 >"$root/wlcopy.out" 2>"$root/wlcopy.log" &
    fi
    pids+=($!)
    wait_for 30 grep -qx copied "$root/wlcopy.out" || fail "the helper did not copy"
    seen_again || fail "no copy was seen after the burst"
    keys Escape
    wait_for 20 window_gone || fail "Esc did not close the window"
    end_program
    ;;

sway_unread_asks)
    # Another program asks 1500 times for the program's own copy and reads nothing: the
    # watch goes on or comes back, and the next copy is checked.
    wl_copy "błendem"
    keys Return
    wait_for 20 clipboard_is "błędem" || fail "the clipboard holds '$(wl-paste -n)'"
    wait_for 20 window_gone || fail "the window stayed after Change"
    "$wlcopy" --ask 1500 >"$root/wlcopy.out" 2>"$root/wlcopy.log" &
    pids+=($!)
    wait_for 30 grep -qx asked "$root/wlcopy.out" || fail "the helper did not ask"
    seen_again || fail "no copy was seen after the requests"
    keys Escape
    wait_for 20 window_gone || fail "Esc did not close the window"
    end_program
    ;;

sway_wayland_only)
    # No XWayland: the window is a native Wayland one (placed by the compositor), the
    # clipboard is still watched through data-control. Keys come through the
    # compositor's virtual keyboard (wtype) to the focused window.
    start_sway without_xwayland
    # Under LeakSanitizer: Qt's wayland platform leaves its globals to the end of the
    # process, and their stacks end in libwayland-client (no frame pointers there).
    if [ -n "${LSAN_OPTIONS:-}" ]; then
        { cat "$here/../../tools/lsan.supp"; echo 'leak:libwayland-client.so'; } >"$root/lsan.supp"
        export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$root/lsan.supp"
    fi
    # A keyboard for the seat while the test runs: a virtual one that presses nothing.
    wtype -s 170000 >"$root/wtype.log" 2>&1 &
    pids+=($!)
    start_checker
    wait_for 30 is_resident zorvik || fail "the program did not come up"
    logged zorvik "session: Wayland without XWayland" || fail "the session was not recognised"
    logged zorvik "Qt platform wayland" || fail "the windows are not native Wayland ones"
    wait_for 20 logged zorvik "clipboard notice: the first, dropped" || fail "no first notice"
    wl_copy "błendem"
    sway_window() { swaymsg -t get_tree | grep -q '"name": "Zorvik'; }
    wait_for 20 sway_window || fail "no check window in sway's tree"
    wtype -k Return || fail "wtype failed"
    wait_for 20 clipboard_is "błędem" || fail "the clipboard holds '$(wl-paste -n)'"
    wait_for 20 logged zorvik "clipboard notice: passed over (our own write)" || fail "the notice of our own write was not passed over"
    end_program
    [ "$(count_of 844)" = 1 ] || fail "ClipboardChangeCount is $(count_of 844), expected 1"
    ;;

weston_no_data_control)
    # No data-control: one plain box titled "Informacja" at start says what does not
    # work and what the user can do; the program then stays resident, and ends in order.
    start_weston
    start_checker
    wait_for 30 logged zorvik "no data-control protocol" || fail "the missing data-control was not seen"
    # Headless weston has no input devices, and its XWayland ends on XTEST input: the
    # press of Return is sent to the box as an event (the box closes on the press, so a
    # release would find no window).
    wait_for 20 box_shown || fail "no box titled Informacja"
    xdotool keydown --window "$(box_window)" Return >"$root/xdotool.log" 2>&1 || fail "cannot press Return in the box"
    wait_for 30 is_resident zorvik || fail "the program did not come up after the box"
    logged zorvik "session: Wayland with XWayland" || fail "the session was not recognised"
    logged zorvik 'Informacja: Ten pulpit Wayland (np. GNOME) nie pozwala programom\rśledzić schowka w tle (nie ma protokołu data-control).\rZorvik śledzi go przez XWayland' || fail "the box said something else"
    has_exited "$pid" && fail "the program ended"
    end_program
    [ "$(count_logged zorvik "Informacja: Ten pulpit")" = 1 ] || fail "the box came more than once"
    ;;

*)
    fail "unknown case"
    ;;
esac
echo "PASS [$case_name]"

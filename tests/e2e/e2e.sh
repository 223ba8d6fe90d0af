#!/usr/bin/env bash
# End-to-end tests of the real program under Xvfb.
# Usage: e2e.sh CASE BINDIR
# Each case runs in its own temporary HOME, XDG folders and working folder, on an X
# server of its own; every process started here is recorded and ended in the trap.
set -uo pipefail
case_name=$1
bindir=$(cd "$2" && pwd)

root=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-e2e-XXXXXX")
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$root"
}
trap cleanup EXIT

fail() {
    echo "FAIL [$case_name]: $*" >&2
    for f in "$root"/*.log; do
        [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
}

# Polls a condition until it holds or the time is up; the pause is the polling step.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export XDG_RUNTIME_DIR=$root/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$root/work"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
unset QT_LOGGING_RULES SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS XAUTHORITY WAYLAND_DISPLAY
cd "$root/work" || exit 1

# An X server on a free display. The number is chosen from this script's pid rather
# than by Xvfb's -displayfd search, which always starts at :0: a test starting while
# another ends could take over :0 and then lose its socket to the ending server's
# clean-up (Xvfb removes its display's socket at exit even when another server owns
# that number again).
# Two scripts may still try the same number at once, and until the loser's Xvfb exits
# the winner's server answers on that display. So a server counts as ours only once
# our Xvfb has written its display number to -displayfd, which it does after it
# listens on that number.
# -noreset: by default the server resets when its last client leaves, and a client
# that connects during that reset (the first one after the xdpyinfo probe) is dropped
# with "could not connect to display".
xvfb_alive() { kill -0 "$xvfb" 2>/dev/null; }
ours() { [ "$(cat "$root/displayfd" 2>/dev/null)" = "$display" ]; }
answers() { ours && xvfb_alive && xdpyinfo >/dev/null 2>&1; }
display=$((100 + $$ % 5000))
for _ in $(seq 50); do
    if [ -e "/tmp/.X$display-lock" ]; then
        display=$((display + 1))
        continue
    fi
    : >"$root/displayfd"
    Xvfb ":$display" -nolisten tcp -noreset -screen 0 1280x800x24 -displayfd 3 \
        3>"$root/displayfd" 2>"$root/xvfb.log" &
    xvfb=$!
    pids+=("$xvfb")
    export DISPLAY=:$display
    deadline=$((SECONDS + 20))
    until answers || ! xvfb_alive || ((SECONDS >= deadline)); do sleep 0.05; done
    answers && break
    xvfb_alive && fail "Xvfb on :$display does not answer"
    display=$((display + 1))
done
answers || fail "no X server could be started"

program=$bindir/zorvik
# start_program LOGNAME: starts the program; its pid is in $started.
start_program() {
    "$program" >"$root/$1.log" 2>&1 &
    started=$!
    pids+=("$started")
}
is_resident() { grep -q 'resident, hidden' "$root/$1.log"; }
has_exited() { ! kill -0 "$1" 2>/dev/null; }
# exit status of a program that has ended (wait is bounded by the caller's poll)
status_of() {
    wait "$1"
    echo $?
}
run_count() { od -An -tu4 -j848 -N4 Zorvik.ini | tr -d ' '; }
box_window() { xdotool search --onlyvisible --name '^Informacja$' 2>/dev/null | head -n1; }
box_shown() { [ -n "$(box_window)" ]; }
# close_box: presses Return in the box titled "Informacja"
close_box() {
    local wid
    wait_for 20 box_shown || fail "no box titled Informacja"
    wid=$(box_window)
    xdotool windowfocus --sync "$wid" key Return || fail "cannot press a key in the box"
}
windows_in_tree() { xwininfo -tree -id "$1" | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ' | sort -u; }

case $case_name in
starts_hidden)
    # The tray host is a helper, not what is under test: a trayer that ends or stays
    # hidden is reported with its log and started once more.
    trayer_window() { xdotool search --onlyvisible --class trayer 2>/dev/null | head -n1; }
    trayer_shown() { [ -n "$(trayer_window)" ]; }
    trayer_settled() { trayer_shown || has_exited "$trayer"; }
    for attempt in 1 2; do
        trayer --edge top --align right --widthtype request --height 24 >"$root/trayer.log" 2>&1 &
        trayer=$!
        pids+=("$trayer")
        wait_for 15 trayer_settled
        trayer_shown && break
        echo "trayer attempt $attempt: $(has_exited "$trayer" && echo ended || echo hidden)," \
            "X server $(xvfb_alive && echo running || echo ended); its log:" >&2
        cat "$root/trayer.log" >&2
        kill "$trayer" 2>/dev/null
    done
    trayer_shown || fail "trayer did not start"
    tray=$(trayer_window)
    before=$(windows_in_tree "$tray" | wc -l)
    start_program zorvik
    pid=$started
    wait_for 30 is_resident zorvik || fail "the program did not come up"
    # The tray icon: a window of ours embedded in the tray host.
    embedded() { [ "$(windows_in_tree "$tray" | wc -l)" -gt "$before" ]; }
    wait_for 20 embedded || fail "no icon embedded in the tray"
    # Nothing else is visible: every visible window of the program is inside the tray.
    inside=$(windows_in_tree "$tray")
    for wid in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        hex=$(printf '0x%x' "$wid")
        grep -qx "$hex" <<<"$inside" || fail "visible window $hex ($(xdotool getwindowname "$wid")) outside the tray"
    done
    [ -z "$(xdotool search --onlyvisible --name '^Zorvik' 2>/dev/null)" ] || fail "a Zorvik window is visible"
    ;;

second_instance)
    start_program first
    first=$started
    wait_for 30 is_resident first || fail "the first copy did not come up"
    cp -p Zorvik.ini "$root/before.ini"
    mtime=$(stat -c %Y.%y Zorvik.ini)
    start_program second
    second=$started
    close_box
    wait_for 20 has_exited "$second" || fail "the second copy did not end after its box"
    [ "$(status_of "$second")" = 1 ] || fail "the second copy did not report a refused start"
    grep -q 'zorvik.platform.messagebox: Informacja: Program Zorvik jest już uruchomiony$' "$root/second.log" ||
        fail "the box did not say that Zorvik is running"
    is_resident second && fail "the second copy created its main form"
    cmp -s Zorvik.ini "$root/before.ini" || fail "Zorvik.ini was rewritten"
    [ "$(stat -c %Y.%y Zorvik.ini)" = "$mtime" ] || fail "Zorvik.ini was touched"
    kill -0 "$first" 2>/dev/null || fail "the first copy ended"
    # A copy that dies without ending in order leaves no marker behind.
    kill -KILL "$first"
    wait_for 20 has_exited "$first" || fail "the first copy did not die"
    start_program third
    wait_for 30 is_resident third || fail "a start after a killed copy was refused"
    ;;

about_missing | about_resized)
    mkdir "$root/app"
    cp "$bindir/zorvik" "$bindir/Zorvik.dll" "$bindir/About.dll" "$root/app/"
    if [ "$case_name" = about_missing ]; then
        rm "$root/app/About.dll"
    else
        printf 'x' >>"$root/app/About.dll"
    fi
    program=$root/app/zorvik
    start_program refused
    pid=$started
    close_box
    wait_for 20 has_exited "$pid" || fail "the program did not end after its box"
    [ "$(status_of "$pid")" = 1 ] || fail "the refused start did not report failure"
    grep -q 'zorvik.platform.messagebox: Informacja: Uszkodzone lub nieobecne biblioteki dll$' "$root/refused.log" ||
        fail "the box did not name the damaged libraries"
    [ ! -e Zorvik.ini ] || fail "a refused start wrote Zorvik.ini"
    [ ! -e "$XDG_RUNTIME_DIR/Zorvik" ] || fail "a refused start took the running marker"
    ;;

sigterm_saves)
    expected=0
    for sig in TERM INT TERM; do
        start_program "run-$sig-$expected"
        pid=$started
        wait_for 30 is_resident "run-$sig-$expected" || fail "the program did not come up"
        expected=$((expected + 1))
        kill -s "$sig" "$pid"
        wait_for 20 has_exited "$pid" || fail "SIG$sig did not end the program"
        [ "$(status_of "$pid")" = 0 ] || fail "SIG$sig: the program did not end in order"
        [ "$(stat -c %s Zorvik.ini)" = 984 ] || fail "Zorvik.ini is not 984 bytes"
        [ "$(run_count)" = "$expected" ] || fail "RunCount is $(run_count), expected $expected after SIG$sig"
    done
    # DefaultLanguage: no language is offered, so the end writes 255.
    [ "$(od -An -tu1 -j970 -N1 Zorvik.ini | tr -d ' ')" = 255 ] || fail "DefaultLanguage is not 255"
    ;;

about_content)
    # Same size, other content: the start passes the size test, and the content test
    # of the 10-second timer ends the program at its second tick, saving the settings.
    mkdir "$root/app"
    cp "$bindir/zorvik" "$bindir/Zorvik.dll" "$bindir/About.dll" "$root/app/"
    size=$(stat -c %s "$root/app/About.dll")
    byte=$(od -An -tu1 -j$((size / 2)) -N1 "$root/app/About.dll" | tr -d ' ')
    printf "\\$(printf '%03o' $(((byte + 1) % 256)))" |
        dd of="$root/app/About.dll" bs=1 seek=$((size / 2)) conv=notrunc status=none
    [ "$(stat -c %s "$root/app/About.dll")" = "$size" ] || fail "the damaged library changed its size"
    cmp -s "$root/app/About.dll" "$bindir/About.dll" && fail "the library was not damaged"
    program=$root/app/zorvik
    start_program content
    pid=$started
    wait_for 30 is_resident content || fail "the program did not come up"
    wait_for 60 has_exited "$pid" || fail "the content test did not end the program"
    [ "$(status_of "$pid")" = 0 ] || fail "the program did not end in order"
    grep -q 'About.dll failed its content test' "$root/content.log" || fail "no content test failure reported"
    grep -q 'zorvik.platform.messagebox' "$root/content.log" && fail "the content test showed a message"
    [ "$(run_count)" = 1 ] || fail "the settings were not saved at the end"
    ;;

tenth_start)
    # A settings file from a real start, with the start counter set to 9.
    start_program first
    pid=$started
    wait_for 30 is_resident first || fail "the program did not come up"
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the first start did not end"
    printf '\x09\x00\x00\x00' | dd of=Zorvik.ini bs=1 seek=848 conv=notrunc status=none
    start_program tenth
    pid=$started
    wait_for 30 is_resident tenth || fail "the tenth start did not come up"
    grep -q 'zorvik.monitor: AboutTimer armed at start 10$' "$root/tenth.log" || fail "the about timer was not armed"
    wait_for 20 grep -q 'zorvik.monitor: AboutTimer fired' "$root/tenth.log" || fail "the about timer did not fire"
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the tenth start did not end"
    [ "$(run_count)" = 10 ] || fail "RunCount is $(run_count), expected 10"
    # The eleventh start does not arm it.
    start_program eleventh
    pid=$started
    wait_for 30 is_resident eleventh || fail "the eleventh start did not come up"
    grep -q 'AboutTimer armed' "$root/eleventh.log" && fail "the eleventh start armed the about timer"
    ;;

*)
    fail "unknown case"
    ;;
esac
echo "PASS [$case_name]"

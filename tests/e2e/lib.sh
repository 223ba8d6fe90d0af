# Shared set-up of the end-to-end tests, sourced by each test script after it sets
# case_name and bindir: a temporary HOME, XDG folders and working folder, an X server
# of its own, and helpers to start the program and wait on conditions. Every process
# started here is recorded in pids and ended in the trap.
set -uo pipefail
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
# The time is multiplied by ZORVIK_TEST_TIME_SCALE (set for a sanitized build).
wait_for() {
    local seconds=$(($1 * ${ZORVIK_TEST_TIME_SCALE:-1}))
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
# start_program LOGNAME: starts the program; its pid is in $started. A tray host is
# started first unless the script set without_tray (a program without a tray says so
# in a box). The program logs what it does (--verbose): the cases wait on its lines.
# The log is emptied here, before the program starts: a background command's redirection
# is made in the child, which may run after the caller's first look at the log, and a
# log left by an earlier start (its "resident" line, its taken copies) must never be
# read as the new program's.
start_program() {
    [ -n "${tray:-}" ] || [ -n "${without_tray:-}" ] || start_tray
    : >"$root/$1.log"
    "$program" --verbose >>"$root/$1.log" 2>&1 &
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
count_of() { od -An -tu4 -j"$1" -N4 Zorvik.ini | tr -d ' '; } # a 32-bit field of the record
run_count() { count_of 848; }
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

# start_tray [ALIGN]: starts trayer as the tray host at the top edge, aligned right
# unless ALIGN says otherwise; its window is in $tray. The tray host is
# a helper, not what is under test: a trayer that ends or stays hidden is reported
# with its log and started once more.
trayer_window() { xdotool search --onlyvisible --class trayer 2>/dev/null | head -n1; }
trayer_shown() { [ -n "$(trayer_window)" ]; }
start_tray() {
    local attempt trayer
    trayer_settled() { trayer_shown || has_exited "$trayer"; }
    for attempt in 1 2; do
        trayer --edge top --align "${1:-right}" --widthtype request --height 24 \
            >"$root/trayer.log" 2>&1 &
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
}

# copy FILE: another program offers the file's bytes as UTF-8 text until the next copy.
copy() {
    xclip -selection clipboard -i -quiet <"$1" >/dev/null 2>&1 &
    pids+=($!)
    local holder=$!
    # Bounded: until xclip has taken the clipboard the read goes to the owner before it,
    # which may be one that never answers.
    serving() { [ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null | md5sum)" = "$(md5sum <"$1")" ]; }
    wait_for 10 serving "$1" || fail "xclip does not serve $1"
    : "$holder"
}
copy_text() { # copy_text TEXT
    printf '%s' "$1" >"$root/copy.txt"
    copy "$root/copy.txt"
}
# The check window (the only window titled Zorvik... while no dialog is open).
check_window() { xdotool search --onlyvisible --name '^Zorvik' 2>/dev/null | head -n1; }
window_shown() { [ -n "$(check_window)" ]; }
window_gone() { [ -z "$(check_window)" ]; }
# window_named PATTERN: the first visible window whose name matches
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
named_shown() { [ -n "$(window_named "$1")" ]; }
named_gone() { [ -z "$(window_named "$1")" ]; }
key_to() { # key_to PATTERN KEYS...: keys to the named window, focused first
    local w
    w=$(window_named "$1")
    shift
    [ -n "$w" ] || fail "no window to send $* to"
    xdotool windowfocus --sync "$w" key --delay 50 "$@" || fail "cannot send $* to the window"
}
# screenshot NAME: the whole screen at a key moment of a case, into the folder named by
# ZORVIK_E2E_SHOTS when it is set (for a look at what the user sees; not documentation)
screenshot() {
    [ -z "${ZORVIK_E2E_SHOTS:-}" ] || import -window root "$ZORVIK_E2E_SHOTS/$case_name-$1.png"
}

# put_bytes OFFSET BYTES...: overwrites bytes of Zorvik.ini (decimal values)
put_bytes() {
    local at=$1 b
    shift
    for b in "$@"; do
        printf "\\$(printf '%03o' "$b")" | dd of=Zorvik.ini bs=1 seek="$at" conv=notrunc status=none
        at=$((at + 1))
    done
}
byte_at() { od -An -tu1 -j"$1" -N1 Zorvik.ini | tr -d ' '; }
# first_start: a first start in the working folder, ended in order: the configuration
# dialog that it opens is left unanswered. Zorvik.ini then holds a record (start 1),
# and later starts open no dialog.
first_start() {
    local first
    start_program first
    first=$started
    wait_for 30 is_resident first || fail "the first start did not come up"
    wait_for 30 grep -q 'zorvik.config: shown' "$root/first.log" || fail "the first start opened no configuration dialog"
    kill -TERM "$first"
    wait_for 20 has_exited "$first" || fail "the first start did not end"
}
# offer_english_and_polish: a record from a first start, with English (US) and Polish
# offered and English the default, hints off; the dictionaries registered in this test's
# registry.
offer_english_and_polish() {
    "$bindir/zorvik-proofing" register >"$root/register.log" 2>&1 || fail "registering the dictionaries failed"
    first_start
    put_bytes 9 0               # ShowHints off
    put_bytes 868 9 4           # Languages: 1033 (English, US), the 7th of the table
    put_bytes 940 21 4          # Languages: 1045 (Polish), the 43rd
    put_bytes 970 0             # DefaultLanguage: the first offered
}
# start_sni_tray: a private session bus and a StatusNotifierWatcher of the tests' own
# ($snihost, set by the script), no XEmbed tray
start_sni_tray() {
    dbus-daemon --session --nofork --address="unix:path=$root/bus" >"$root/dbus.log" 2>&1 &
    pids+=("$!")
    wait_for 20 test -S "$root/bus" || fail "the session bus did not come up"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$root/bus
    "$snihost" >"$root/snihost.out" 2>"$root/snihost.log" &
    pids+=("$!")
    wait_for 20 grep -q '^watcher ready$' "$root/snihost.out" || fail "the watcher did not start"
}

#!/usr/bin/env bash
# End-to-end tests of the clipboard loop under Xvfb: another program's copy (xclip, or
# our helper for marked copies) is checked, keys sent from outside (xdotool) correct it,
# and the result comes back on the clipboard; the confirmations are recorded from a
# PulseAudio null sink.
# Usage: clipboard.sh CASE BINDIR CLIPCOPY
case_name=$1
bindir=$(cd "$2" && pwd)
clipcopy=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=pulse.sh
source "$here/pulse.sh"

# What the program decides about each notice goes to its log.
export QT_LOGGING_RULES='zorvik.monitor.debug=true'
export LANG=pl_PL.UTF-8

# Reads are bounded: an owner of the tests' own may never answer.
clipboard_is() { [ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
# keys KEYS...: sent to the check window, focused first
keys() {
    local w
    wait_for 20 window_shown || fail "no check window"
    w=$(check_window)
    xdotool windowfocus --sync "$w" key --delay 250 "$@" || fail "cannot send $* to the window"
}
logged() { grep -qF -- "$2" "$root/$1.log"; }
times_logged() { grep -cF -- "$1" "$root/zorvik.log"; } # in the program's log
# own MODE FILE [NAME]: one of the misbehaving owners of xowner.py takes the clipboard;
# its log is owner-NAME.log (NAME is MODE unless given)
own() {
    local log=$root/owner-${3:-$1}.log
    /usr/bin/python3 "$here/xowner.py" "$1" "$2" >"$log" 2>&1 &
    pids+=($!)
    wait_for 10 grep -q '^owning' "$log" || fail "the $1 owner did not take the clipboard"
}
# data_requests NAME: how many requests other than for the targets the owner got
data_requests() { grep '^request' "$root/owner-$1.log" | grep -vc '^request TARGETS$'; }
# end_program: ends the program in order, so that the record is saved
end_program() {
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the program did not end"
}
# start_checker: the program with English and Polish offered, Polish the default
start_checker() {
    put_bytes 970 1
    start_program zorvik
    pid=$started
    wait_for 30 is_resident zorvik || fail "the program did not come up"
}

offer_english_and_polish

case $case_name in
start_text_ignored)
    # What the clipboard holds at start is not checked; the next copy is.
    copy_text "Ala ma błendem."
    start_checker
    wait_for 20 logged zorvik "clipboard notice: the first, dropped" || fail "no first notice"
    copy_text "Kot xyzqw."
    wait_for 20 window_shown || fail "the copy after the start opened no window"
    keys Escape
    wait_for 20 window_gone || fail "Esc did not close the window"
    end_program
    [ "$(count_of 844)" = 1 ] || fail "ClipboardChangeCount is $(count_of 844), expected 1"
    ;;

one_word)
    # One word: Enter applies the first suggestion, the word is on the clipboard at
    # once, and the program does not take its own write for a new text.
    start_checker
    copy_text "błendem"
    keys Return
    wait_for 20 clipboard_is "błędem" || fail "the clipboard holds '$(xclip -selection clipboard -o)'"
    wait_for 20 window_gone || fail "the window stayed after Change"
    # The notice of our own write comes while the write is under way (watching off) or
    # later from the X server (marked ours): dropped either way.
    own_write_dropped() {
        logged zorvik "clipboard notice: dropped (watching is off)" ||
            logged zorvik "clipboard notice: passed over (our own write)"
    }
    wait_for 20 own_write_dropped || fail "the notice of our own write was not dropped"
    end_program
    [ "$(count_of 844)" = 1 ] || fail "ClipboardChangeCount is $(count_of 844), expected 1"
    [ "$(count_of 840)" = 1 ] || fail "CorrectedWordCount is $(count_of 840), expected 1"
    ;;

copy_all | no_copy_all)
    # Several words: the corrected text reaches the clipboard at the end only with
    # CopyAllWhenDone; every other character, emoji and CR LF line ends included, comes
    # back unchanged.
    [ "$case_name" = copy_all ] && put_bytes 7 1
    start_checker
    printf 'Zażółć 😀 gęślą jaźń.\r\nAla ma błendem, kota\u00a0i psa.\r\nKoniec 👍🏽\n' >"$root/in.txt"
    printf 'Zażółć 😀 gęślą jaźń.\r\nAla ma błędem, kota\u00a0i psa.\r\nKoniec 👍🏽\n' >"$root/expected.txt"
    copy "$root/in.txt"
    keys Return
    wait_for 20 window_gone || fail "the run did not end after Change"
    xclip -selection clipboard -o >"$root/out.txt"
    if [ "$case_name" = copy_all ]; then
        cmp "$root/out.txt" "$root/expected.txt" || fail "the corrected text came back as: $(od -c "$root/out.txt" | head -20)"
    else
        cmp "$root/out.txt" "$root/in.txt" || fail "the clipboard was written without CopyAllWhenDone"
    fi
    ;;

text_ok_tone)
    # A correct text gives the text-OK signal: with SpeakerOnly a 1000 Hz tone of 10 ms.
    put_bytes 975 1   # SpeakerOnly
    put_bytes 571 0   # ClipboardSound empty: no clipboard signal
    pulse_start
    start_checker
    pulse_record_start tone
    copy_text "Ala ma kota i psa."
    wait_for 20 pulse_sound_ended tone || fail "no sound recorded"
    pulse_record_stop tone
    read -r freq length < <(pulse_measure tone)
    ((freq >= 950 && freq <= 1050)) || fail "the tone was at $freq Hz"
    ((length >= 6 && length <= 14)) || fail "the tone lasted $length ms"
    window_gone || fail "a correct text opened the window"
    ;;

confirm_dialog)
    put_bytes 974 1   # ConfirmWithDialog
    start_checker
    copy_text "Ala ma kota."
    box_up() { [ -n "$(xdotool search --onlyvisible --name '^Zorvik info \.\.\.$' 2>/dev/null)" ]; }
    wait_for 20 box_up || fail "no confirmation box"
    logged zorvik "Zorvik info ...: Sprawdzony tekst nie zawierał błędów." || fail "the box said something else"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Zorvik info \.\.\.$' | head -n1)" key Return
    box_gone() { ! box_up; }
    wait_for 20 box_gone || fail "the box stayed"
    ;;

watching_off)
    # Watching off: a copy gives no signal and is not counted.
    put_bytes 8 0
    pulse_start
    start_checker
    pulse_record_start quiet
    copy_text "Ala ma błendem."
    wait_for 20 logged zorvik "clipboard notice: dropped (watching is off)" || fail "the notice was not dropped"
    pulse_record_stop quiet
    read -r _ length < <(pulse_measure quiet)
    [ "$length" = 0 ] || fail "a sound of $length ms was played"
    window_gone || fail "the window opened"
    end_program
    [ "$(count_of 844)" = 0 ] || fail "ClipboardChangeCount is $(count_of 844), expected 0"
    ;;

secret)
    start_checker
    printf 'Hasło błendem' >"$root/secret.txt"
    "$clipcopy" --secret "$root/secret.txt" >"$root/clipcopy.log" 2>&1 &
    pids+=($!)
    wait_for 20 logged zorvik "clipboard notice: passed over (marked secret)" || fail "the secret copy was not passed over"
    window_gone || fail "the window opened for a secret"
    end_program
    [ "$(count_of 844)" = 0 ] || fail "ClipboardChangeCount is $(count_of 844), expected 0"
    grep -q 'Hasło' "$root/zorvik.log" && fail "the secret reached the log"
    ;;

copies_during_run)
    # Another program's copy made while a text is checked (an image, a password, a file
    # manager's files) is passed over, and neither the write-back at the end of the run
    # nor the one-word Change overwrites it. A file list is not a text, whatever text
    # it also offers.
    put_bytes 7 1 # CopyAllWhenDone
    start_checker
    printf 'Hasło błendem' >"$root/secret.txt"
    printf '/tmp/Dokument z błendem.txt' >"$root/path.txt"
    convert -size 4x4 xc:red "$root/red.png" || fail "no picture to copy"
    targets() { timeout 5 xclip -selection clipboard -o -t TARGETS 2>/dev/null; }
    holds_image() { targets | grep -qx image/png; }
    holds_secret() { clipboard_is "Hasło błendem"; }
    holds_files() { targets | grep -qx text/uri-list; }
    declare -A reason=([image]="not text" [secret]="marked secret" [files]="a file list")
    texts=0
    for kind in image secret files; do
        for end in Escape Return; do
            if [ $end = Escape ]; then copy_text "Ala ma błendem i $kind."; else copy_text "błendem"; fi
            texts=$((texts + 1))
            wait_for 20 window_shown || fail "no window for the text ($kind, $end)"
            passed=$(times_logged "clipboard notice: passed over (${reason[$kind]})")
            refused=$(times_logged "not written back")
            case $kind in
            image)
                xclip -selection clipboard -t image/png -i "$root/red.png" &
                pids+=($!)
                ;;
            secret)
                "$clipcopy" --secret "$root/secret.txt" >>"$root/clipcopy.log" 2>&1 &
                pids+=($!)
                ;;
            files) own files "$root/path.txt" ;;
            esac
            passed_over() { (($(times_logged "clipboard notice: passed over (${reason[$kind]})") > passed)); }
            wait_for 20 passed_over || fail "the $kind copy was not passed over as ${reason[$kind]}"
            keys $end
            wait_for 20 window_gone || fail "the run did not end ($kind, $end)"
            holds_$kind || fail "the $kind copy was overwritten after $end: $(targets | tr '\n' ' ')"
            not_written() { (($(times_logged "not written back") > refused)); }
            wait_for 20 not_written || fail "no word of the write-back left out ($kind, $end)"
        done
    done
    end_program
    [ "$(count_of 844)" = "$texts" ] || fail "ClipboardChangeCount is $(count_of 844), expected $texts"
    ! grep -q 'Hasło' "$root/zorvik.log" || fail "the secret reached the log"
    ;;

secret_races)
    # Owners that hide a secret: a second owner takes the clipboard between the targets
    # and the text and offers the text marked secret; an owner offers the hint and does
    # not hand it over. Neither text is shown, counted or logged, at any log level.
    export QT_LOGGING_RULES='*.debug=true'
    start_checker
    printf 'Hasło błendem' >"$root/secret.txt"
    for mode in switch nohint; do
        secrets=$(times_logged "passed over (marked secret)")
        own $mode "$root/secret.txt"
        more_secrets() { (($(times_logged "passed over (marked secret)") > secrets)); }
        wait_for 20 more_secrets || fail "the $mode owner's text was not passed over as secret"
        window_gone || fail "the window opened for the $mode owner's secret"
    done
    end_program
    [ "$(count_of 844)" = 0 ] || fail "ClipboardChangeCount is $(count_of 844), expected 0"
    ! grep -q 'Hasło' "$root/zorvik.log" || fail "the secret reached the log"
    ;;

silent_owner)
    # An owner that names its targets and never hands over any data: the window stays
    # responsive while the read waits, the copy is given up after one request, a newer
    # copy is taken at once, and SIGTERM ends the program while a read waits.
    export QT_LOGGING_RULES='zorvik.*.debug=true'
    start_checker
    printf 'Ala ma kota.' >"$root/silent.txt"
    copy_text "Ala ma błendem."
    wait_for 20 window_shown || fail "no window for the text"
    asked() { (($(data_requests "$1") >= 1)); }
    own silent "$root/silent.txt" silent1
    wait_for 20 asked silent1 || fail "the program asked the silent owner for nothing"
    keys Escape
    wait_for 20 window_gone || fail "Esc did not close the window while a read waited"
    [ "$(data_requests silent1)" = 1 ] || fail "Esc waited for $(data_requests silent1) requests to the silent owner"
    wait_for 20 logged zorvik "did not hand over its mark within 5 s" || fail "the silent owner's copy was not given up"
    [ "$(data_requests silent1)" = 1 ] || fail "the silent owner was asked again after the copy was given up"
    # A newer copy while a read waits is taken at once.
    own silent "$root/silent.txt" silent2
    wait_for 20 asked silent2 || fail "the program asked the second silent owner for nothing"
    copy_text "Kot xyzqw."
    wait_for 20 window_shown || fail "the newer copy opened no window"
    [ "$(data_requests silent2)" = 1 ] || fail "the newer copy waited for $(data_requests silent2) requests"
    keys Escape
    wait_for 20 window_gone || fail "Esc did not close the window"
    # SIGTERM while a read waits.
    own silent "$root/silent.txt" silent3
    wait_for 20 asked silent3 || fail "the program asked the third silent owner for nothing"
    started_at=$(date +%s%N)
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the program did not end"
    took=$((($(date +%s%N) - started_at) / 1000000))
    echo "SIGTERM while a read waited: ended after $took ms"
    [ "$(data_requests silent3)" = 1 ] || fail "the program ended after $(data_requests silent3) requests to the owner"
    ((took < 3000 * ${ZORVIK_TEST_TIME_SCALE:-1})) || fail "SIGTERM took $took ms"
    ;;

huge_copy)
    # A 100 MB copy is refused as too large, and its memory goes back to the system.
    start_checker
    copy_text "Ala ma kota."
    wait_for 20 logged zorvik "characters taken" || fail "the first copy was not taken"
    rss() { awk '/^VmRSS:/ {print int($2 / 1024)}' "/proc/$pid/status"; }
    before=$(rss)
    yes 'Ala ma kota, a kot ma Alę.' | head -c 100000000 >"$root/huge.txt"
    # Not read back here: xclip serves one large transfer at a time.
    xclip -selection clipboard -i -quiet <"$root/huge.txt" >/dev/null 2>&1 &
    pids+=($!)
    wait_for 60 logged zorvik "is too large to check" || fail "the huge copy was not refused"
    if [ -n "${ZORVIK_TEST_SANITIZED:-}" ]; then
        echo "resident memory not compared: a sanitized program keeps what it frees"
    else
        given_back() { (($(rss) < before + 40)); }
        wait_for 20 given_back || fail "$(rss) MB resident after the huge copy, $before MB before"
        echo "resident: $before MB before, $(rss) MB after the refused copy"
    fi
    ;;

large_text)
    # A text of several megabytes is checked, and once its window has closed the
    # program's resident memory comes back near what it was before the text.
    start_checker
    rss() { awk '/^VmRSS:/ {print int($2 / 1024)}' "/proc/$pid/status"; }
    # A small text first, with its suggestions: what stays loaded for every text.
    copy_text "Ala ma błendem."
    wait_for 20 logged zorvik "suggestions filled" || fail "no suggestions for the first copy"
    keys Escape
    wait_for 20 window_gone || fail "Esc did not close the first window"
    before=$(rss)
    yes 'Zażółć gęślą jaźń, to jest zwykły polski tekst do sprawdzenia.' | head -c 6000000 | sed '$d' >"$root/large.txt"
    echo "Koniec z błendem." >>"$root/large.txt"
    copy "$root/large.txt"
    wait_for 60 window_shown || fail "no window for the large text"
    grown=$(rss)
    keys Escape
    wait_for 20 window_gone || fail "Esc did not close the window"
    if [ -n "${ZORVIK_TEST_SANITIZED:-}" ]; then
        echo "resident memory not compared: a sanitized program keeps what it frees"
    else
        given_back() { (($(rss) < before + 12)); }
        wait_for 10 given_back || fail "$(rss) MB resident after the large text, $before MB before, $grown MB with it"
        echo "resident: $before MB before, $grown MB with the large text, $(rss) MB after"
    fi
    ;;

screenshots)
    # Not a test: the check window's layouts for the documentation, under a window
    # manager so that they have their frames. ZORVIK_SCREENSHOTS names the folder.
    out=${ZORVIK_SCREENSHOTS:?set ZORVIK_SCREENSHOTS to the folder for the pictures}
    openbox --sm-disable >"$root/openbox.log" 2>&1 &
    pids+=($!)
    put_bytes 0 64 0 # SpellOptions: repeated words
    start_checker
    shoot() { # shoot NAME: the check window with its frame
        local w
        w=$(check_window)
        xdotool windowmove "$w" 40 60
        sleep 0.5 # the window manager and the list settle; a picture, not a test
        # The frame: the window manager's parent of the client window.
        local frame
        frame=$(xwininfo -children -id "$w" | awk '/Parent window id/ {print $4}')
        import -window "$frame" "$out/$1.png"
    }
    copy_text "błendem"
    wait_for 20 window_shown || fail "no window for one word"
    shoot checkwin-one-word
    keys Escape
    wait_for 20 window_gone || fail "the window stayed"

    copy_text "Ala ma błendem i psa, a kot ma mysz.
Drugi wiersz tekstu z poprawnymi słowami."
    keys ctrl+e
    shoot checkwin-editor
    # In-place edit: the caret into the error, "en" replaced by "ę".
    w=$(check_window)
    eval "$(xdotool getwindowgeometry --shell "$w")"
    xdotool mousemove --window "$w" 20 30 click 1
    xdotool key --delay 100 Home Right Right Right Right Right Right Right Right Right shift+Right shift+Right
    LC_ALL=C.UTF-8 xdotool type --delay 100 "ę"
    shoot checkwin-edit-in-place
    keys Escape
    wait_for 20 window_gone || fail "the window stayed"

    copy_text "To jest jest dobre zdanie."
    wait_for 20 window_shown || fail "no window for the repeated word"
    shoot checkwin-repeated-word
    keys Escape
    ;;

*)
    fail "unknown case"
    ;;
esac
echo "PASS [$case_name]"

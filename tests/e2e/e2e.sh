#!/usr/bin/env bash
# End-to-end tests of the real program under Xvfb: start, single instance, resource
# libraries, signals and the start counter.
# Usage: e2e.sh CASE BINDIR
case_name=$1
bindir=$(cd "$2" && pwd)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# One byte in the middle of the file one up, at the same size.
damage_in_place() {
    local size byte
    size=$(stat -c %s "$1")
    byte=$(od -An -tu1 -j$((size / 2)) -N1 "$1" | tr -d ' ')
    printf "\\$(printf '%03o' $(((byte + 1) % 256)))" |
        dd of="$1" bs=1 seek=$((size / 2)) conv=notrunc status=none
    [ "$(stat -c %s "$1")" = "$size" ] || fail "the damaged library changed its size"
    cmp -s "$1" "$bindir/$(basename "$1")" && fail "the library was not damaged"
}

case $case_name in
starts_hidden)
    # After the first start (which opens the configuration dialog), a start shows
    # nothing but its tray icon.
    start_tray
    first_start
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

about_missing | about_resized | about_damaged)
    mkdir "$root/app"
    cp "$bindir/zorvik" "$bindir/Zorvik.dll" "$bindir/About.dll" "$root/app/"
    case $case_name in
    about_missing) rm "$root/app/About.dll" ;;
    about_resized) printf 'x' >>"$root/app/About.dll" ;;
    # same size, one byte changed: refused by its digest before anything is loaded
    about_damaged) damage_in_place "$root/app/About.dll" ;;
    esac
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

end_save_fails)
    # The save at the end cannot write: the program says so on standard error and
    # ends, with no box after its message loop and a status that tells the failure.
    start_program ending
    pid=$started
    wait_for 30 is_resident ending || fail "the program did not come up"
    rm Zorvik.ini && mkdir -p Zorvik.ini/taken || fail "cannot put a folder in the way"
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the program did not end after a failed save"
    [ "$(status_of "$pid")" = 1 ] || fail "the failed save was not reported in the exit status"
    box_shown && fail "a box is shown"
    grep -q 'zorvik.platform.messagebox' "$root/ending.log" && fail "the failed save raised a box"
    grep -q 'cannot write the settings: ' "$root/ending.log" || fail "the failed save was not logged"
    ;;

registers_dictionaries)
    # A new user's first start registers the installed dictionaries itself; a language
    # whose dictionary came after the last registration is registered at the next start.
    reg=$XDG_CONFIG_HOME/zorvik/registry.reg
    section() { grep -qF "Proofing Tools\\Spelling\\$1\\Normal]" "$reg"; }
    [ ! -e "$reg" ] || fail "a registry before the first start"
    start_program first
    pid=$started
    wait_for 30 is_resident first || fail "the program did not come up"
    for id in 1045 1033 2057 1031; do
        section "$id" || fail "language $id is not registered"
    done
    grep -qxF '"Dictionary"="/usr/share/hunspell/pl_PL.dic"' "$reg" || fail "no Polish dictionary"
    grep -qxF "\"Engine\"=\"$(readlink -f "$bindir/../lib/libzorvikspell.so")\"" "$reg" ||
        fail "not the engine library of the build"
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the first start did not end"
    # German as before hunspell-de-de was installed: no key.
    awk '/Spelling\\1031\\Normal\]/ { skip = 1; next } /^\[/ { skip = 0 } !skip' "$reg" >"$root/reg" &&
        cp "$root/reg" "$reg"
    section 1031 && fail "German was not taken out"
    start_program second
    wait_for 30 is_resident second || fail "the second start did not come up"
    section 1031 || fail "German was not registered at the next start"
    grep -q 'zorvik.monitor: dictionaries: 1 registered now, 3 in place' "$root/second.log" ||
        fail "the start did not say what it registered"
    ;;

builds_images)
    # After the start the program builds the images of the installed dictionaries on a
    # worker thread (Hunspell answers meanwhile); a kill during a build ends it in order;
    # an image found damaged at the next start is built again.
    unset ZORVIK_IMAGES # the tests' images are up to date: the program's own folder
    images=$HOME/.cache/zorvik
    done_line='zorvik.monitor: dictionary image of [A-Za-z_]*: \(built\|not usable\)'
    start_program first
    pid=$started
    wait_for 30 is_resident first || fail "the program did not come up"
    wait_for 170 grep -q "$done_line" "$root/first.log" || fail "no image was built"
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "SIGTERM did not end the program during the builds"
    [ "$(status_of "$pid")" = 0 ] || fail "the program did not end in order"
    name=$(grep -o "$done_line" "$root/first.log" | head -n1 | sed 's/.* of \([A-Za-z_]*\):.*/\1/')
    image=$(ls "$images/$name"-*.zimg) || fail "no image file of $name"
    size=$(stat -c %s "$image")
    printf '\x5a' | dd of="$image" bs=1 seek=$((size - 1)) conv=notrunc 2>/dev/null
    start_program second
    pid=$started
    wait_for 30 is_resident second || fail "the second start did not come up"
    wait_for 170 grep -q "zorvik.monitor: dictionary image of $name: \(built\|not usable\)" \
        "$root/second.log" || fail "the damaged image of $name was not built again"
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "SIGTERM did not end the second start"
    ;;

about_content)
    # Same size, other content, changed once the start test has passed it (the content
    # test runs 10 s after the start): the content test of the 10-second timer ends the
    # program at its second tick, saving the settings.
    mkdir "$root/app"
    cp "$bindir/zorvik" "$bindir/Zorvik.dll" "$bindir/About.dll" "$root/app/"
    program=$root/app/zorvik
    start_program content
    pid=$started
    past_start_test() { grep -q 'zorvik.monitor: dictionaries:' "$root/content.log"; }
    wait_for 30 past_start_test || fail "the program did not pass its start test"
    damage_in_place "$root/app/About.dll"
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
    # It opens the about box, in an advert view at every tenth start.
    box='^Zorvik - O programie \.\.\.$'
    wait_for 20 named_shown "$box" || fail "the about box did not open"
    wait_for 10 grep -q 'zorvik.about: shown: advert ' "$root/tenth.log" || fail "the box is not in an advert view"
    screenshot box
    key_to "$box" Escape
    wait_for 20 named_gone "$box" || fail "Escape did not close the box"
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

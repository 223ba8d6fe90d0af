#!/usr/bin/env bash
# End-to-end tests of the tray icon and its drawn menu under Xvfb: on an XEmbed tray
# (trayer), on a StatusNotifierItem host (a watcher of our own on a private session
# bus), and on a desktop without any tray; and the paths a user takes from the XEmbed
# menu: copies while watching is off and in a chosen language, a new user's first
# start, the about box.
# Usage: tray.sh CASE BINDIR SNIHOST WLSERVER
# With ZORVIK_SCREENSHOTS set to a folder, the xembed_menu case leaves tray-menu.png there.
# With ZORVIK_E2E_SHOTS set to a folder, the other xembed cases leave pictures of their
# key moments there.
case_name=$1
bindir=$(cd "$2" && pwd)
snihost=${3:+$(realpath "$3")}
wlserver=${4:+$(realpath "$4")}
[[ $case_name == xembed_* ]] || without_tray=1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# pixel IMAGE X Y: "r,g,b"
pixel() { convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:; }
geometry() { xdotool getwindowgeometry --shell "$1"; } # WINDOW X Y WIDTH HEIGHT SCREEN
# The program's visible windows other than the tray icon: menus and tool tips.
popups() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "${icon:-none}"; }
popup_count() { popups | wc -l; }
has_popups() { [ "$(popup_count)" -ge "$1" ]; }
no_popups() { [ "$(popup_count)" = 0 ]; }
# The popup whose top left corner is furthest left: the top-level menu (its submenu
# opens to the right).
first_popup() {
    local w
    for w in $(popups); do
        eval "$(geometry "$w")"
        echo "$X $w"
    done | sort -n | head -n1 | cut -d' ' -f2
}
# A menu drawn by the program: its margin's top band has LogoBackColor (bright green
# in a first-run record) just inside the frame.
drawn_menu() {
    local w=$1
    eval "$(geometry "$w")"
    import -window root "$root/shot.png"
    [ "$(pixel "$root/shot.png" $((X + 3)) $((Y + 3)))" = "0,255,0" ] &&
        [ "$(pixel "$root/shot.png" $((X + 14)) $((Y + 3)))" = "0,255,0" ]
}
# start_in_tray: starts the program (the tray host is up); its pid in $pid, its icon in
# the tray in $icon.
start_in_tray() {
    start_program zorvik
    pid=$started
    wait_for 30 is_resident zorvik || fail "the program did not come up"
    # The icon: the program's window that the tray host took in.
    icon_in_tray() {
        local w inside
        inside=$(windows_in_tree "$tray")
        for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            grep -qx "$(printf '0x%x' "$w")" <<<"$inside" && echo "$w"
        done
    }
    embedded() { [ -n "$(icon_in_tray)" ]; }
    wait_for 20 embedded || fail "no icon embedded in the tray"
    icon=$(icon_in_tray | head -n1)
}
# start_with_sni_watcher: a private session bus with a StatusNotifierWatcher of our own
# (no XEmbed tray), then the program; its item's D-Bus name and path in service and path.
start_with_sni_watcher() {
    start_sni_tray
    start_program zorvik
    pid=$started
    wait_for 30 is_resident zorvik || fail "the program did not come up"
    wait_for 20 grep -q '^item ' "$root/snihost.out" || fail "no item registered with the watcher"
    read -r _ service path < <(grep '^item ' "$root/snihost.out" | head -n1)
}
open_menu_xembed() {
    # Under a loaded machine a right click that follows a closing menu closely is at
    # times not answered; a user clicks again, and so does this test.
    local try
    for try in 1 2 3; do
        xdotool mousemove --window "$icon" 8 8 click 3
        wait_for 5 has_popups 1 && return 0
    done
    fail "no menu after three right clicks on the icon"
}
choose() { # choose KEYS...: keys to the open menu; the menu closes
    local open
    open=$(popups)
    xdotool key "$@"
    closed() { ! popups | grep -qxF "$open"; }
    wait_for 10 closed || fail "the menu stayed open after $*"
}
# Mean colour saturation of the tray icon: the inactive icon is grey.
icon_saturation() {
    import -window "$icon" "$root/icon.png"
    convert "$root/icon.png" -colorspace HSL -channel G -separate +channel -format '%[fx:mean]' info:
}
icon_is_grey() { awk -v s="$(icon_saturation)" 'BEGIN { exit !(s < 0.03) }'; }
icon_is_coloured() { awk -v s="$(icon_saturation)" 'BEGIN { exit !(s > 0.15) }'; }
# The red sign of the icon while the clipboard cannot be watched, in its lower right.
icon_has_sign() {
    import -window "$icon" "$root/icon.png"
    [ "$(convert "$root/icon.png" -format '%[fx:p{w*0.7,h*0.88}.r > 0.6 && p{w*0.7,h*0.88}.g < 0.3]' info:)" = 1 ]
}
icon_differs_from() {
    import -window "$icon" "$root/now.png"
    ! cmp -s <(convert "$1" rgb:-) <(convert "$root/now.png" rgb:-)
}
# The hint's window over the icon: its width in $hint_width.
show_hint() {
    local w
    xdotool mousemove --window "$icon" 6 6
    wait_for 10 has_popups 1 || fail "no hint over the icon"
    w=$(popups | head -n1)
    eval "$(geometry "$w")"
    hint_width=$WIDTH
    xdotool mousemove 640 700
    wait_for 15 no_popups || fail "the hint stayed"
}

log_has() { grep -q -- "$1" "$root/zorvik.log"; }
log_count() { grep -c -- "$1" "$root/zorvik.log"; }
log_count_is() { [ "$(log_count "$1")" = "$2" ]; }
# choose_language KEYS...: the language submenu opened from the menu, then KEYS
choose_language() {
    open_menu_xembed
    xdotool key j
    wait_for 10 has_popups 2 || fail "the language submenu did not open"
    choose "$@"
}

saved_as() { # saved_as WATCHING DEFAULTLANGUAGE
    [ "$(stat -c %s Zorvik.ini)" = 984 ] || fail "Zorvik.ini is not 984 bytes"
    [ "$(byte_at 8)" = "$1" ] || fail "MonitorClipboard saved as $(byte_at 8), expected $1"
    [ "$(byte_at 970)" = "$2" ] || fail "DefaultLanguage saved as $(byte_at 970), expected $2"
}

case $case_name in
xembed_menu)
    # The tray on the left, so that the submenu opens to the right of the menu; language
    # names in Polish, as the program's users see them.
    start_tray left
    export LANG=pl_PL.UTF-8
    offer_english_and_polish
    if [ -n "${ZORVIK_SCREENSHOTS:-}" ]; then
        # For the picture: under a window manager, with "Kontroluj Schowek" the default
        # item, drawn bold.
        openbox --sm-disable >"$root/openbox.log" 2>&1 &
        pids+=($!)
        put_bytes 18 0
    fi
    start_in_tray
    wait_for 10 icon_is_coloured || fail "the active icon is not the coloured one"

    # The animation runs while watching is on.
    import -window "$icon" "$root/first.png"
    wait_for 10 icon_differs_from "$root/first.png" || fail "the icon does not animate"
    # The hint shows although hints are off in the settings.
    show_hint
    active_width=$hint_width

    # The menu opens at a right click on the icon and is the program's own drawing.
    open_menu_xembed
    menu=$(first_popup)
    drawn_menu "$menu" || fail "the menu is not drawn by the program (margin $(pixel "$root/shot.png" $((X + 3)) $((Y + 3))))"
    choose s
    wait_for 10 icon_is_grey || fail "watching off: the icon did not turn grey"
    grep -q 'zorvik.monitor: watching off$' "$root/zorvik.log" || fail "watching was not switched off"
    show_hint
    inactive_width=$hint_width
    ((inactive_width > active_width)) ||
        fail "the hint did not change to the longer inactive text ($active_width -> $inactive_width)"
    import -window "$icon" "$root/grey.png"

    open_menu_xembed
    choose s
    wait_for 10 icon_is_coloured || fail "watching on: the icon is not coloured again"
    grep -q 'zorvik.monitor: watching on$' "$root/zorvik.log" || fail "watching was not switched on"
    show_hint
    [ "$hint_width" = "$active_width" ] || fail "the active hint did not come back"

    # Polish from the language submenu: its second slot.
    choose_language Down Return
    grep -q 'zorvik.monitor: default language 1: ' "$root/zorvik.log" || fail "Polish was not chosen"

    # The menu with the submenu open by the mouse, Polish checked.
    open_menu_xembed
    menu=$(first_popup)
    eval "$(geometry "$menu")"
    xdotool mousemove $((X + 60)) $((Y + 3 + 22 + 11))
    wait_for 10 has_popups 2 || fail "the language submenu did not open under the mouse"
    import -window root "$root/menu.png"
    if [ -n "${ZORVIK_SCREENSHOTS:-}" ]; then
        # The menus and the icon, with a border of 12 pixels.
        left=99999 top=99999 right=0 bottom=0
        for w in $(popups) "$icon"; do
            eval "$(geometry "$w")"
            ((X < left)) && left=$X
            ((Y < top)) && top=$Y
            ((X + WIDTH > right)) && right=$((X + WIDTH))
            ((Y + HEIGHT > bottom)) && bottom=$((Y + HEIGHT))
        done
        left=$((left > 12 ? left - 12 : 0)) top=$((top > 12 ? top - 12 : 0))
        convert "$root/menu.png" -crop "$((right + 12 - left))x$((bottom + 12 - top))+$left+$top" \
            +repage "$ZORVIK_SCREENSHOTS/tray-menu.png"
    fi
    choose Escape Escape

    # Zamknij ends the program, which saves the settings.
    open_menu_xembed
    xdotool key k
    wait_for 20 has_exited "$pid" || fail "Zamknij did not end the program"
    [ "$(status_of "$pid")" = 0 ] || fail "the program did not end in order"
    saved_as 1 1
    [ "$(run_count)" = 2 ] || fail "RunCount is $(run_count), expected 2"
    ;;

sni_menu)
    first_start # before the bus: its item would be the watcher's first
    # A private session bus with a StatusNotifierWatcher of our own; no XEmbed tray.
    start_with_sni_watcher
    item_call() { dbus-send --session --print-reply --dest="$service" "$path" "$@"; }
    property() { item_call org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem "string:$1"; }
    hint_is() { property ToolTip | grep -q "string \"Zorvik - Status: $1\""; }
    context_menu() {
        item_call org.kde.StatusNotifierItem.ContextMenu int32:640 int32:400 >/dev/null ||
            fail "the ContextMenu call failed"
        wait_for 10 has_popups 1 || fail "no menu after the host's context-menu request"
    }

    # The host gets no menu of its own to draw.
    property Menu | grep -q 'object path "/NO_DBUSMENU"' || fail "a menu was exported to the host: $(property Menu)"
    hint_is Aktywny || fail "the hint is not the active one: $(property ToolTip)"
    # The host's context-menu request shows the program's drawn menu.
    context_menu
    drawn_menu "$(first_popup)" || fail "the menu is not drawn by the program"
    choose s
    wait_for 10 hint_is Nieaktywny || fail "watching off: the hint did not change"
    context_menu
    choose s
    wait_for 10 hint_is Aktywny || fail "watching on: the hint did not change back"
    # A left click (Activate) opens nothing; the next context request still works.
    item_call org.kde.StatusNotifierItem.Activate int32:640 int32:400 >/dev/null
    context_menu
    [ "$(popup_count)" = 1 ] || fail "more than the menu is shown"
    xdotool key k
    wait_for 20 has_exited "$pid" || fail "Zamknij did not end the program"
    [ "$(status_of "$pid")" = 0 ] || fail "the program did not end in order"
    saved_as 1 255
    ;;

no_tray)
    # Neither an XEmbed tray nor a session bus: the program says so once and goes on.
    start_program zorvik
    pid=$started
    wait_for 30 is_resident zorvik || fail "the program did not come up"
    close_box
    grep -q 'zorvik.platform.messagebox: Informacja: Pulpit nie ma zasobnika systemowego' "$root/zorvik.log" ||
        fail "the box did not say that there is no tray"
    has_exited "$pid" && fail "the program ended after the box"
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "SIGTERM did not end the program"
    [ "$(status_of "$pid")" = 0 ] || fail "the program did not end in order"
    ;;

xembed_not_watching)
    # The clipboard watched through a Wayland compositor (the tests' own; the windows and
    # the tray are on the X server, as through XWayland) that ends the watch and refuses
    # it for a while: the icon and its hint say that the clipboard is not watched, and
    # the active ones come back with the watch.
    start_tray left
    export LANG=pl_PL.UTF-8 QT_LOGGING_RULES='zorvik.monitor.debug=true'
    offer_english_and_polish
    mkfifo "$root/wlserver.in"
    exec 7<>"$root/wlserver.in"
    "$wlserver" wayland-zorvik <&7 >"$root/wlserver.out" 2>"$root/wlserver.log" &
    pids+=("$!")
    wait_for 20 grep -qx ready "$root/wlserver.out" || fail "the compositor did not start"
    export WAYLAND_DISPLAY=wayland-zorvik
    start_in_tray
    wait_for 20 log_has 'clipboard: watched through Wayland data-control' || fail "the clipboard is not watched through data-control"
    wait_for 10 icon_is_coloured || fail "the active icon is not the coloured one"
    show_hint
    active_width=$hint_width

    echo 'refuse on' >&7
    echo finished >&7
    wait_for 20 log_has 'tray: the clipboard is not watched' || fail "the lost watch did not reach the tray"
    log_has 'tray hint: Zorvik - Status: Schowek nie jest śledzony$' || fail "the hint does not say that the clipboard is not watched"
    wait_for 10 icon_has_sign || fail "the icon shows no sign"
    # The hint comes when the mouse rests over the icon after a move.
    hinted() {
        local try
        for try in 1 2 3 4; do
            xdotool mousemove --window "$icon" $((4 + try)) 6
            wait_for 4 has_popups 1 && return 0
        done
        return 1
    }
    hinted || fail "no hint over the icon"
    hint=$(popups | head -n1)
    eval "$(geometry "$hint")"
    ((WIDTH > active_width)) || fail "the hint did not change to the longer text ($active_width -> $WIDTH)"
    if [ -n "${ZORVIK_E2E_SHOTS:-}" ]; then
        # The icon and its hint, with a border of 12 pixels.
        import -window root "$root/hint.png"
        right=$((X + WIDTH + 12)) bottom=$((Y + HEIGHT + 12))
        convert "$root/hint.png" -crop "${right}x${bottom}+0+0" +repage "$ZORVIK_E2E_SHOTS/tray-not-watching.png"
    fi
    xdotool mousemove 640 700
    wait_for 15 no_popups || fail "the hint stayed"

    echo 'refuse off' >&7
    wait_for 30 log_has 'tray: the clipboard is watched' || fail "the watch did not come back to the tray"
    wait_for 10 icon_is_coloured || fail "the active icon did not come back"
    icon_has_sign && fail "the sign stayed on the icon"
    [ "$(log_count 'tray hint: Zorvik - Status: Aktywny$')" -ge 2 ] || fail "the active hint did not come back"
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the program did not end"
    [ "$(status_of "$pid")" = 0 ] || fail "the program did not end in order"
    ;;

xembed_copies)
    # A copy while watching is off is ignored; after watching is back on, the next copy
    # is checked in the language chosen in the menu. Correct texts are confirmed in a
    # box, so that an accepted copy shows itself.
    start_tray left
    export LANG=pl_PL.UTF-8 QT_LOGGING_RULES='zorvik.monitor.debug=true'
    offer_english_and_polish
    put_bytes 974 1 # ConfirmWithDialog
    start_in_tray
    checkwin='^Zorvik($| - Sprawdzanie pisowni)'
    confirmation='^Zorvik info \.\.\.$'
    wait_for 20 log_has 'clipboard notice: the first, dropped' || fail "no first notice"
    open_menu_xembed
    choose s
    wait_for 10 log_has 'zorvik.monitor: watching off$' || fail "watching was not switched off"
    copy_text "Zażółć gęślą jaźń."
    wait_for 20 log_has 'clipboard notice: dropped (watching is off)' || fail "the copy was not dropped"
    log_has 'characters taken' && fail "a copy was taken while watching is off"

    open_menu_xembed
    choose s
    wait_for 10 log_has 'zorvik.monitor: watching on$' || fail "watching was not switched on"
    # English, the default: the Polish text is flagged.
    copy_text "Zażółć gęślą jaźń."
    wait_for 20 named_shown "$checkwin" || fail "the copy in English opened no check window"
    key_to "$checkwin" Escape
    wait_for 20 named_gone "$checkwin" || fail "Escape did not close the check window"

    # Polish from the menu: the same text again is correct.
    choose_language Down Return
    wait_for 10 log_has 'zorvik.monitor: default language 1: polski' || fail "Polish was not chosen"
    copy_text "Zażółć gęślą jaźń."
    wait_for 20 log_count_is 'characters taken' 2 || fail "the copy after choosing Polish was not taken"
    wait_for 20 named_shown "$confirmation" || fail "the copy in Polish was not confirmed as correct"
    log_has 'Zorvik info ...: Sprawdzony tekst nie zawierał błędów.' || fail "the box said something else"
    named_gone "$checkwin" || fail "the check window opened for the copy in Polish"
    screenshot confirmed-in-polish
    key_to "$confirmation" Return
    wait_for 20 named_gone "$confirmation" || fail "the box stayed"

    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the program did not end"
    [ "$(count_of 844)" = 2 ] || fail "ClipboardChangeCount is $(count_of 844), expected 2"
    ;;

xembed_new_user)
    # A new user's way: the first start in an empty folder opens the configuration
    # dialog; Polish and English are offered there, Polish is chosen in the menu, an
    # unknown word is flagged, added on the user dictionary page, and then accepted.
    start_tray left
    export LANG=pl_PL.UTF-8 QT_LOGGING_RULES='zorvik.monitor.debug=true;zorvik.checkwin.debug=true'
    start_in_tray
    dialog='^Zorvik - Konfiguracja$'
    checkwin='^Zorvik($| - Sprawdzanie pisowni)'
    wait_for 30 named_shown "$dialog" || fail "the first start opened no configuration dialog"
    # Where the pages' controls lie in the dialog, from its log line.
    pages_at() {
        wait_for 20 log_count_is 'zorvik.config: shown' "$1" || fail "no dialog shown ($1)"
        read -r page_x page_y < <(grep 'zorvik.config: shown' "$root/zorvik.log" | tail -n1 |
            sed -E 's/.*pages at ([0-9]+),([0-9]+),.*/\1 \2/')
    }
    click_in_dialog() { # click_in_dialog X Y: a left click at a place of the dialog
        xdotool mousemove --window "$(window_named "$dialog")" "$1" "$2" click 1
    }
    click_on_page() { click_in_dialog $((page_x + $1)) $((page_y + $2)); }
    press_ok() {
        click_in_dialog $((304 + 36)) $((238 + 12))
        wait_for 20 named_gone "$dialog" || fail "OK did not close the dialog"
    }
    pages_at 1
    # "Dostępne języki": the fourth page. The list's first row taken by a click, then
    # English (US), its 7th row, and Polish, its 43rd, checked with the space bar.
    key_to "$dialog" ctrl+Tab ctrl+Tab ctrl+Tab
    click_on_page 160 54
    keys=(Home)
    for row in {1..43}; do
        ((row > 1)) && keys+=(Down)
        ((row == 7 || row == 43)) && keys+=(space)
    done
    xdotool key --delay 20 "${keys[@]}"
    screenshot languages
    press_ok
    [ "$(od -An -tu2 -j868 -N2 Zorvik.ini | tr -d ' ')" = 1033 ] || fail "English (US) was not offered"
    [ "$(od -An -tu2 -j940 -N2 Zorvik.ini | tr -d ' ')" = 1045 ] || fail "Polish was not offered"
    # None was chosen: the first start takes the locale's language, Polish, the second
    # offered.
    [ "$(od -An -tu1 -j970 -N1 Zorvik.ini | tr -d ' ')" = 1 ] || fail "Polish was not made the default"

    choose_language Down Return
    wait_for 10 log_has 'zorvik.monitor: default language 1: polski' || fail "Polish was not chosen"
    copy_text "Zorvikowo"
    wait_for 20 named_shown "$checkwin" || fail "the unknown word opened no check window"
    screenshot flagged
    key_to "$checkwin" Escape
    wait_for 20 named_gone "$checkwin" || fail "Escape did not close the check window"

    # "Słownik użytkownika": the fifth page. The word typed into the list's edit, Dodaj.
    open_menu_xembed
    choose o
    pages_at 2
    key_to "$dialog" ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab
    click_on_page 60 26
    xdotool type --delay 50 Zorvikowo
    click_on_page $((200 + 36)) $((24 + 12))
    screenshot dictionary
    press_ok

    # The same word again is accepted: its run shows nothing before the next copy,
    # a misspelt word, is taken and flagged.
    copy_text "Zorvikowo"
    wait_for 20 log_count_is 'characters taken' 2 || fail "the copy after adding the word was not taken"
    copy_text "błendem"
    wait_for 20 log_count_is 'characters taken' 3 || fail "the misspelt copy was not taken"
    wait_for 20 log_count_is 'zorvik.checkwin: finding shown' 2 || fail "the misspelt copy was not flagged"
    findings_before_last=$(awk '/characters taken/ { if (++taken == 3) exit } /zorvik.checkwin: finding shown/ { n++ } END { print n + 0 }' "$root/zorvik.log")
    [ "$findings_before_last" = 1 ] || fail "the added word was flagged again"
    ;;

xembed_about)
    # The about box from the menu: the information view, closed with Escape.
    start_tray left
    export LANG=pl_PL.UTF-8
    first_start
    start_in_tray
    box='^Zorvik - O programie \.\.\.$'
    open_menu_xembed
    choose p
    wait_for 20 named_shown "$box" || fail "no about box"
    wait_for 10 log_has 'zorvik.about: shown: information view$' || fail "the box is not in its information view"
    screenshot box
    key_to "$box" Escape
    wait_for 20 named_gone "$box" || fail "Escape did not close the box"
    log_has 'zorvik.about: closed$' || fail "the box did not close"
    has_exited "$pid" && fail "the program ended with the box"
    # The menu answers again.
    open_menu_xembed
    choose Escape
    ;;

xembed_dialog_open | sni_dialog_open)
    # The menu answers while the about box or the configuration dialog is open, under a
    # window manager that can minimise them: the options close the about box and open
    # the dialog, bring the dialog back when it was minimised (also by a double click on
    # the icon, with the options the default item), and the program ends from the menu.
    # Copies meanwhile are dropped.
    export LANG=pl_PL.UTF-8 QT_LOGGING_RULES='zorvik.monitor.debug=true;zorvik.config.info=true'
    openbox --sm-disable >"$root/openbox.log" 2>&1 &
    pids+=($!)
    wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for 20 wm_up || fail "openbox did not start"
    dialog='^Zorvik - Konfiguracja$'
    box='^Zorvik - O programie \.\.\.$'
    if [ "$case_name" = xembed_dialog_open ]; then
        start_tray left
        offer_english_and_polish
        put_bytes 18 2 # TrayDefaultItem: the options
        start_in_tray
        request_menu() { xdotool mousemove --window "$icon" 8 8 click 3; }
    else
        offer_english_and_polish
        start_with_sni_watcher
        request_menu() {
            dbus-send --session --print-reply --dest="$service" "$path" \
                org.kde.StatusNotifierItem.ContextMenu int32:640 int32:400 >/dev/null
        }
    fi
    wait_for 20 log_has 'clipboard notice: the first, dropped' || fail "no first notice"
    # The menu: a new unnamed window of the program (the dialogs are named).
    new_menu() {
        local w
        for w in $(popups | grep -vxF -e "${before:-none}"); do
            [[ $(xdotool getwindowname "$w" 2>/dev/null) == Zorvik* ]] || { echo "$w"; return; }
        done
    }
    menu_up() { [ -n "$(new_menu)" ]; }
    menu_key() { # menu_key KEY: the menu opened, KEY chosen in it, the menu closed
        local try menu
        before=$(popups)
        for try in 1 2 3; do
            request_menu
            wait_for 5 menu_up && break
        done
        menu=$(new_menu)
        [ -n "$menu" ] || fail "no menu while $(xdotool search --onlyvisible --name '^Zorvik - ' getwindowname %@ 2>/dev/null | paste -sd,) open"
        xdotool key "$1"
        menu_closed() { ! popups | grep -qx "$menu"; }
        wait_for 10 menu_closed || fail "the menu stayed open after $1"
    }
    minimise() {
        xdotool windowminimize --sync "$(window_named "$1")" || fail "cannot minimise $1"
        wait_for 10 named_gone "$1" || fail "$1 is still shown after minimising"
    }

    menu_key p
    wait_for 20 named_shown "$box" || fail "no about box"
    copy_text "Ala ma błendem."
    wait_for 20 log_has 'clipboard notice: dropped (a dialog is open)' || fail "a copy was not dropped while the about box was open"
    # The options close the about box and open the dialog.
    menu_key o
    wait_for 20 named_shown "$dialog" || fail "the options did not open while the about box was open"
    wait_for 20 named_gone "$box" || fail "the about box stayed open beside the options"
    screenshot dialog-open
    # A minimised dialog comes back from the menu, and (XEmbed) by a double click.
    minimise "$dialog"
    menu_key o
    wait_for 20 named_shown "$dialog" || fail "the minimised dialog did not come back from the menu"
    [ "$(log_count 'zorvik.config: shown')" = 1 ] || fail "a second dialog was opened"
    if [ "$case_name" = xembed_dialog_open ]; then
        minimise "$dialog"
        xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
        wait_for 20 named_shown "$dialog" || fail "the double click did not bring the dialog back"
    fi
    copy_text "Kot ma xyzqw."
    wait_for 20 log_count_is 'clipboard notice: dropped (a dialog is open)' 2 || fail "a copy was not dropped while the dialog was open"
    log_has 'characters taken' && fail "a copy was taken while a dialog was open"
    # Zamknij from the menu ends the program in order.
    menu_key k
    wait_for 20 has_exited "$pid" || fail "Zamknij did not end the program while the dialog was open"
    [ "$(status_of "$pid")" = 0 ] || fail "the program did not end in order"
    ;;

*)
    fail "unknown case"
    ;;
esac
echo "PASS [$case_name]"

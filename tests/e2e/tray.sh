#!/usr/bin/env bash
# End-to-end tests of the tray icon and its drawn menu under Xvfb: on an XEmbed tray
# (trayer), on a StatusNotifierItem host (a watcher of our own on a private session
# bus), and on a desktop without any tray.
# Usage: tray.sh CASE BINDIR SNIHOST
# With ZORVIK_SCREENSHOTS set to a folder, the xembed case leaves tray-menu.png there.
case_name=$1
bindir=$(cd "$2" && pwd)
snihost=${3:+$(realpath "$3")}
[ "$case_name" = xembed_menu ] || without_tray=1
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
    open_menu_xembed
    xdotool key j
    wait_for 10 has_popups 2 || fail "the language submenu did not open"
    choose Down Return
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
    dbus-daemon --session --nofork --address="unix:path=$root/bus" >"$root/dbus.log" 2>&1 &
    pids+=("$!")
    wait_for 20 test -S "$root/bus" || fail "the session bus did not come up"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$root/bus
    "$snihost" >"$root/snihost.out" 2>"$root/snihost.log" &
    pids+=("$!")
    wait_for 20 grep -q '^watcher ready$' "$root/snihost.out" || fail "the watcher did not start"
    start_program zorvik
    pid=$started
    wait_for 30 is_resident zorvik || fail "the program did not come up"
    wait_for 20 grep -q '^item ' "$root/snihost.out" || fail "no item registered with the watcher"
    read -r _ service path < <(grep '^item ' "$root/snihost.out" | head -n1)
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

*)
    fail "unknown case"
    ;;
esac
echo "PASS [$case_name]"

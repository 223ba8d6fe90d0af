#!/usr/bin/env bash
# The installed program: what make install writes into a staging tree (DESTDIR), the
# program started from there through its launcher under Xvfb, and make uninstall.
# Usage: install.sh BUILDDIR SOURCEDIR
# The scripts are the ones make install and make uninstall run after the build (the
# build itself is the one under test, so it is not rebuilt here).
case_name=install
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
bindir=$build/bin
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

stage=$root/stage
prefix=/usr/local
"$src/tools/install.sh" "$build" "$prefix" "$stage" >"$root/install.log" 2>&1 ||
    fail "make install failed: $(cat "$root/install.log")"
top=$stage$prefix
for f in bin/zorvik bin/zorvik-check bin/zorvik-proofing lib/zorvik/zorvik lib/zorvik/Zorvik.dll \
    lib/zorvik/About.dll lib/zorvik/libzorvikspell.so lib/zorvik/sounds/WordOk.wav \
    lib/zorvik/sounds/TekstOk.wav lib/zorvik/sounds/ClipBoard.wav lib/zorvik/help/zorvik.html \
    share/applications/zorvik.desktop share/zorvik/autostart/zorvik.desktop \
    share/icons/hicolor/48x48/apps/zorvik.png share/man/man1/zorvik.1 \
    share/man/man1/zorvik-proofing.1 share/man/man1/zorvik-check.1 share/doc/zorvik/README.md; do
    [ -f "$top/$f" ] || fail "not installed: $f"
done
[ -x "$top/bin/zorvik" ] || fail "the launcher is not executable"
# Every file the install wrote is in its list, and only those.
diff <(cd "$stage" && find . -not -type d | sed 's|^\.||' | sort) "$top/lib/zorvik/installed-files" ||
    fail "the list of installed files differs from what is there"

desktop-file-validate "$top/share/applications/zorvik.desktop" \
    "$top/share/zorvik/autostart/zorvik.desktop" >"$root/validate.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$root/validate.log")"
[ -s "$root/validate.log" ] && fail "desktop-file-validate warns: $(cat "$root/validate.log")"
grep -qx "Exec=$prefix/bin/zorvik" "$top/share/applications/zorvik.desktop" ||
    fail "the menu entry does not start the launcher"
grep -qx "Exec=$prefix/bin/zorvik" "$top/share/zorvik/autostart/zorvik.desktop" ||
    fail "the autostart entry does not start the launcher"
for page in zorvik zorvik-proofing zorvik-check; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$top/share/man/man1/$page.1" \
        >"$root/$page.txt" 2>"$root/man.log" || fail "man $page failed"
    [ -s "$root/man.log" ] && fail "man $page warns: $(cat "$root/man.log")"
    grep -q '^NAME' "$root/$page.txt" || fail "man $page has no NAME"
done

# --version through the launcher prints without making the settings folder.
cd "$HOME" || fail "no HOME"
[ "$("$top/bin/zorvik" --version)" = "zorvik 0.1.0" ] || fail "zorvik --version"
[ -e "$XDG_CONFIG_HOME/zorvik" ] && fail "--version made the settings folder"

for tool in zorvik-check zorvik-proofing; do
    [ "$("$top/bin/$tool" --version)" = "$tool 0.1.0" ] || fail "$tool --version"
done

# The build's own registration first, as make run leaves it: the engine of the build
# tree. The installed program must not keep using it.
"$bindir/zorvik-proofing" register >"$root/register.log" 2>&1 || fail "zorvik-proofing register failed"
grep -qxF "\"Engine\"=\"$(readlink -f "$build/lib/libzorvikspell.so")\"" "$XDG_CONFIG_HOME/zorvik/registry.reg" ||
    fail "the build's registration did not name the build's engine"

# Started from HOME, the program keeps its record in $XDG_CONFIG_HOME/zorvik, finds its
# libraries, registers the dictionaries with the installed engine in place of the
# build's, and ends in order.
program=$top/bin/zorvik
start_program installed
pid=$started
wait_for 30 is_resident installed || fail "the installed program did not come up"
grep -q 'Uszkodzone\|Wymagana biblioteka' "$root/installed.log" && fail "the libraries were not found"
record=$XDG_CONFIG_HOME/zorvik/Zorvik.ini
[ "$(stat -c %s "$record" 2>/dev/null)" = 984 ] || fail "no record in $XDG_CONFIG_HOME/zorvik"
[ -e "$HOME/Zorvik.ini" ] && fail "a record in HOME"
grep -qxF "\"Engine\"=\"$top/lib/zorvik/libzorvikspell.so\"" "$XDG_CONFIG_HOME/zorvik/registry.reg" ||
    fail "the dictionaries were not registered with the installed engine"
grep -F "$(readlink -f "$build/lib")" "$XDG_CONFIG_HOME/zorvik/registry.reg" &&
    fail "a language still uses the build's engine"
kill -TERM "$pid"
wait_for 20 has_exited "$pid" || fail "the installed program did not end"
[ "$(status_of "$pid")" = 0 ] || fail "the installed program did not end in order"
# A second start from elsewhere, XDG_CONFIG_HOME unset: the same record, counted on.
cd / || fail "no /"
XDG_CONFIG_HOME='' start_program again
pid=$started
wait_for 30 is_resident again || fail "the second start did not come up"
kill -TERM "$pid"
wait_for 20 has_exited "$pid" || fail "the second start did not end"
cd "$root/work" || fail "no work folder"
[ "$(od -An -tu4 -j848 -N4 "$record" | tr -d ' ')" = 2 ] || fail "the second start kept another record"
[ -e /Zorvik.ini ] && fail "a record in /"

"$src/tools/uninstall.sh" "$prefix" "$stage" >"$root/uninstall.log" 2>&1 ||
    fail "make uninstall failed: $(cat "$root/uninstall.log")"
left=$(find "$stage" -not -type d)
[ -z "$left" ] || fail "make uninstall left: $left"
# The folders the install made go too; PREFIX and what lies above it stay.
left=$(cd "$stage" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./usr ./usr/local " ] || fail "make uninstall left the folders: $left"
echo "PASS [$case_name]"

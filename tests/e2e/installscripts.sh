#!/usr/bin/env bash
# make install and make uninstall on the edges: a PREFIX with a space (the Makefile and
# the desktop entries), a PREFIX with a trailing slash, folders that were there before,
# and root installing a build tree that belongs to a user. No display is needed.
# Usage: installscripts.sh CASE BUILDDIR SOURCEDIR
set -uo pipefail
case_name=$1
build=$(cd "$2" && pwd)
src=$(cd "$3" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-install-test-XXXXXX")
chmod 755 "$root"
restore=()
cleanup() {
    local r
    for r in "${restore[@]}"; do eval "$r"; done
    rm -rf "$root"
}
trap cleanup EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export XDG_RUNTIME_DIR=$root/runtime
mkdir -p "$HOME" "$root/work"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
cd "$root/work" || exit 1

fail() {
    echo "FAIL [$case_name]: $*" >&2
    for f in "$root"/*.log; do
        [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
}
skip() {
    echo "SKIP [$case_name]: $*"
    exit 77
}

case $case_name in
prefix_with_space)
    # The Makefile hands PREFIX to CMake as one argument: a cmake that records its
    # arguments stands in for the real one.
    mkdir "$root/fakebin"
    cat >"$root/fakebin/cmake" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$root/cmake-args"
EOF
    chmod +x "$root/fakebin/cmake"
    PATH=$root/fakebin:$PATH make --no-print-directory -C "$src" BUILD="$root/b" \
        PREFIX="/opt/my apps" configure >"$root/make.log" 2>&1 || fail "make configure failed"
    grep -qxF -- "-DCMAKE_INSTALL_PREFIX=/opt/my apps" "$root/cmake-args" ||
        fail "PREFIX did not reach CMake whole: $(cat "$root/cmake-args")"

    # The desktop entries start the launcher wherever it lies: Exec quoted by the
    # desktop-entry rules, and a valid entry.
    while IFS='|' read -r prefix exec; do
        cat >"$root/entry.cmake" <<EOF
include("$src/desktop/desktopentry.cmake")
zorvik_desktop_exec([[$prefix/bin/zorvik]] ZORVIK_LAUNCHER_EXEC ZORVIK_LAUNCHER_TRYEXEC)
configure_file("$src/desktop/zorvik.desktop.in" "$root/zorvik.desktop" @ONLY)
configure_file("$src/desktop/zorvik-autostart.desktop.in" "$root/autostart.desktop" @ONLY)
EOF
        cmake -P "$root/entry.cmake" >"$root/cmake.log" 2>&1 || fail "cmake -P failed"
        for entry in "$root/zorvik.desktop" "$root/autostart.desktop"; do
            grep -qxF -- "Exec=$exec" "$entry" ||
                fail "$prefix: $(grep '^Exec=' "$entry"), expected Exec=$exec"
            desktop-file-validate "$entry" >"$root/validate.log" 2>&1 ||
                fail "$prefix: desktop-file-validate"
            [ -s "$root/validate.log" ] && fail "$prefix: desktop-file-validate warns"
        done
    done <<'EOF'
/usr/local|/usr/local/bin/zorvik
/opt/my apps|"/opt/my apps/bin/zorvik"
/opt/$HOME's "x"|"/opt/\\$HOME's \\"x\\"/bin/zorvik"
/opt/100%|/opt/100%%/bin/zorvik
EOF
    ;;

trailing_slash)
    # Folders that were there before the install stay after the uninstall; those the
    # install made go. /usr/local/ and /usr/local are one place to both scripts.
    stage=$root/stage
    mkdir -p "$stage/usr/local/bin" "$stage/usr/local/share/applications"
    "$src/tools/install.sh" "$build" /usr/local/ "$stage" >"$root/install.log" 2>&1 ||
        fail "install with /usr/local/ failed"
    list=$stage/usr/local/lib/zorvik/installed-files
    count=$(wc -l <"$list")
    [ "$count" -gt 20 ] || fail "only $count files listed"
    grep -v '^/usr/local/[^/]' "$list" && fail "a listed file is not under /usr/local/"
    [ "$(find "$stage" -not -type d | wc -l)" = "$count" ] || fail "the list misses files"
    "$src/tools/uninstall.sh" /usr/local/ "$stage" >"$root/uninstall.log" 2>&1 ||
        fail "uninstall with /usr/local/ failed"
    grep -qx "Removed $count files from $stage/usr/local." "$root/uninstall.log" ||
        fail "uninstall said: $(cat "$root/uninstall.log")"
    left=$(cd "$stage" && find . -mindepth 1 | sort | tr '\n' ' ')
    [ "$left" = "./usr ./usr/local ./usr/local/bin ./usr/local/share ./usr/local/share/applications " ] ||
        fail "after the uninstall: $left"

    # A list naming a file outside the prefix: not removed, not counted, a failure.
    "$src/tools/install.sh" "$build" /usr/local "$stage" >"$root/install.log" 2>&1 ||
        fail "the second install failed"
    : >"$root/outside"
    printf '%s\n' "$root/outside" >>"$list"
    "$src/tools/uninstall.sh" /usr/local "$stage" >"$root/uninstall.log" 2>&1 &&
        fail "an uninstall that skipped a file succeeded"
    grep -qx "Removed $count files from $stage/usr/local." "$root/uninstall.log" ||
        fail "uninstall said: $(cat "$root/uninstall.log")"
    [ -e "$root/outside" ] || fail "a file outside the prefix was removed"
    ;;

root_over_user_tree)
    # sudo make install after the user's make run: the build tree belongs to the user
    # (nobody here). The install leaves nothing of root's in it, and the user's next
    # make still works.
    [ "$(id -u)" = 0 ] || skip "needs root"
    command -v setpriv >/dev/null || skip "needs setpriv"
    user=$(id -u nobody) group=$(id -g nobody) || skip "no user nobody"
    mkdir "$root/userhome"
    chown "$user:$group" "$root/userhome"
    as_user() { setpriv --reuid "$user" --regid "$group" --clear-groups -- env HOME="$root/userhome" "$@"; }
    as_user test -r "$build/CMakeCache.txt" -a -r "$src/Makefile" -a -x "$build" ||
        skip "nobody cannot read $build and $src"
    owner=$(stat -c %u:%g "$build")
    chown -R --from="$owner" "$user:$group" "$build" || fail "cannot hand the build tree to nobody"
    restore+=("chown -R --from=$user:$group $owner '$build'")
    others=$(find "$build" -not -user "$user" | sort)
    stage=$root/stage
    make --no-print-directory -C "$src" BUILD="$build" DESTDIR="$stage" install >"$root/install.log" 2>&1 ||
        fail "make install as root failed"
    [ -x "$stage/usr/local/lib/zorvik/zorvik" ] || fail "nothing installed"
    theirs=$(comm -13 <(printf '%s\n' "$others") <(find "$build" -not -user "$user" | sort) | head -5)
    [ -z "$theirs" ] || fail "the install left files of another user in the build tree: $theirs"
    [ -z "$(find "$stage" -user "$user")" ] || fail "installed files belong to the user"
    as_user make --no-print-directory -C "$src" BUILD="$build" build >"$root/make.log" 2>&1 ||
        fail "make as the user after the install failed"
    ;;

*)
    fail "unknown case"
    ;;
esac
echo "PASS [$case_name]"

#!/usr/bin/env bash
# make install: installs the build under PREFIX (inside DESTDIR when it is set) and
# records every file it wrote in PREFIX/lib/zorvik/installed-files, and every folder it
# made in PREFIX/lib/zorvik/installed-folders; make uninstall reads both.
# The build is installed as it is: CMake first installs it into a staging folder, as the
# owner of the build tree (so that nothing in that tree becomes root's when root
# installs a user's build: `sudo make install` after `make run`), and the staged files
# are then copied into place.
# Usage: install.sh BUILDDIR PREFIX [DESTDIR]
set -euo pipefail
build=$1 prefix=$2 destdir=${3:-}
case $prefix in
/*) ;;
*)
    echo "install: PREFIX must be an absolute path: $prefix" >&2
    exit 2
    ;;
esac
# /usr/local/ and /usr/local are the same place.
while [ "${prefix%/}" != "$prefix" ] && [ "$prefix" != / ]; do prefix=${prefix%/}; done
destdir=${destdir%/}

cache=$build/CMakeCache.txt
if [ ! -f "$cache" ] || [ ! -f "$build/cmake_install.cmake" ]; then
    echo "install: $build is not a configured build; run make build first" >&2
    exit 2
fi
# The program knows where it is installed (the desktop entries name the launcher), so
# the build must have been configured for this PREFIX.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$cache")
while [ "${configured%/}" != "$configured" ] && [ "$configured" != / ]; do configured=${configured%/}; done
if [ "$configured" != "$prefix" ]; then
    echo "install: $build was configured for PREFIX=$configured, not $prefix; run make build PREFIX=\"$prefix\" first" >&2
    exit 2
fi

stage=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-install-XXXXXX")
trap 'rm -rf "$stage"' EXIT
owner=$(stat -L -c %u "$build")
if [ "$owner" = "$(id -u)" ]; then
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 ||
        { cat "$stage.log" >&2; rm -f "$stage.log"; exit 1; }
elif [ "$(id -u)" = 0 ]; then
    # As the tree's owner: CMake writes its install manifest into the build tree.
    # (What was installed is read from the staging folder, not from that manifest, which
    # another install of the same build may be rewriting.)
    group=$(stat -L -c %g "$build")
    chown "$owner:$group" "$stage"
    setpriv --reuid "$owner" --regid "$group" --clear-groups -- \
        env DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 ||
        { cat "$stage.log" >&2; rm -f "$stage.log"; exit 1; }
else
    echo "install: $build belongs to user $(stat -L -c %U "$build"); install it as that user or as root" >&2
    exit 2
fi
rm -f "$stage.log"

top=$destdir$prefix
list=$prefix/lib/zorvik/installed-files
folders=$prefix/lib/zorvik/installed-folders
# Folders made by an earlier install stay recorded as ours.
made=()
if [ -f "$destdir$folders" ]; then
    mapfile -t made <"$destdir$folders"
fi
# Makes the folder and each missing parent, recording those it made.
make_folder() {
    local dir=$1
    [ -d "$destdir$dir" ] && return 0
    if [ "$dir" = / ]; then
        mkdir -p "$destdir"
        return 0
    fi
    make_folder "$(dirname "$dir")"
    mkdir -m 755 "$destdir$dir"
    made+=("$dir")
}
installed=()
while IFS= read -r staged || [ -n "$staged" ]; do
    file=${staged#"$stage"}
    case $file in
    "$prefix"/*) ;;
    *)
        echo "install: $file is not under $prefix" >&2
        exit 1
        ;;
    esac
    make_folder "$(dirname "$file")"
    if [ -L "$staged" ]; then
        ln -sfn -- "$(readlink "$staged")" "$destdir$file"
    else
        install -m "$(stat -c %a "$staged")" -- "$staged" "$destdir$file"
    fi
    installed+=("$file")
done < <(find "$stage" -not -type d | sort)
[ -d "$top" ] || make_folder "$prefix"
make_folder "$(dirname "$list")"
# The folders recorded are those under PREFIX; PREFIX itself and what lies above it are
# left to whoever made them.
{
    for dir in "${made[@]}"; do
        case $dir in "$prefix"/*) [ -d "$destdir$dir" ] && printf '%s\n' "$dir" ;; esac
    done
} | sort -u >"$destdir$folders"
{
    printf '%s\n' "${installed[@]}" "$list" "$folders"
} | sort -u >"$destdir$list"
echo "Installed $(wc -l <"$destdir$list") files under $top (listed in $destdir$list)."
echo "Start with the session: install -D -m 644 \"$prefix/share/zorvik/autostart/zorvik.desktop\" \"\${XDG_CONFIG_HOME:-\$HOME/.config}/autostart/zorvik.desktop\""

#!/usr/bin/env bash
# make uninstall: removes exactly the files that make install recorded in
# PREFIX/lib/zorvik/installed-files (inside DESTDIR when it is set), then the folders it
# recorded in PREFIX/lib/zorvik/installed-folders as made by it, once empty. Folders
# that were there before (bin, share/applications, the icon theme, the manual) stay.
# Usage: uninstall.sh PREFIX [DESTDIR]
set -euo pipefail
prefix=$1 destdir=${2:-}
case $prefix in
/*) ;;
*)
    echo "uninstall: PREFIX must be an absolute path: $prefix" >&2
    exit 2
    ;;
esac
# /usr/local/ and /usr/local are the same place.
while [ "${prefix%/}" != "$prefix" ] && [ "$prefix" != / ]; do prefix=${prefix%/}; done
destdir=${destdir%/}
list=$destdir$prefix/lib/zorvik/installed-files
if [ ! -f "$list" ]; then
    echo "uninstall: nothing installed under $destdir$prefix ($list is missing)" >&2
    exit 1
fi
mapfile -t files <"$list"
folders=()
if [ -f "$destdir$prefix/lib/zorvik/installed-folders" ]; then
    mapfile -t folders <"$destdir$prefix/lib/zorvik/installed-folders"
else
    # A list from before folders were recorded: the folders only Zorvik uses.
    for dir in lib/zorvik/sounds lib/zorvik/help lib/zorvik share/zorvik/autostart share/zorvik \
        share/doc/zorvik; do
        folders+=("$prefix/$dir")
    done
fi
removed=0 gone=0 skipped=0
for file in "${files[@]}"; do
    [ -n "$file" ] || continue
    case $file in
    "$prefix"/*)
        if [ -e "$destdir$file" ] || [ -L "$destdir$file" ]; then
            rm -f -- "$destdir$file"
            removed=$((removed + 1))
        else
            gone=$((gone + 1))
        fi
        ;;
    *)
        echo "uninstall: skipped $file, which is not under $prefix" >&2
        skipped=$((skipped + 1))
        ;;
    esac
done
# Deepest first, so that a folder emptied by its subfolders goes too.
while IFS= read -r dir; do
    case $dir in
    "$prefix"/*) [ -d "$destdir$dir" ] && rmdir --ignore-fail-on-non-empty -- "$destdir$dir" ;;
    esac
done < <(printf '%s\n' "${folders[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
message="Removed $removed files from $destdir$prefix."
[ "$gone" -gt 0 ] && message+=" $gone were already gone."
echo "$message"
if [ "$skipped" -gt 0 ]; then
    echo "uninstall: $skipped files of the list were not removed" >&2
    exit 1
fi

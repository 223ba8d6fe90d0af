#!/usr/bin/env bash
# make uninstall: removes exactly the files that make install recorded in
# PREFIX/lib/zorvik/installed-files (inside DESTDIR when it is set), then the folders
# that only Zorvik uses, once empty. Shared folders (bin, share/applications, the icon
# theme, the manual) stay.
# Usage: uninstall.sh PREFIX [DESTDIR]
set -euo pipefail
prefix=$1 destdir=${2:-}
list=$destdir$prefix/lib/zorvik/installed-files
if [ ! -f "$list" ]; then
    echo "uninstall: nothing installed under $destdir$prefix ($list is missing)" >&2
    exit 1
fi
mapfile -t files <"$list"
for file in "${files[@]}"; do
    case $file in
    "$prefix"/*) rm -f -- "$destdir$file" ;;
    *) echo "uninstall: skipped $file, which is not under $prefix" >&2 ;;
    esac
done
for dir in lib/zorvik/sounds lib/zorvik/help lib/zorvik share/zorvik/autostart share/zorvik \
    share/doc/zorvik; do
    [ -d "$destdir$prefix/$dir" ] && rmdir --ignore-fail-on-non-empty "$destdir$prefix/$dir"
done
echo "Removed ${#files[@]} files from $destdir$prefix."

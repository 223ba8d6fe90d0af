#!/usr/bin/env bash
# make install: installs the build under PREFIX (inside DESTDIR when it is set) and
# records every file it wrote in PREFIX/lib/zorvik/installed-files, which make
# uninstall reads.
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
DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"
list=$prefix/lib/zorvik/installed-files
{
    # The manifest names the files with DESTDIR in front.
    while IFS= read -r file || [ -n "$file" ]; do
        printf '%s\n' "${file#"$destdir"}"
    done <"$build/install_manifest.txt"
    printf '%s\n' "$list"
} | sort -u >"$destdir$list"
echo "Installed $(wc -l <"$destdir$list") files under $destdir$prefix (listed in $destdir$list)."
echo "Start with the session: install -D -m 644 $prefix/share/zorvik/autostart/zorvik.desktop \"\${XDG_CONFIG_HOME:-\$HOME/.config}/autostart/zorvik.desktop\""

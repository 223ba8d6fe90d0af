#!/usr/bin/env bash
# Emacs (Debian's emacs-nox) in batch mode drives zorvik-check -a as its ispell program:
# a misspelt Polish word is flagged with its suggestions, a word inserted with "*" is
# accepted afterwards and by a new process, flyspell marks only the wrong word.
# Usage: emacs_ispell.sh BINDIR
set -uo pipefail
bindir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v emacs >/dev/null; then
    echo "SKIP: emacs is not installed (make deps installs emacs-nox)"
    exit 77
fi
root=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-emacs-XXXXXX")
trap 'rm -rf "$root"' EXIT
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export XDG_RUNTIME_DIR=$root/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$root/work"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
cd "$root/work" || exit 1
unset LANG LC_MESSAGES
export LC_ALL=C.UTF-8

"$bindir/zorvik-proofing" register >"$root/register.log" 2>&1 || {
    cat "$root/register.log"
    exit 1
}
# Bounded: Emacs waits on its ispell process without a limit of its own.
ZORVIK_CHECK=$bindir/zorvik-check timeout 120 emacs --batch -Q -l "$here/emacs_ispell.el" \
    >"$root/emacs.log" 2>&1
status=$?
if [ $status -ne 0 ] || ! grep -qx ok "$root/emacs.log"; then
    echo "FAIL: emacs exited with $status"
    cat "$root/emacs.log"
    exit 1
fi
echo ok

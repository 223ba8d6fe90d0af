#!/usr/bin/env bash
# Word counts of Debian's manual pages, for the suggestion ranking and its benchmark.
#
#   make-frequencies.sh WORDFREQ PART OUTFILE PACKAGE...
#
# PART is "learn" or "heldout": the pages of the packages, in the byte order of their
# paths, go in turn to one half and the other (the first, third, ... page: learn), so
# the ranking learns from one half and the benchmark takes its words from the other. The pages'
# roff sources go through WORDFREQ (zorvik-wordfreq), which writes OUTFILE.
set -euo pipefail

if [ $# -lt 4 ]; then
    echo "usage: $0 WORDFREQ learn|heldout OUTFILE PACKAGE..." >&2
    exit 2
fi
tool=$1 part=$2 out=$3
shift 3
case $part in
    learn) want=1 ;;
    heldout) want=0 ;;
    *) echo "$0: PART must be learn or heldout" >&2; exit 2 ;;
esac
export LC_ALL=C

pages() {
    local pkg f
    for pkg in "$@"; do
        dpkg-query -L "$pkg" >/dev/null 2>&1 || { echo "$0: package $pkg is not installed" >&2; exit 1; }
        dpkg-query -L "$pkg" | grep -E '^/usr/share/man/.*\.gz$' | sort | while IFS= read -r f; do
            if [ -f "$f" ] && [ ! -L "$f" ]; then printf '%s\n' "$f"; fi
        done
    done
}

pages "$@" | awk -v want="$want" 'NR % 2 == want' | xargs -r -d '\n' zcat -f | "$tool" "$out"

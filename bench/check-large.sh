#!/usr/bin/env bash
# zorvik-check on a 100 MB text: time and peak memory (resident set) of --list, with
# /usr/bin/time -v. The text is BUILD/corpus/pl-4M.txt repeated 25 times (about 100 MiB,
# UTF-8, LF line ends); a second run gives it CR LF line ends.
#
#   bench/check-large.sh [BUILD]
set -uo pipefail

build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/bin
corpus=$build/corpus
[ -x "$bin/zorvik-check" ] || { echo "$0: $bin/zorvik-check is not built" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is missing" >&2; exit 1; }
[ -f "$corpus/pl-4M.txt" ] || "$here/make-corpus.sh" "$corpus" >/dev/null || exit 1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data LC_ALL=C.UTF-8
"$bin/zorvik-proofing" register >/dev/null || exit 1

for i in $(seq 25); do cat "$corpus/pl-4M.txt"; done >"$tmp/big.txt"
sed 's/$/\r/' "$tmp/big.txt" >"$tmp/big-crlf.txt"

for f in big.txt big-crlf.txt; do
    size=$(stat -c %s "$tmp/$f")
    /usr/bin/time -v "$bin/zorvik-check" --lang pl_PL --list "$tmp/$f" >"$tmp/out" 2>"$tmp/time"
    rc=$(awk -F': ' '/Exit status/ { print $2 }' "$tmp/time")
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$tmp/time")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$tmp/time")
    printf '%s: %d bytes, exit %s, %d findings, wall %s, peak RSS %d KiB (%.2f x the file size)\n' \
        "$f" "$size" "$rc" "$(wc -l <"$tmp/out")" "$wall" "$rss" "$(awk -v r="$rss" -v s="$size" 'BEGIN { print r * 1024 / s }')"
done

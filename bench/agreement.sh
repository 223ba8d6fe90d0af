#!/usr/bin/env bash
# Agreement of `zorvik-check --options 0 --list` with `hunspell -l` on the benchmark
# corpora (Polish with pl_PL, English with en_US).
#
#   bench/agreement.sh [BUILD]      (BUILD defaults to "build")
#
# The corpora are BUILD/corpus/pl.txt and en.txt (manual pages, 1 MiB each) and
# pl-4M.txt and en-4M.txt (4 MiB; the Polish one adds the quotations and chat logs of
# fortunes-pl), made by bench/make-corpus.sh when missing. zorvik-check runs in a
# temporary XDG_CONFIG_HOME/XDG_DATA_HOME where `zorvik-proofing register` has
# registered the installed Hunspell dictionaries.
# Two runs per text:
#   - the default --ignore-prefixes ">|": lines that begin with ">" or "|" (quoted
#     lines) are not checked; compared with hunspell -l on the text without those lines;
#   - --ignore-prefixes "": everything checked; compared with hunspell -l on the text.
# For each it prints the number of findings on both sides, whether they are the same
# multiset of words and the same sequence, and the words found by one side only.
set -uo pipefail

build=${1:-build}
bin=$build/bin
corpus=$build/corpus
here=$(cd "$(dirname "$0")" && pwd)

for tool in "$bin/zorvik-check" "$bin/zorvik-proofing"; do
    [ -x "$tool" ] || { echo "$0: $tool is not built" >&2; exit 2; }
done
command -v hunspell >/dev/null || { echo "$0: hunspell is not installed" >&2; exit 2; }
for f in pl en pl-4M en-4M; do
    if [ ! -f "$corpus/$f.txt" ]; then
        "$here/make-corpus.sh" "$corpus" >/dev/null || exit 2
        break
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data LC_ALL=C.UTF-8
"$bin/zorvik-proofing" register >/dev/null || { echo "$0: zorvik-proofing register failed" >&2; exit 2; }

status=0
for name in pl en pl-4M en-4M; do
    case $name in pl*) dict=pl_PL ;; en*) dict=en_US ;; esac
    text=$corpus/$name.txt
    for prefixes in '>|' ''; do
        if [ -n "$prefixes" ]; then
            quoted=$(grep -c "^[$prefixes]" "$text")
            grep -v "^[$prefixes]" "$text" | hunspell -i UTF-8 -d "$dict" -l >"$tmp/h" 2>/dev/null
            against="hunspell -l without the $quoted quoted lines"
        else
            hunspell -i UTF-8 -d "$dict" -l <"$text" >"$tmp/h" 2>/dev/null
            against="hunspell -l"
        fi
        "$bin/zorvik-check" --lang "$dict" --options 0 --ignore-prefixes "$prefixes" --list "$text" >"$tmp/z"
        rc=$?
        if [ $rc -eq 2 ]; then
            echo "$0: zorvik-check failed on $text" >&2
            status=2
            continue
        fi
        sort "$tmp/z" >"$tmp/zs"
        sort "$tmp/h" >"$tmp/hs"
        nz=$(wc -l <"$tmp/z")
        nh=$(wc -l <"$tmp/h")
        same_set=no; cmp -s "$tmp/zs" "$tmp/hs" && same_set=yes
        same_seq=no; cmp -s "$tmp/z" "$tmp/h" && same_seq=yes
        only_z=$(comm -23 "$tmp/zs" "$tmp/hs" | wc -l)
        only_h=$(comm -13 "$tmp/zs" "$tmp/hs" | wc -l)
        common=$(comm -12 "$tmp/zs" "$tmp/hs" | wc -l)
        printf '%s (%s, --ignore-prefixes "%s"): zorvik-check %d, %s %d findings; ' \
            "$name" "$dict" "$prefixes" "$nz" "$against" "$nh"
        printf 'common %d, only zorvik-check %d, only hunspell %d; same multiset: %s, same order: %s\n' \
            "$common" "$only_z" "$only_h" "$same_set" "$same_seq"
        if [ "$same_set" = no ]; then
            echo "  only zorvik-check (count word), first 10:"
            comm -23 "$tmp/zs" "$tmp/hs" | uniq -c | sort -rn | head -10 | sed 's/^/    /'
            echo "  only hunspell (count word), first 10:"
            comm -13 "$tmp/zs" "$tmp/hs" | uniq -c | sort -rn | head -10 | sed 's/^/    /'
        fi
    done
done
exit $status

#!/usr/bin/env bash
# CPU time of `zorvik-check --list` (with the compiled dictionary images) on words the
# images must answer without Hunspell: English prose with numbers ("1st", "10th") against
# `aspell list` on the same text and against the text without digits, and Polish prose
# with a few characters that the dictionary's ISO 8859-2 lacks ("µ", "€", "→") against
# the same prose without them.
#
#   bench/stray-bench.sh [BUILD [BASELINE_BUILD]]
#
# BUILD/corpus/en.txt and pl.txt (bench/make-corpus.sh) are the prose; the stray
# characters go into a copy of pl.txt, one of each at three places. Each figure is the
# median user+system time of RUNS rounds (default 5) after a warm-up round; every round
# runs every command once, aspell and zorvik-check interleaved. With BASELINE_BUILD (a
# build of an earlier commit) its zorvik-check is timed in the same rounds and its
# figures are printed beside, each build with images of its own.
# Goals: English with numbers at most 0.9x of aspell list; Polish with stray characters
# within 10% of the same prose without them.
set -uo pipefail

build=${1:-@CMAKE_BINARY_DIR@}
baseline=${2:-}
source_dir=@CMAKE_SOURCE_DIR@
case $build in @*) build=build ;; esac
case $source_dir in @*) source_dir=$(cd "$(dirname "$0")/.." && pwd) ;; esac
runs=${RUNS:-5}
corpus=$build/corpus

command -v aspell >/dev/null || { echo "stray-bench: aspell is not installed" >&2; exit 1; }
for b in "$build" ${baseline:+"$baseline"}; do
    for tool in zorvik-check zorvik-proofing; do
        [ -x "$b/bin/$tool" ] || { echo "stray-bench: $b/bin/$tool is not built" >&2; exit 1; }
    done
done
if [ ! -f "$corpus/pl.txt" ] || [ ! -f "$corpus/en.txt" ]; then
    "$source_dir/bench/make-corpus.sh" "$corpus" >/dev/null || exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache LC_ALL=C.UTF-8
unset ZORVIK_HUNSPELL_ONLY

tr -d '0-9' <"$corpus/en.txt" >"$tmp/en-nodigits.txt"
awk '{ print } NR == 2000 { print "1 µm" } NR == 6000 { print "cena 5 €" } NR == 9000 { print "a → b" }' \
    "$corpus/pl.txt" >"$tmp/pl-stray.txt"

# cpu_of CMD...: user+system seconds of one run of CMD (stdout discarded).
cpu_of() {
    local TIMEFORMAT='%U %S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.4f", $1 + $2 }'
}

# The commands, all timed in every round (one warm-up round first), so that the
# machine's drift touches them alike: aspell, then per build its four texts.
names=(aspell-en)
commands=("aspell --encoding=utf-8 -l en list <'$corpus/en.txt'")
for b in "$build" ${baseline:+"$baseline"}; do
    name=this; [ "$b" = "$build" ] || name=baseline
    # Each build with a registry and images of its own: a program repairs the keys of
    # another tree's engine at its start.
    images=$tmp/images-$name env="XDG_CONFIG_HOME='$tmp/config-$name' XDG_DATA_HOME='$tmp/data-$name'"
    eval "$env" ZORVIK_IMAGES=$images '"$b/bin/zorvik-proofing"' register >/dev/null ||
        { echo "stray-bench: zorvik-proofing register failed for $b" >&2; exit 1; }
    for t in "en_US $corpus/en.txt en-num" "en_US $tmp/en-nodigits.txt en-nodig" \
             "pl_PL $corpus/pl.txt pl" "pl_PL $tmp/pl-stray.txt pl-stray"; do
        set -- $t
        names+=("$name:$3")
        commands+=("$env ZORVIK_IMAGES='$images' '$b/bin/zorvik-check' --lang $1 --list '$2'")
    done
done
declare -A times
for ((round = 0; round <= runs; round++)); do
    for i in "${!commands[@]}"; do
        t=$(cpu_of sh -c "${commands[$i]}")
        [ $round -gt 0 ] && times[$i]+="$t "
    done
done
median() { printf '%s\n' $1 | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
declare -A med
for i in "${!commands[@]}"; do
    med[${names[$i]}]=$(median "${times[$i]}")
done

status=0
printf '%-9s %10s %10s %10s %10s %10s %14s %12s  %s\n' build en-num en-nodig aspell-en pl \
    pl-stray en-num/aspell pl-stray/pl 'goals (<= 0.90x, <= 1.10x)'
for name in this ${baseline:+baseline}; do
    line=$(awk -v e="${med[$name:en-num]}" -v n="${med[$name:en-nodig]}" -v a="${med[aspell-en]}" \
        -v p="${med[$name:pl]}" -v s="${med[$name:pl-stray]}" -v name="$name" 'BEGIN {
        ok = (e / a <= 0.90 && s / p <= 1.10) ? "ok" : "MISSED";
        printf "%-9s %8.3f s %8.3f s %8.3f s %8.3f s %8.3f s %13.2fx %11.2fx  %s", name, e, n, a, p, s,
               e / a, s / p, ok }')
    echo "$line"
    [ "$name" = this ] && case $line in *MISSED*) status=1 ;; esac
done
exit $status

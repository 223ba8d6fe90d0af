#!/usr/bin/env bash
# Times `zorvik-check --list` against `hunspell -l` and `aspell list` on the same 1 MiB
# Polish and English texts (BUILD/corpus/pl.txt and en.txt, bench/make-corpus.sh),
# each command whole (start, dictionary load, check, output to /dev/null), the median
# of RUNS runs (default 5) after one warm-up run, and prints the ratios. zorvik-check
# runs with the compiled dictionary images (made by `zorvik-proofing register` into
# BUILD/bench-images, not timed) and again with ZORVIK_HUNSPELL_ONLY=1.
#
#   bench/check-bench.sh [BUILD]
#
# `make bench` runs the copy that CMake puts into BUILD/bench/check-bench.
# Goals: zorvik-check --list at least twice as fast as hunspell -l, and with the images
# no slower than aspell list (aspell/zorvik >= 1), on both texts.
set -uo pipefail

build=${1:-@CMAKE_BINARY_DIR@}
source_dir=@CMAKE_SOURCE_DIR@
case $build in @*) build=build ;; esac
case $source_dir in @*) source_dir=$(cd "$(dirname "$0")/.." && pwd) ;; esac
runs=${RUNS:-5}
bin=$build/bin
corpus=$build/corpus

for tool in hunspell aspell; do
    command -v "$tool" >/dev/null || { echo "check-bench: $tool is not installed" >&2; exit 1; }
done
[ -x "$bin/zorvik-check" ] || { echo "check-bench: $bin/zorvik-check is not built" >&2; exit 1; }
if [ ! -f "$corpus/pl.txt" ] || [ ! -f "$corpus/en.txt" ]; then
    "$source_dir/bench/make-corpus.sh" "$corpus" >/dev/null || exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache LC_ALL=C.UTF-8
export ZORVIK_IMAGES=$build/bench-images
unset ZORVIK_HUNSPELL_ONLY
"$bin/zorvik-proofing" register >/dev/null || { echo "check-bench: zorvik-proofing register failed" >&2; exit 1; }

# median_time CMD...: median wall time in seconds of RUNS runs of CMD (stdout discarded).
median_time() {
    local i start end times=()
    "$@" >/dev/null 2>&1
    for ((i = 0; i < runs; i++)); do
        start=$EPOCHREALTIME
        "$@" >/dev/null 2>&1
        end=$EPOCHREALTIME
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

status=0
printf '%-4s %14s %14s %14s %14s %16s %16s  %s\n' text zorvik-check zorvik-hunspell hunspell-l \
    aspell-list hunspell/zorvik aspell/zorvik 'goals (>= 2x hunspell, >= 1x aspell)'
for lang in pl en; do
    case $lang in
        pl) dict=pl_PL aspell_lang=pl ;;
        en) dict=en_US aspell_lang=en ;;
    esac
    text=$corpus/$lang.txt
    tz=$(median_time "$bin/zorvik-check" --lang "$dict" --list "$text")
    tzh=$(median_time env ZORVIK_HUNSPELL_ONLY=1 "$bin/zorvik-check" --lang "$dict" --list "$text")
    th=$(median_time sh -c 'hunspell -i UTF-8 -d "$1" -l <"$2"' sh "$dict" "$text")
    ta=$(median_time sh -c 'aspell --encoding=utf-8 -l "$1" list <"$2"' sh "$aspell_lang" "$text")
    line=$(awk -v z="$tz" -v zh="$tzh" -v h="$th" -v a="$ta" -v l="$lang" 'BEGIN {
        ok = (h / z >= 2 && a / z >= 1) ? "ok" : "MISSED";
        printf "%-4s %12.3f s %12.3f s %12.3f s %12.3f s %15.2fx %15.2fx  %s", l, z, zh, h, a,
               h / z, a / z, ok }')
    echo "$line"
    case $line in *MISSED) status=1 ;; esac
done
exit $status

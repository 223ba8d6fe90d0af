#!/usr/bin/env bash
# The build of the Polish and English dictionary images: wall time, CPU time and peak
# memory of this tree's builder beside those of a base revision (ZORVIK_BENCH_BASE, by
# default HEAD~1), both compiled here the same way and run in the same run.
# Usage: image-build-bench.sh SOURCE_DIR
set -euo pipefail
src=$1
base=${ZORVIK_BENCH_BASE:-HEAD~1}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
unset ZORVIK_HUNSPELL_ONLY

read -r -a libs <<<"$(pkg-config --cflags --libs marisa hunspell icu-uc libxxhash)"
compile() { # TREE OUTPUT
    g++ -std=c++20 -O2 -DNDEBUG -I"$1/proofing" -I"$1/proofing/images" -I"$1/src" \
        "$1/proofing/codepages.cpp" "$1"/proofing/images/*.cpp "$src/bench/imagebuild.cpp" \
        -o "$2" "${libs[@]}"
}
baseid=$(git -C "$src" rev-parse --short "$base")
mkdir -p "$tmp/base"
git -C "$src" archive "$base" proofing src | tar -x -C "$tmp/base"
compile "$src" "$tmp/this-builder" &
compile "$tmp/base" "$tmp/base-builder"
wait $!

mkdir -m 0700 "$tmp/images"
printf '%-26s %9s %9s %12s\n' "image build" "wall" "CPU" "peak memory"
status=0
for dict in pl_PL en_US; do
    for which in this base; do
        label="$dict $which"
        [ "$which" = base ] && label="$dict base $baseid"
        rm -f "$tmp/images/$dict.zimg"
        if ! /usr/bin/time -f '%e %U %S %M' -o "$tmp/time" "$tmp/$which-builder" \
            "/usr/share/hunspell/$dict.dic" "$tmp/images/$dict.zimg" >"$tmp/out" 2>&1; then
            echo "$label: not built: $(cat "$tmp/out")"
            status=1
            continue
        fi
        read -r wall user sys kb <"$tmp/time"
        awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v k="$kb" \
            'BEGIN { printf "%-26s %7.1f s %7.1f s %8.1f MiB\n", l, w, u + s, k / 1024 }'
        [ "$dict/$which" = pl_PL/this ] && peak=$kb
    done
done
if [ -n "${peak:-}" ]; then
    verdict=ok
    [ "$peak" -le $((150 * 1024)) ] || { verdict=MISSED; status=1; }
    echo "peak memory of the Polish build: $((peak / 1024)) MiB (goal <= 150 MiB): $verdict"
fi
exit $status

#!/usr/bin/env bash
# Builds the real-text corpora of the speller benchmarks from Debian's manual pages.
#
#   bench/make-corpus.sh OUTDIR
#
# Writes OUTDIR/pl.txt and OUTDIR/en.txt (at most 1 MiB = 1048576 bytes each) and
# OUTDIR/pl-4M.txt and OUTDIR/en-4M.txt (at most 4 MiB), all UTF-8, each cut at the
# last line end that fits. The 1 MiB files are the first part of the 4 MiB ones.
#
# How the text is made:
#   - Polish: the pages of the packages manpages-pl and manpages-pl-dev (about 3.8 MB
#     of text, so the 1 MiB file is manual pages only), then the Polish quotations of
#     fortunes-pl (files of /usr/share/games/fortunes/pl, the "%" separator lines
#     dropped) to fill the 4 MiB file. English: the pages of manpages and then
#     manpages-dev (the first is mostly prose, the second the C library). Only regular
#     files (no symbolic links, no ".so" redirections), in the byte order of their
#     paths (LC_ALL=C sort), package by package.
#   - Every page is rendered to plain text by man-db: `man --nh --nj -l` (no
#     hyphenation, so no word is broken at a line end; no justification, so there
#     are no padding spaces), 80 columns, UTF-8 output, then `col -bx` removes the
#     overstrikes and tabs. Trailing blanks are stripped and runs of blank lines
#     squeezed to one.
#   - The text is made representable in the language's Windows code page (Polish
#     cp1250, English cp1252), as the program hands text to the engine in that code
#     page: groff's hyphen and minus (U+2010, U+2011, U+2212) become "-", anything
#     else that the code page lacks is transliterated by iconv ("?" when it cannot).
#   - Pages are rendered only until 4 MiB of text are there.
# The result depends only on the versions of those packages, man-db, groff and glibc,
# so it is the same on every Debian 12 machine.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
outdir=$1
mkdir -p "$outdir"

export LC_ALL=C.UTF-8 LANG=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1
unset MANPAGER PAGER MANOPT MANROFFOPT GROFF_NO_SGR 2>/dev/null || true

small=1048576
large=$((4 * small))

for tool in man col iconv dpkg-query; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done

# page_files PACKAGE...: the regular manual page files of the packages, sorted.
page_files() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -L "$pkg" >/dev/null 2>&1 || { echo "$0: package $pkg is not installed" >&2; exit 1; }
        dpkg-query -L "$pkg" | grep -E '^/usr/share/man/.*\.gz$' | LC_ALL=C sort | while IFS= read -r f; do
            [ -f "$f" ] && [ ! -L "$f" ] || continue
            # A page that only points at another one (".so man3/x.3") carries no text.
            zcat "$f" | grep -qv -e '^\.so ' -e '^\.\\"' -e '^[[:space:]]*$' || continue
            printf '%s\n' "$f"
        done
    done
}

# fortune_files PACKAGE: the text files of a fortune package (not the .dat/.u8 indexes), sorted.
fortune_files() {
    dpkg-query -L "$1" >/dev/null 2>&1 || { echo "$0: package $1 is not installed" >&2; exit 1; }
    dpkg-query -L "$1" | grep -E '^/usr/share/games/fortunes/' | grep -v -E '\.(dat|u8)$' \
        | LC_ALL=C sort | while IFS= read -r f; do
            [ -f "$f" ] && [ ! -L "$f" ] && printf '%s\n' "$f"
        done
}

# make_corpus NAME CODEPAGE SOURCE... where SOURCE is man:PACKAGE or fortune:PACKAGE
make_corpus() {
    local name=$1 codepage=$2
    shift 2
    local raw="$outdir/.$name.raw" text="$outdir/.$name.txt"
    : >"$raw"
    local source f
    for source in "$@"; do
        # Leave room for what the clean-up below removes.
        [ "$(stat -c %s "$raw")" -lt $((large + large / 2)) ] || break
        while IFS= read -r f; do
            case $source in
                man:*) man --nh --nj -E UTF-8 -l "$f" 2>/dev/null | col -bx >>"$raw" || true ;;
                fortune:*) grep -v '^%$' "$f" >>"$raw" || true ;;
            esac
            [ "$(stat -c %s "$raw")" -lt $((large + large / 2)) ] || break
        done < <(case $source in
                     man:*) page_files "${source#man:}" ;;
                     fortune:*) fortune_files "${source#fortune:}" ;;
                 esac)
    done

    sed -e 's/\xe2\x80\x90/-/g; s/\xe2\x80\x91/-/g; s/\xe2\x88\x92/-/g' -e 's/[[:space:]]*$//' "$raw" \
        | cat -s \
        | iconv -f UTF-8 -t "$codepage//TRANSLIT" \
        | iconv -f "$codepage" -t UTF-8 >"$text"
    rm -f "$raw"

    local size
    size=$(stat -c %s "$text")
    if [ "$size" -lt "$large" ]; then
        echo "$0: only $size bytes of $name text, $large needed" >&2
        exit 1
    fi
    cut_at_line "$text" "$large" >"$outdir/$name-4M.txt"
    cut_at_line "$text" "$small" >"$outdir/$name.txt"
    rm -f "$text"
}

# cut_at_line FILE N: the longest prefix of FILE of at most N bytes that ends with a line end.
cut_at_line() {
    local keep=$2
    if [ "$(head -c "$keep" "$1" | tail -c 1 | od -An -tx1 | tr -d ' ')" != 0a ]; then
        keep=$((keep - $(head -c "$keep" "$1" | tail -n 1 | wc -c)))
    fi
    head -c "$keep" "$1"
}

make_corpus pl CP1250 man:manpages-pl man:manpages-pl-dev fortune:fortunes-pl
make_corpus en CP1252 man:manpages man:manpages-dev

for f in pl en pl-4M en-4M; do
    echo "$outdir/$f.txt: $(stat -c %s "$outdir/$f.txt") bytes"
done

#!/usr/bin/env bash
# The clipboard loop of the real program under Xvfb, timed from another process's copy:
#   - to the check window painted with its finding, and to its suggestions filled,
#     warm and with a cold dictionary (the first text after the start), Polish and
#     English;
#   - resident memory with Polish and English loaded, after 50 and 100 texts;
#   - how the time to the first finding grows with the size of the text, 1 KB to 10 MB;
#   - large texts: copy to the window painted for 1 MB and 10 MB (warm), and resident
#     memory a few seconds after the 10 MB text's window closed and after 100 small
#     texts; with a second build folder (an earlier commit's build) its figures are
#     measured in the same run and shown beside these.
# The copy is made by tests' zorvik_clipcopy, which prints its moment on the monotonic
# clock; the program's debug log stamps its own moments on the same clock.
# Usage: clipboard-bench.sh BUILD [EARLIER_BUILD]
#        (or ZORVIK_BENCH_BASELINE=EARLIER_BUILD in the environment, e.g. under make bench)
build=$(cd "${1:-build}" && pwd)
baseline=${2:-${ZORVIK_BENCH_BASELINE:-}}
[ -z "$baseline" ] || baseline=$(cd "$baseline" && pwd)
case_name=bench
bindir=$build/bin
clipcopy=$build/tests/zorvik_clipcopy
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"

export LANG=pl_PL.UTF-8
export QT_LOGGING_RULES='zorvik.checkwin.debug=true;zorvik.monitor.debug=true'
export QT_MESSAGE_PATTERN='%{time boot} %{category}: %{message}'
status=0

# copy FILE: prints the moment of the copy (seconds)
copy() {
    local out=$root/copy.out
    "$clipcopy" "$1" >"$out" 2>&1 &
    pids+=($!)
    copied() { grep -q '^copied ' "$out"; }
    wait_for 20 copied || fail "zorvik_clipcopy did not copy"
    awk '/^copied / {print $2}' "$out"
}
# moment N TEXT LOG: the moment of the N-th line of the log holding TEXT
moment() { grep -F -- "$2" "$root/$3.log" | sed -n "${1}p" | awk '{print $1}'; }
lines_of() { grep -cF -- "$1" "$root/$2.log"; }
has_lines() { [ "$(lines_of "$2" "$3")" -ge "$1" ]; }
check_window() { xdotool search --onlyvisible --name '^Zorvik' 2>/dev/null | head -n1; }
window_gone() { [ -z "$(check_window)" ]; }
window_shown() { [ -n "$(check_window)" ]; }
# The log says a finding is painted before the window manager has mapped the window;
# Esc is sent once the window is seen, to that window.
close_window() {
    local w
    wait_for 20 window_shown || fail "the check window was never mapped"
    w=$(check_window)
    xdotool windowfocus --sync "$w" key Escape || fail "cannot send Esc to window $w"
    wait_for 20 window_gone || fail "Esc did not close the window"
}
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'; }
median() { sort -n | awk '{v[NR] = $1} END { print v[int((NR + 1) / 2)] }'; }
goal() { # goal LABEL VALUE LIMIT [UNIT]
    local verdict=ok unit=${4:-ms}
    (($2 <= $3)) || { verdict=MISSED; status=1; }
    printf '%-58s %8s   goal <= %-8s %s\n' "$1" "$2 $unit" "$3" "$verdict"
}

# one_text LOG FILE: copies FILE, waits for the finding and its list, closes the window;
# prints "PAINTED_MS FILLED_MS". (It runs in a subshell: the count of findings so far is
# read from the log.)
one_text() {
    local log=$1 file=$2 at p f n
    n=$(($(lines_of "finding painted" "$log") + 1))
    at=$(copy "$file")
    wait_for 120 has_lines "$n" "finding painted" "$log" || fail "no finding painted for $file"
    wait_for 120 has_lines "$n" "suggestions filled" "$log" || fail "no suggestions for $file"
    p=$(moment "$n" "finding painted" "$log")
    f=$(moment "$n" "suggestions filled" "$log")
    close_window
    echo "$(ms "$at" "$p") $(ms "$at" "$f")"
}

offer_english_and_polish
cp Zorvik.ini "$root/record"
words_pl=(błendem zrobilem napisałes kturego wiecej dziekuje zaczełem mozliwosc pszypadek jezyka
    wogóle niewiem poprostu conajmniej napewno narazie wziąść poszłem włanczać tłumaczyc)
words_en=(recieve seperate definately occured untill wich beleive acheive adress begining
    calandar collegue concious existance goverment happend independant knowlege neccessary occurence)

rss() { awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status"; }
line='Zażółć gęślą jaźń, to jest zwykły polski tekst do sprawdzenia pisowni w programie.'
# ZORVIK_BENCH_ONLY=large: only the large texts and memory (last section).
if [ "${ZORVIK_BENCH_ONLY:-}" != large ]; then
for lang in pl en; do
    cp "$root/record" Zorvik.ini
    if [ $lang = pl ]; then put_bytes 970 1; words=("${words_pl[@]}"); else put_bytes 970 0; words=("${words_en[@]}"); fi
    start_program "run-$lang"
    pid=$started
    wait_for 30 is_resident "run-$lang" || fail "the program did not come up"
    : >"$root/warm-$lang"
    i=0
    for w in "${words[@]}"; do
        printf 'To jest zdanie ze słowem %s w środku.' "$w" >"$root/text.txt"
        p='' f=''
        read -r p f < <(one_text "run-$lang" "$root/text.txt")
        [ -n "$f" ] || fail "no finding for $w"
        if [ $i = 0 ]; then cold_p=$p cold_f=$f; else echo "$p $f" >>"$root/warm-$lang"; fi
        i=$((i + 1))
    done
    echo "== $lang: $((i - 1)) warm texts, one cold (copied as soon as the program was up)"
    grep -o 'dictionary of .* loaded ([0-9]* ms)' "$root/run-$lang.log" | sed 's/^/   loaded ahead at start: /' 
    goal "$lang cold: copy to window painted (dictionary load included)" "$cold_p" 400
    echo "   $lang cold: copy to list filled: $cold_f ms"
    goal "$lang warm: copy to window painted, median" "$(cut -d' ' -f1 "$root/warm-$lang" | median)" 60
    goal "$lang warm: copy to list filled, median" "$(cut -d' ' -f2 "$root/warm-$lang" | median)" 150
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the program did not end"
done

# Memory: Polish and English both loaded (a text in each, the language chosen in the
# tray menu in between), then 100 texts.
cp "$root/record" Zorvik.ini
put_bytes 970 1
start_program memory
pid=$started
wait_for 30 is_resident memory || fail "the program did not come up"
icon_in_tray() {
    local w inside
    inside=$(windows_in_tree "$tray")
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        grep -qx "$(printf '0x%x' "$w")" <<<"$inside" && echo "$w"
    done
}
embedded() { [ -n "$(icon_in_tray)" ]; }
wait_for 20 embedded || fail "no icon in the tray"
menu_count() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
choose_language() { # choose_language SLOT: the SLOT-th offered language (0 = English)
    local before
    before=$(menu_count)
    xdotool mousemove --window "$(icon_in_tray | head -n1)" 8 8 click 3
    menu_open() { [ "$(menu_count)" -gt "$before" ]; }
    wait_for 10 menu_open || fail "the tray menu did not open"
    xdotool key --delay 150 j
    [ "$1" = 0 ] || xdotool key --delay 150 Down
    xdotool key --delay 150 Return
    menu_closed() { [ "$(menu_count)" -le "$before" ]; }
    wait_for 10 menu_closed || fail "the tray menu stayed open"
}
printf 'Jedno słowo z błendem.' >"$root/text.txt"
one_text memory "$root/text.txt" >/dev/null
choose_language 0
printf 'One word recieved.' >"$root/text.txt"
one_text memory "$root/text.txt" >/dev/null
choose_language 1
for k in $(seq 1 100); do
    w=${words_pl[$((k % ${#words_pl[@]}))]}
    printf 'Tekst numer %d ze słowem %s w środku.' "$k" "$w" >"$root/text.txt"
    one_text memory "$root/text.txt" >/dev/null
    [ "$k" = 50 ] && rss50=$(rss)
done
rss100=$(rss)
echo "== memory: RSS after 50 texts ${rss50} MB, after 100 texts ${rss100} MB"
goal "RSS after 100 texts" "$rss100" 45 MB
goal "RSS growth from text 50 to text 100" "$((rss100 - rss50))" 0 MB

# Size: the error at the end of texts of growing size.
echo "== size: copy to the window painted with an error at the end of the text"
for size in 1000 10000 100000 1000000 10000000; do
    yes "$line" | head -c "$size" | sed '$d' >"$root/sized.txt"
    echo "Koniec z błendem." >>"$root/sized.txt"
    read -r p f < <(one_text memory "$root/sized.txt")
    printf '   %9d bytes: painted after %6d ms, list after %6d ms\n' "$(stat -c %s "$root/sized.txt")" "$p" "$f"
done
kill -TERM "$pid"
wait_for 20 has_exited "$pid" || fail "the program did not end"
fi


# Large texts and memory. large_texts NAME BUILD: the program of BUILD, Polish chosen;
# a small text first (the dictionary warm), then 1 MB three times and 10 MB once, each
# with its error at the end and its window closed; the resident memory once it is at
# most 50 MB or 5 s after the 10 MB window closed; then 100 small texts. Writes
# "PAINTED_1MB PAINTED_10MB RSS_START RSS_AFTER_10MB RSS_AFTER_100" to $root/large-NAME.
sized() { # sized BYTES FILE: plain Polish lines and a misspelling at the end
    yes "$line" | head -c "$1" | sed '$d' >"$2"
    echo "Koniec z błendem." >>"$2"
}
sized 1000000 "$root/1mb.txt"
sized 10000000 "$root/10mb.txt"
large_texts() {
    local name=$1 program=$2/bin/zorvik p f k one=() start_rss after10 after100
    "$2/bin/zorvik-proofing" register >"$root/register-$name.log" 2>&1 || fail "registering for $name failed"
    cp "$root/record" Zorvik.ini
    put_bytes 970 1
    start_program "large-$name"
    pid=$started
    wait_for 30 is_resident "large-$name" || fail "the $name program did not come up"
    start_rss=$(rss)
    printf 'Jedno słowo z błendem.' >"$root/text.txt"
    one_text "large-$name" "$root/text.txt" >/dev/null
    for k in 1 2 3; do
        read -r p f < <(one_text "large-$name" "$root/1mb.txt")
        one+=("$p")
    done
    read -r p10 f < <(one_text "large-$name" "$root/10mb.txt")
    small_again() { (($(rss) <= 50)); }
    wait_for 5 small_again
    after10=$(rss)
    for k in $(seq 1 100); do
        printf 'Tekst numer %d ze słowem %s w środku.' "$k" "${words_pl[$((k % ${#words_pl[@]}))]}" >"$root/text.txt"
        one_text "large-$name" "$root/text.txt" >/dev/null
    done
    after100=$(rss)
    kill -TERM "$pid"
    wait_for 20 has_exited "$pid" || fail "the $name program did not end"
    echo "$(printf '%s\n' "${one[@]}" | median) $p10 $start_rss $after10 $after100" >"$root/large-$name"
}
large_texts this "$build"
[ -z "$baseline" ] || large_texts earlier "$baseline"
read -r t1 t10 ts ta tb <"$root/large-this"
e1=- e10=- es=- ea=- eb=-
[ -z "$baseline" ] || read -r e1 e10 es ea eb <"$root/large-earlier"
echo "== large texts and memory (the earlier build: ${baseline:-none given})"
printf '   %-52s %10s %10s\n' "" "this" "earlier"
printf '   %-52s %10s %10s\n' "copy to window painted, 1 MB, median of 3 (ms)" "$t1" "$e1" \
    "copy to window painted, 10 MB (ms)" "$t10" "$e10" \
    "RSS at start (MB)" "$ts" "$es" \
    "RSS after the 10 MB window closed (MB)" "$ta" "$ea" \
    "RSS after 100 more small texts (MB)" "$tb" "$eb"
goal "copy to window painted, 1 MB" "$t1" 120
goal "copy to window painted, 10 MB" "$t10" 1200
goal "RSS a few seconds after the 10 MB window closed" "$ta" 50 MB
goal "RSS after 100 small texts (with a 10 MB text before)" "$tb" 45 MB
exit $status

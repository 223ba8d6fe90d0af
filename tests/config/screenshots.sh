#!/usr/bin/env bash
# Screenshots of the configuration dialog's pages under Xvfb with a window manager and
# a tray host, in Polish: screenshots.sh BINDIR OUTDIR (BINDIR holds form2_shots).
case_name=screenshots
bindir=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
export LANG=pl_PL.UTF-8 LC_ALL= LC_MESSAGES=
openbox --sm-disable >"$root/openbox.log" 2>&1 &
pids+=($!)
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_up || fail "openbox did not start"
start_tray
"$bindir/form2_shots" "$out" || fail "form2_shots failed"

#!/usr/bin/env bash
# Takes the pictures of docs/images again from the programs under Xvfb, with a window
# manager (openbox) and a tray host (trayer): the check window's layouts, the tray menu,
# the configuration dialog's pages and the about box. All pictures go to a scratch
# folder (kept and named at the end, for a look at every view); those of views that
# docs/images already shows replace them there.
# Usage: tools/screenshots.sh [BUILD_DIR [DOCS_IMAGES_DIR]]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
images=$(cd "${2:-$top/docs/images}" && pwd)
shots=$(mktemp -d "${TMPDIR:-/tmp}/zorvik-shots-XXXXXX")
status=0
run() { # run WHAT COMMAND...: one shooter; a failure is reported and the others still run
    local what=$1
    shift
    "$@" || {
        echo "screenshots: $what failed" >&2
        status=1
    }
}
run "check window" env ZORVIK_SCREENSHOTS="$shots" \
    bash "$top/tests/e2e/clipboard.sh" screenshots "$build/bin" "$build/tests/zorvik_clipcopy"
run "tray menu" env ZORVIK_SCREENSHOTS="$shots" \
    bash "$top/tests/e2e/tray.sh" xembed_menu "$build/bin"
run "configuration dialog" bash "$top/tests/config/screenshots.sh" "$build/tests" "$shots"
run "about box" bash "$top/tests/about/screenshots.sh" "$build" "$shots"
for f in "$shots"/*.png; do
    [ -e "$images/${f##*/}" ] && cp "$f" "$images/"
done
echo "screenshots: every picture in $shots; docs pictures replaced in $images"
exit $status

#!/usr/bin/env bash
# Registers the installed dictionaries and starts the program, or says what is not built yet.
# Usage: run.sh [BUILD_DIR [PROGRAM_ARGS...]], e.g. run.sh build --verbose
set -uo pipefail
build=${1:-build}
shift || true
bin="$build/bin"
if [ -x "$bin/zorvik-proofing" ]; then
    # Its list of dictionaries is the same at every start: only its errors are shown.
    "$bin/zorvik-proofing" register >/dev/null || echo "warning: dictionary registration failed" >&2
fi
if [ -x "$bin/zorvik" ]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "zorvik needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
        exit 1
    fi
    exec "$bin/zorvik" "$@"
fi
echo "The resident program zorvik is not built yet."
if [ -x "$bin/zorvik-check" ]; then
    echo "The headless checker is: $bin/zorvik-check --help"
fi
exit 0

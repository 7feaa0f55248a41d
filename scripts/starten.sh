#!/bin/sh
# Installs what is missing, builds the release preset and starts Kontorello.
# Arguments are handed to the program (for example a received invoice to open).
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then sh scripts/abhaengigkeiten.sh; else sudo sh scripts/abhaengigkeiten.sh; fi
cmake --preset release
cmake --build --preset release --target kontorello
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No desktop session (a server or container): run on a virtual screen.
    exec xvfb-run -a -s "-screen 0 1280x800x24" build/release/runner/kontorello "$@"
fi
exec build/release/runner/kontorello "$@"

#!/bin/sh
# Runs the given program in a private session bus with an unlocked gnome-keyring, in a
# throw-away HOME, so that the credential-store test meets a real Secret Service.
set -eu
ort=$(mktemp -d "${TMPDIR:-/tmp}/kontorello_schluesselbund.XXXXXX")
trap 'rm -rf "$ort"' EXIT
mkdir -p "$ort/home" "$ort/laufzeit"
chmod 700 "$ort/laufzeit"
export HOME="$ort/home" XDG_RUNTIME_DIR="$ort/laufzeit" XDG_DATA_HOME="$ort/home/.local/share"
timeout 240 dbus-run-session -- sh -c '
    printf %s test-entsperren | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' sh "$@"

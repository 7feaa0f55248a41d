#!/bin/sh
# Installs what is missing, builds everything with Address- and UB-Sanitizer and runs every
# test: unit, QML, integration (local mail and keyring servers are started by the tests).
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then sh scripts/abhaengigkeiten.sh; else sudo sh scripts/abhaengigkeiten.sh; fi
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j2

#!/bin/sh
# Installs what is missing, builds everything with Address- and UB-Sanitizer and runs every
# test: unit, QML, integration (local mail and keyring servers are started by the tests), after
# checking the formatting of every tracked C++ source; last, the Debian package is built and
# checked (scripts/paket_pruefen.sh).
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then sh scripts/abhaengigkeiten.sh; else sudo sh scripts/abhaengigkeiten.sh; fi
# Every tracked C++ source follows .clang-format.
if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
    echo "Formatierung: alle Quelltexte entsprechen .clang-format."
fi
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j2
# The package: a release build of its own, unpacked into a scratch root; menu entries, AppStream
# data and the installed programs are checked there.
sh scripts/paket_pruefen.sh

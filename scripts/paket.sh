#!/bin/sh
# Builds the Debian package of Kontorello: a release build in its own folder (build/paket), no
# tests, no benchmarks, then CPack. Prints the path of the .deb as its last line.
# Install it with: sudo apt install ./build/paket/kontorello_*.deb
# Further arguments go to CMake (for example -DCMAKE_CXX_COMPILER_LAUNCHER=ccache).
set -eu
cd "$(dirname "$0")/.."
ordner=build/paket
cmake -S . -B "$ordner" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DKONTORELLO_BENCH=OFF -DKONTORELLO_ASAN=OFF "$@" >/dev/null
cmake --build "$ordner" -j"${KONTORELLO_JOBS:-2}"
rm -f "$ordner"/kontorello_*.deb
(cd "$ordner" && cpack -G DEB >/dev/null)
ls "$PWD/$ordner"/kontorello_*.deb

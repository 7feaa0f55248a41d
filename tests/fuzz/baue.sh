#!/bin/sh
# Builds the libFuzzer target for reading received files. Run from anywhere; writes
# ./eingang_fuzz in the current folder.
set -eu
hier=$(cd "$(dirname "$0")" && pwd)
wurzel=$(cd "$hier/../.." && pwd)
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fPIC -I"$wurzel/lib" \
    $(pkg-config --cflags Qt6Core libxml-2.0 zlib) \
    "$hier/eingang_fuzz.cpp" "$wurzel/lib/domain/eingang.cpp" "$wurzel/lib/domain/pruefkern.cpp" \
    $(pkg-config --libs Qt6Core libxml-2.0 zlib) \
    -o eingang_fuzz

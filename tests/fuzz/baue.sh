#!/bin/sh
# Builds the libFuzzer target for reading received files. Run from anywhere; writes
# ./eingang_fuzz in the current folder.
set -eu
hier=$(cd "$(dirname "$0")" && pwd)
wurzel=$(cd "$hier/../.." && pwd)
flags="-g -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fPIC"
# qpdf's headers do not build with clang 14 in C++20 mode; the file that includes them is
# plain C++17.
clang++ -std=c++17 $flags -fsanitize=fuzzer-no-link -I"$wurzel/lib" -DPOINTERHOLDER_TRANSITION=4 \
    $(pkg-config --cflags Qt6Core zlib libqpdf) \
    -c "$wurzel/lib/domain/eingang/eingang.cpp" -o eingang_leser.o
clang++ -std=c++20 $flags -I"$wurzel/lib" \
    $(pkg-config --cflags Qt6Core libxml-2.0) \
    -fsanitize=fuzzer "$hier/eingang_fuzz.cpp" eingang_leser.o \
    "$wurzel/lib/domain/eingang/syntaxleser.cpp" "$wurzel/lib/domain/eingang/pruefregeln.cpp" \
    "$wurzel/lib/domain/eingang/xml_dokument.cpp" "$wurzel/lib/domain/basis/format.cpp" \
    $(pkg-config --libs Qt6Core libxml-2.0 zlib libqpdf) \
    -o eingang_fuzz
rm -f eingang_leser.o

#!/bin/sh
# Measures, not tests (not part of scripts/testen.sh): the whole-process check of every XML file
# of the shared corpus with kontorello-cli (own rules, official schema, EN 16931 rules) against
# the official EN 16931 Schematron run through Debian's Saxon on the same files, one JVM per
# syntax with all its files in one run (the fastest way to run the official rules).
# Needs libsaxonhe-java and a JRE. Argument: the kontorello-cli to measure.
set -eu
cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/dev/tools/kontorello-cli}")
shared=$(realpath "${KONTORELLO_SHARED:-../shared}")
saxon=/usr/share/java/Saxon-HE.jar
[ -f "$saxon" ] || { echo "Saxon fehlt: apt-get install libsaxonhe-java default-jre-headless" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/ubl" "$tmp/cii" "$tmp/svrl-ubl" "$tmp/svrl-cii"
# The XML files by syntax as REGELN.tsv lists them; files that are not well-formed are left out.
awk -F'\t' 'NR > 1 && $2 ~ /^UBL/ { print "ubl", $1 } NR > 1 && $2 == "CII" { print "cii", $1 }' \
    "$shared/corpus/REGELN.tsv" | while read -r art datei; do
    ln -s "$shared/corpus/$datei" "$tmp/$art/$datei"
done
anzahl=$(find "$tmp/ubl" "$tmp/cii" -name '*.xml' | wc -l)

jetzt() { date +%s.%N; }
dauer() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# Processor time (user + system) of a command, added to the file $1: on a shared machine the
# wall-clock time depends on the others' load, the processor time much less.
rechenzeit() {
    ziel=$1
    shift
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -a -o "$ziel" -f "%U %S" "$@"
    else
        "$@"
    fi
}
summe() { awk '{ s += $1 + $2 } END { printf "%.3f", s }' "$1" 2>/dev/null; }

a=$(jetzt)
rechenzeit "$tmp/cpu-k" "$cli" pruefen --json "$tmp"/ubl/*.xml "$tmp"/cii/*.xml \
    >"$tmp/kontorello.json" || true
b=$(jetzt)
kontorello=$(dauer "$a" "$b")

a=$(jetzt)
rechenzeit "$tmp/cpu-s" java -cp "$saxon" net.sf.saxon.Transform -s:"$tmp/ubl" \
    -o:"$tmp/svrl-ubl" -xsl:"$shared/normen/cen/ubl/xslt/EN16931-UBL-validation.xslt" >/dev/null
rechenzeit "$tmp/cpu-s" java -cp "$saxon" net.sf.saxon.Transform -s:"$tmp/cii" \
    -o:"$tmp/svrl-cii" -xsl:"$shared/normen/cen/cii/xslt/EN16931-CII-validation.xslt" >/dev/null
b=$(jetzt)
amtlich=$(dauer "$a" "$b")

echo "Dateien:                        $anzahl"
echo "kontorello-cli pruefen --json:  $kontorello s (ein Prozess, Schema und Regeln)"
echo "amtliche Regeln (Saxon):        $amtlich s (zwei JVM-Läufe, nur Schematron)"
awk -v k="$kontorello" -v s="$amtlich" 'BEGIN { printf "Faktor:                         %.0f\n", s / k }'
if [ -s "$tmp/cpu-k" ] && [ -s "$tmp/cpu-s" ]; then
    k=$(summe "$tmp/cpu-k")
    s=$(summe "$tmp/cpu-s")
    echo "Rechenzeit kontorello / Saxon:  $k s / $s s (Nutzer + System)"
    awk -v k="$k" -v s="$s" 'BEGIN { printf "Faktor Rechenzeit:              %.0f\n", s / k }'
fi

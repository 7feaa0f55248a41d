#!/bin/sh
# Measures, not tests (not part of scripts/testen.sh): the whole-process check of every XML file
# of the shared corpus with kontorello-cli against the official EN 16931 Schematron run through
# Debian's Saxon on the same files.
#
# How the two compare: both sides run as whole programs over the whole batch, each the fastest
# way it can be run. kontorello-cli is one process for all files ("pruefen --json" takes many
# files), paying its start and its schema compile once, like a user's batch. Saxon is one JVM per
# syntax with all files of that syntax in one run, paying JVM start and the compile of the rules
# once per syntax; one process per file would cost Saxon seconds per file. kontorello does more
# work per file than Saxon: its own rules, the official XML schema and the XRechnung rules on top
# of EN 16931; Saxon runs the EN 16931 Schematron alone.
#
# kontorello-cli runs $KONTORELLO_LAEUFE times (default 5), Saxon $SAXON_LAEUFE times (default 1,
# it takes long); the medians are compared. Wall-clock time depends on the others' load on a
# shared machine, processor time (user + system) much less; both are reported.
# Needs libsaxonhe-java and a JRE. Argument: the kontorello-cli to measure (default: the release
# build if there is one, else the development build).
set -eu
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    cli=$(realpath "$1")
elif [ -x build/release/tools/kontorello-cli ]; then
    cli=$(realpath build/release/tools/kontorello-cli)
else
    cli=$(realpath build/dev/tools/kontorello-cli)
fi
shared=$(realpath "${KONTORELLO_SHARED:-../shared}")
laeufe=${KONTORELLO_LAEUFE:-5}
saxonlaeufe=${SAXON_LAEUFE:-1}
saxon=/usr/share/java/Saxon-HE.jar
[ -f "$saxon" ] || { echo "Saxon fehlt: apt-get install libsaxonhe-java default-jre-headless" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time fehlt: apt-get install time" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/ubl" "$tmp/cii" "$tmp/svrl-ubl" "$tmp/svrl-cii"
# The XML files by syntax as REGELN.tsv lists them; files that are not well-formed are left out.
awk -F'\t' 'NR > 1 && $2 ~ /^UBL/ { print "ubl", $1 } NR > 1 && $2 == "CII" { print "cii", $1 }' \
    "$shared/corpus/REGELN.tsv" | while read -r art datei; do
    ln -s "$shared/corpus/$datei" "$tmp/$art/$datei"
done
anzahl=$(find "$tmp/ubl" "$tmp/cii" -name '*.xml' | wc -l)

# One run of a command: a line "wall user system" added to the file $1.
lauf() {
    ziel=$1
    shift
    /usr/bin/time -q -a -o "$ziel" -f "%e %U %S" "$@"
}
# The median of a column of numbers.
median() { sort -n | awk '{ a[NR] = $1 } END { printf "%.3f", a[int((NR + 1) / 2)] }'; }
# Wall-clock and processor time of each run in $1 (one line per run), as medians.
wand() { awk '{ print $1 }' "$1" | median; }
rechen() { awk '{ print $2 + $3 }' "$1" | median; }
# Saxon's two JVM runs are one measurement: their lines are added up in pairs.
paare() { awk 'NR % 2 { w = $1; u = $2; s = $3; next } { print w + $1, u + $2, s + $3 }' "$1"; }

i=0
while [ "$i" -lt "$laeufe" ]; do
    lauf "$tmp/k" "$cli" pruefen --json "$tmp"/ubl/*.xml "$tmp"/cii/*.xml \
        >"$tmp/kontorello.json" || true
    i=$((i + 1))
done
i=0
while [ "$i" -lt "$saxonlaeufe" ]; do
    lauf "$tmp/s2" java -cp "$saxon" net.sf.saxon.Transform -s:"$tmp/ubl" -o:"$tmp/svrl-ubl" \
        -xsl:"$shared/normen/cen/ubl/xslt/EN16931-UBL-validation.xslt" >/dev/null
    lauf "$tmp/s2" java -cp "$saxon" net.sf.saxon.Transform -s:"$tmp/cii" -o:"$tmp/svrl-cii" \
        -xsl:"$shared/normen/cen/cii/xslt/EN16931-CII-validation.xslt" >/dev/null
    i=$((i + 1))
done
paare "$tmp/s2" >"$tmp/s"

kw=$(wand "$tmp/k")
kr=$(rechen "$tmp/k")
sw=$(wand "$tmp/s")
sr=$(rechen "$tmp/s")
echo "Dateien:                        $anzahl"
echo "kontorello-cli pruefen --json:  $kw s Uhrzeit, $kr s Rechenzeit (Median aus $laeufe Läufen;"
echo "                                ein Prozess für alle Dateien: eigene Regeln, Schema, EN 16931, XRechnung)"
echo "amtliche Regeln (Saxon):        $sw s Uhrzeit, $sr s Rechenzeit (Median aus $saxonlaeufe Läufen;"
echo "                                eine JVM je Syntax für all ihre Dateien: nur EN-16931-Schematron)"
awk -v k="$kw" -v s="$sw" 'BEGIN { printf "Faktor Uhrzeit:                 %.0f\n", s / k }'
awk -v k="$kr" -v s="$sr" 'BEGIN { printf "Faktor Rechenzeit:              %.0f\n", s / k }'

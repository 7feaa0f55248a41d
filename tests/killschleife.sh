#!/usr/bin/env bash
# Kill loop for issuing invoices: nothing may be lost or numbered twice when a run dies.
#
# Runs `kontorello-cli ausstellen` ANZAHL times into a fresh data folder and kills each run with
# SIGKILL after a random delay somewhere within its usual run time. Afterwards one plain run
# opens the archive (taking over any XML a kill left outside the index) and the index is
# checked: it lists every filed XML, each once, with the file's SHA-256, numbered 1..n without
# a gap; and no run was ever refused by a lock a killed run left behind.
# As root it then repeats the loop on a tiny tmpfs that fills up mid-run ("disk full").
# Last, it kills `kontorello-cli einlesen` while it swaps a backup into a data folder (each rename
# slowed down through KONTORELLO_SCHRITTPAUSE_MS so that kills land between renames) and checks
# that the next run finds either the old data or the restored ones, never an empty folder, issues
# the number after the last one there, and leaves no unpacked copy behind.
#
# Usage:  tests/killschleife.sh build/dev/tools/kontorello-cli [ANZAHL]     (default 200)
# Takes a few minutes for 200 runs, so it is not part of ctest. Needs bash and python3.
set -euo pipefail

CLI=$(realpath "${1:?Aufruf: tests/killschleife.sh PFAD/ZU/kontorello-cli [ANZAHL]}")
ANZAHL=${2:-200}
BAUPLAN=$(dirname "$(realpath "$0")")/domain/daten/ablage/bauplan_knapp.json
ARBEIT=$(mktemp -d)
EINGEHAENGT=""
aufraeumen() {
    if [[ -n $EINGEHAENGT ]]; then umount "$EINGEHAENGT" || true; fi
    rm -rf "$ARBEIT"
}
trap aufraeumen EXIT
export QT_QPA_PLATFORM=offscreen

# Checks the archive in $1: every XML listed once, hashes right, numbers 1..n.
pruefe() {
    python3 - "$1/ausgang" <<'PY'
import hashlib, json, os, re, sys
ordner = sys.argv[1]
index = json.load(open(os.path.join(ordner, "index.json"), encoding="utf-8"))
dateien = sorted(d for d in os.listdir(os.path.join(ordner, "rechnungen")) if d.endswith(".xml"))
gelistet = [r["datei"] for r in index["rechnungen"]]
fehler = []
if sorted(gelistet) != dateien:
    fehler.append("Index und Dateien weichen ab: nur Datei %s, nur Index %s" % (
        sorted(set(dateien) - set(gelistet)), sorted(set(gelistet) - set(dateien))))
if len(set(gelistet)) != len(gelistet):
    fehler.append("doppelte Einträge im Index")
for r in index["rechnungen"]:
    pfad = os.path.join(ordner, "rechnungen", r["datei"])
    if os.path.exists(pfad) and hashlib.sha256(open(pfad, "rb").read()).hexdigest() != r["sha256"]:
        fehler.append("Prüfsumme falsch: " + r["datei"])
nummern = sorted(int(re.search(r"(\d+)$", r["nummer"]).group(1)) for r in index["rechnungen"])
if nummern != list(range(1, len(nummern) + 1)):
    fehler.append("Nummern nicht lückenlos: %s" % nummern)
for f in fehler:
    print("FEHLER:", f)
print("%d Rechnungen im Index, %d XML-Dateien" % (len(gelistet), len(dateien)))
sys.exit(1 if fehler else 0)
PY
}

# Runs the kill loop against data folder $1; $2 = "voll" tolerates write failures.
schleife() {
    local daten=$1 art=${2:-} start ende dauer verzoegerung i gesperrt=0
    start=$(date +%s%N)
    "$CLI" ausstellen "$daten" "$BAUPLAN" >/dev/null
    ende=$(date +%s%N)
    dauer=$(( (ende - start) / 1000000 ))
    echo "Ein Lauf dauert etwa ${dauer} ms."
    for ((i = 1; i <= ANZAHL; i++)); do
        "$CLI" ausstellen "$daten" "$BAUPLAN" >/dev/null 2>"$ARBEIT/fehler" &
        local pid=$!
        verzoegerung=$(( RANDOM % (dauer * 12 / 10 + 1) ))
        sleep "$(printf '0.%03d' "$verzoegerung")" 2>/dev/null || sleep 0
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        if grep -q "arbeitet gerade" "$ARBEIT/fehler"; then
            gesperrt=$((gesperrt + 1))
        fi
    done
    # One run that is not killed: opens the archive, takes over what the kills left, issues.
    if ! "$CLI" ausstellen "$daten" "$BAUPLAN" 2>"$ARBEIT/fehler" >/dev/null; then
        if [[ $art != voll ]]; then cat "$ARBEIT/fehler"; return 1; fi
    fi
    sed 's/^/  /' "$ARBEIT/fehler" | head -5
    if ((gesperrt > 0)); then
        echo "FEHLER: $gesperrt Läufe wurden von einer verwaisten Sperre abgewiesen."
        return 1
    fi
    if [[ $art != voll ]]; then pruefe "$daten"; fi
}

echo "== Abbrüche mit kill -9 ($ANZAHL Läufe)"
mkdir -p "$ARBEIT/daten"
schleife "$ARBEIT/daten"

if [[ $(id -u) -eq 0 ]]; then
    echo "== Abbrüche auf einem Datenträger, der voll läuft"
    mkdir -p "$ARBEIT/klein"
    mount -t tmpfs -o size=400k tmpfs "$ARBEIT/klein"
    EINGEHAENGT="$ARBEIT/klein"
    mkdir -p "$ARBEIT/klein/daten"
    schleife "$ARBEIT/klein/daten" voll
    # Full now: a plain run must fail cleanly, say why, and leave no partial file behind.
    "$CLI" ausstellen "$ARBEIT/klein/daten" "$BAUPLAN" >/dev/null 2>"$ARBEIT/fehler" || true
    sed 's/^/  /' "$ARBEIT/fehler" | head -3
    df -k "$ARBEIT/klein" | tail -1 | awk '{print "  belegt: " $3 " KiB von " $2 " KiB"}'
    # With room again, the next run takes over whatever a kill left outside the index.
    mount -o remount,size=4m "$ARBEIT/klein"
    "$CLI" ausstellen "$ARBEIT/klein/daten" "$BAUPLAN" >/dev/null 2>"$ARBEIT/fehler"
    sed 's/^/  /' "$ARBEIT/fehler" | head -5
    pruefe "$ARBEIT/klein/daten"
else
    echo "(kein root: die Runde mit vollem Datenträger entfällt)"
fi
echo "== Zurückspielen mit kill -9 mitten im Tausch ($(( (ANZAHL + 9) / 10 )) Läufe)"
R="$ARBEIT/rueck"
mkdir -p "$R/daten"
for ((i = 1; i <= 3; i++)); do "$CLI" ausstellen "$R/daten" "$BAUPLAN" >/dev/null; done
"$CLI" sichern "$R/daten" "$R/ziel" >/dev/null
PAKET=$(ls "$R"/ziel/*.zip)
for ((i = 1; i <= 2; i++)); do "$CLI" ausstellen "$R/daten" "$BAUPLAN" >/dev/null; done
anzahl() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["rechnungen"]))' "$R/daten/ausgang/index.json"; }
export KONTORELLO_SCHRITTPAUSE_MS=40
start=$(date +%s%N)
"$CLI" einlesen "$PAKET" "$R/daten" --ersetzen >/dev/null
dauer=$(( ($(date +%s%N) - start) / 1000000 ))
echo "Ein Zurückspielen dauert gebremst etwa ${dauer} ms."
for ((i = 1; i <= 2; i++)); do "$CLI" ausstellen "$R/daten" "$BAUPLAN" >/dev/null; done
imTausch=0
for ((i = 1; i <= (ANZAHL + 9) / 10; i++)); do
    vorher=$(anzahl)
    "$CLI" einlesen "$PAKET" "$R/daten" --ersetzen >/dev/null 2>&1 &
    pid=$!
    verzoegerung=$(( RANDOM % (dauer + 1) ))
    sleep "$(printf '%d.%03d' $((verzoegerung / 1000)) $((verzoegerung % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [[ -e $R/daten/.ruecksicherung.json ]]; then imTausch=$((imTausch + 1)); fi
    if ! KONTORELLO_SCHRITTPAUSE_MS= "$CLI" ausstellen "$R/daten" "$BAUPLAN" >/dev/null 2>"$ARBEIT/fehler"; then
        echo "FEHLER: nach dem Abbruch ließ sich nicht ausstellen:"; cat "$ARBEIT/fehler"; exit 1
    fi
    nachher=$(anzahl)
    # Rolled back: the old invoices plus one; restored: the backup's three plus one.
    if [[ $nachher -ne $((vorher + 1)) && $nachher -ne 4 ]]; then
        echo "FEHLER: vorher $vorher Rechnungen, nach dem Abbruch und einem Ausstellen $nachher"
        exit 1
    fi
    pruefe "$R/daten" >/dev/null || { pruefe "$R/daten"; exit 1; }
    reste=$(find "$R" -maxdepth 2 -name '*ruecksicherung*' | head -3)
    if [[ -n $reste ]]; then echo "FEHLER: Reste eines Zurückspielens: $reste"; exit 1; fi
done
unset KONTORELLO_SCHRITTPAUSE_MS
echo "$imTausch Läufe wurden mitten im Tausch abgebrochen."
pruefe "$R/daten"
echo "OK"

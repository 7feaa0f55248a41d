#!/bin/sh
# Regenerates the pictures of the user guide (docs/bilder/) with the program itself: once on a
# fresh data folder as a new user sees it, once with two issued invoices, a few customers and a
# received sample invoice opened on the "Prüfen" page (a sound one and one with faults).
# Usage: sh scripts/anleitungsbilder.sh [BUILD-ORDNER]   (default: build/paket from paket.sh)
set -eu
cd "$(dirname "$0")/.."
quelle=$PWD
bau=$(cd "${1:-build/paket}" && pwd)
programm=$bau/runner/kontorello
cli=$bau/tools/kontorello-cli
ziel=$quelle/docs/bilder
[ -x "$programm" ] && [ -x "$cli" ] || { echo "Programm fehlt unter $bau — erst bauen." >&2; exit 1; }

arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
# A home of its own: no preferences, no data folder, no keyring of the person running this.
export HOME="$arbeit/home" TZ=Europe/Berlin LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOCUMENTS_DIR
mkdir -p "$HOME"
daten=$HOME/Documents/Kontorello

fotos() { # ORDNER [DATEI]: one PNG per page
    xvfb-run -a -s "-screen 0 1280x800x24" "$programm" --bildschirmfotos "$@" >/dev/null 2>&1
}

# As a new user sees it: nothing issued yet.
fotos "$arbeit/leer"

# A small, recent set of records, so due dates and reminders read as they would today: one
# invoice well past its due date, one just issued, and an imported customer list.
heute=$(date +%s)
tag() { date -d "@$((heute - $1 * 86400))" +%Y-%m-%d; }
bauplan() { # DATUM LEISTUNGSDATUM ZIEL
    sed -e "s/\"datum\":\"[0-9-]*\"/\"datum\":\"$1\"/" \
        -e "s/\"leistungsdatum\":\"[0-9-]*\"/\"leistungsdatum\":\"$2\"/" \
        assets/beispiele/bauplan.json >"$3"
}
bauplan "$(tag 47)" "$(tag 50)" "$arbeit/alt.json"
bauplan "$(tag 3)" "$(tag 4)" "$arbeit/neu.json"
"$cli" ausstellen "$daten" "$arbeit/alt.json" >/dev/null
"$cli" ausstellen "$daten" "$arbeit/neu.json" >/dev/null
cat >"$arbeit/kunden.csv" <<'CSV'
Kundennummer;Firma;Straße;PLZ;Ort;Land;E-Mail;USt-IdNr
K-1001;Stadtverwaltung Musterstadt;Rathausplatz 1;50999;Musterstadt;DE;rechnungseingang@musterstadt-beispiel.de;
K-1002;Bäckerei Sonnenkorn KG;Marktstraße 4;50667;Köln;DE;buero@sonnenkorn-beispiel.de;DE123456789
K-1003;Atelier Vogelsang;Ehrenstraße 31;50672;Köln;DE;post@vogelsang-beispiel.de;
CSV
"$cli" kunden-uebernehmen "$daten" "$arbeit/kunden.csv" >/dev/null
fotos "$arbeit/voll" assets/beispiele/beispiel_xrechnung.xml
fotos "$arbeit/fehler" assets/beispiele/beispiel_fehlerhaft.xml

mkdir -p "$ziel"
cp "$arbeit/leer/1-pruefen.png" "$ziel/start.png"
cp "$arbeit/leer/3-rechnungen.png" "$ziel/rechnungen-leer.png"
cp "$arbeit/voll/1-pruefen.png" "$ziel/pruefen-ergebnis.png"
cp "$arbeit/fehler/1-pruefen.png" "$ziel/pruefen-fehler.png"
cp "$arbeit/voll/2-erstellen.png" "$ziel/erstellen.png"
cp "$arbeit/voll/3-rechnungen.png" "$ziel/rechnungen.png"
cp "$arbeit/voll/4-offen.png" "$ziel/offen.png"
cp "$arbeit/voll/5-kunden.png" "$ziel/kunden.png"
ls "$ziel"/*.png

#!/bin/sh
# Checks the Debian package as a user would get it: builds it (scripts/paket.sh), unpacks it
# into a scratch root without installing, validates the menu entries and the AppStream data,
# and runs both installed programs from there.
# Arguments go to paket.sh (and on to CMake).
set -eu
cd "$(dirname "$0")/.."
deb=$(sh scripts/paket.sh "$@" | tail -n 1)
wurzel=$(mktemp -d)
trap 'rm -rf "$wurzel"' EXIT
dpkg-deb -x "$deb" "$wurzel"

fehler=0
scheitern() { echo "Paketprüfung: $*" >&2; fehler=1; }

id=de.kontorello.Kontorello
for datei in usr/bin/kontorello usr/bin/kontorello-cli \
    usr/share/applications/$id.desktop usr/share/applications/$id.pruefen.desktop \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/metainfo/$id.metainfo.xml; do
    [ -f "$wurzel/$datei" ] || scheitern "$datei fehlt im Paket"
done
[ -f "$wurzel/usr/lib/kontorello/libkontorello_ui.so" ] ||
    scheitern "die UI-Bibliothek fehlt unter usr/lib/kontorello"

desktop-file-validate "$wurzel"/usr/share/applications/*.desktop || scheitern "desktop-file-validate"
appstreamcli validate --no-net "$wurzel/usr/share/metainfo/$id.metainfo.xml" ||
    scheitern "appstreamcli validate"
xmllint --noout "$wurzel/usr/share/icons/hicolor/scalable/apps/$id.svg" || scheitern "Symbol ist kein gültiges SVG"
# The file manager offers "Mit Kontorello prüfen" for XML and PDF, and the entry opens the file.
pruefen=$wurzel/usr/share/applications/$id.pruefen.desktop
for typ in application/xml application/pdf; do
    grep -q "^MimeType=.*$typ;" "$pruefen" || scheitern "$typ fehlt in $id.pruefen.desktop"
done
grep -q '^Exec=kontorello %f$' "$pruefen" || scheitern "$id.pruefen.desktop übergibt die Datei nicht"
# What the file manager reads: the MIME cache that dpkg's trigger builds from the entries.
update-desktop-database "$wurzel/usr/share/applications"
for typ in application/xml application/pdf; do
    grep -q "^$typ=.*$id.pruefen.desktop" "$wurzel/usr/share/applications/mimeinfo.cache" ||
        scheitern "der Dateimanager bietet Kontorello für $typ nicht an"
done

# Dependencies: computed from the binaries, plus the QML modules loaded at run time.
abhaengig=$(dpkg-deb -f "$deb" Depends)
for paket in libqt6quick6 libqt6keychain1 qml6-module-qtquick-controls qml6-module-qtquick-dialogs; do
    echo "$abhaengig" | grep -q "$paket" || scheitern "Depends ohne $paket: $abhaengig"
done

# The installed programs run from the unpacked root: the program finds its library through its
# RPATH, nothing points into the build folder.
version=$(dpkg-deb -f "$deb" Version)
env -u LD_LIBRARY_PATH "$wurzel/usr/bin/kontorello-cli" version | grep -qx "kontorello-cli $version" ||
    scheitern "kontorello-cli version meldet nicht $version"
env -u LD_LIBRARY_PATH "$wurzel/usr/bin/kontorello" --version | grep -qx "Kontorello $version" ||
    scheitern "kontorello --version meldet nicht $version"
if readelf -d "$wurzel/usr/bin/kontorello" | grep -q "$PWD"; then
    scheitern "kontorello verweist auf den Build-Ordner"
fi

# Started as the file manager starts it (a received invoice as argument), the installed program
# loads its screens and draws every page (five tabs and the narrow creation page).
heim=$wurzel/heim
mkdir -p "$heim"
if HOME=$heim xvfb-run -a -s "-screen 0 1280x800x24" "$wurzel/usr/bin/kontorello" \
    --bildschirmfotos "$heim/fotos" assets/beispiele/beispiel_xrechnung.xml >/dev/null 2>&1; then
    [ "$(ls "$heim/fotos"/*.png | wc -l)" -eq 6 ] || scheitern "kontorello hat nicht jede Seite gezeichnet"
else
    scheitern "kontorello startet aus dem Paket nicht"
fi

[ "$fehler" = 0 ] || exit 1
echo "Paketprüfung: $(basename "$deb") in Ordnung."

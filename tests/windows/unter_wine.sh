#!/bin/sh
# Runs the Win32 test program under Wine: in a prefix of its own inside the build folder, on a
# virtual X screen large enough for the first window at 150 %, with the registry prepared for
# each case. Ends with 77 (shown as skipped) when Wine cannot start here.
#
# Aufruf: unter_wine.sh WINE64 WINESERVER PROGRAMM.exe ORDNER
set -u
wine=$1
server=$2
programm=$3
ordner=$4
UEBERSPRUNGEN=77

ueberspringen() {
    echo "ÜBERSPRUNGEN: $1"
    exit $UEBERSPRUNGEN
}

if [ ! -x "$wine" ] || [ ! -x "$server" ]; then
    ueberspringen "wine64 ist nicht installiert (sh scripts/abhaengigkeiten.sh bringt es mit)."
fi

if [ -z "${KONTORELLO_UNTER_XVFB:-}" ]; then
    command -v xvfb-run >/dev/null 2>&1 || ueberspringen "xvfb-run fehlt, Wine hat keinen Bildschirm."
    KONTORELLO_UNTER_XVFB=1 exec xvfb-run -a -s "-screen 0 2560x1600x24" sh "$0" "$@"
fi

# Nothing lands in the user's home: Wine links the prefix's user folders to $HOME.
mkdir -p "$ordner/home"
export HOME="$ordner/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export WINEPREFIX="$ordner/prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs, no menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8
unset WINELOADER WINESERVER

reg() {
    "$wine" reg "$@" >/dev/null 2>&1
}

# The prefix is made once (the slow part) and kept for later runs.
if [ ! -f "$WINEPREFIX/kontorello-bereit" ]; then
    rm -rf "$WINEPREFIX"
    beginn=$(date +%s)
    if ! "$wine" wineboot -i >"$ordner/wineboot.log" 2>&1; then
        ueberspringen "Wine startet nicht (siehe $ordner/wineboot.log)."
    fi
    # 150 % on the only monitor, so the test sees a scaled first window.
    reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f ||
        ueberspringen "die Wine-Registry lässt sich nicht schreiben."
    "$server" -k
    "$server" -w
    touch "$WINEPREFIX/kontorello-bereit"
    echo "Wine-Umgebung in $(($(date +%s) - beginn)) s angelegt: $WINEPREFIX"
fi

# One server for all cases; each case would otherwise start Wine's services anew.
"$server" -p
trap '"$server" -k 2>/dev/null' EXIT

if ! "$wine" "$programm" bereit >"$ordner/bereit.log" 2>&1; then
    ueberspringen "Wine kann das Prüfprogramm nicht starten (siehe $ordner/bereit.log)."
fi

fehler=0
fall() {
    erwartet=$1
    shift
    echo "== $*"
    "$wine" "$programm" "$@"
    rc=$?
    if [ "$rc" != "$erwartet" ]; then
        echo "FEHLER: Exit-Code $rc, erwartet $erwartet"
        fehler=1
    fi
}

fall 0 befehlszeilen
fall 0 argumente "Müller Größe.pdf" "📄" --x
fall 0 klasse
fall 0 dpi 144

thema='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
reg add "$thema" /v AppsUseLightTheme /t REG_DWORD /d 0 /f
fall 0 thema dunkel
reg add "$thema" /v AppsUseLightTheme /t REG_DWORD /d 1 /f
fall 0 thema hell
reg delete "$thema" /v AppsUseLightTheme /f
fall 0 thema unveraendert

fall 0 lauf
fall 1 ohne-inhalt

exit $fehler

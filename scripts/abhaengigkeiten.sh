#!/bin/sh
# Brings every Debian 12 package the build, the program and the tests need.
# Idempotent: runs apt only when something is missing. Must run as root.
set -eu

PAKETE="
cmake ninja-build g++ clang clang-format pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libqt6svg6 libqt6opengl6-dev libgl-dev
qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-dialogs
qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qtquick-shapes
qml6-module-qt-labs-platform qml6-module-qtcore qml6-module-qt-labs-folderlistmodel
qtkeychain-qt6-dev libxml2-dev libxml2-utils zlib1g-dev libzip-dev libcurl4-openssl-dev libqpdf-dev
libgmime-3.0-dev nlohmann-json3-dev libbenchmark-dev libqrencode-dev
qpdf poppler-utils zbar-tools fonts-liberation2 xvfb xauth x11-utils xdg-utils
g++-mingw-w64-x86-64 wine64 libclang-rt-14-dev
dbus dbus-x11 gnome-keyring dovecot-imapd python3-aiosmtpd openssl
dpkg-dev desktop-file-utils appstream
"

fehlend=""
for p in $PAKETE; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        fehlend="$fehlend $p"
    fi
done

if [ -z "$fehlend" ]; then
    echo "Alle Pakete sind installiert."
    exit 0
fi

if [ "$(id -u)" != 0 ]; then
    echo "Fehlende Pakete:$fehlend — bitte als root ausführen." >&2
    exit 1
fi

echo "Installiere:$fehlend"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $fehlend

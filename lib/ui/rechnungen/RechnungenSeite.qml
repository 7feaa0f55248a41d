import QtQuick
import Kontorello.Ui

Platzhalter {
    id: dieseSeite
    property var melder
    property int auffrischungen: 0
    function auffrischen() { auffrischungen++ }
    Reiterauffrischung { target: dieseSeite.melder; seite: dieseSeite }

    titel: "Rechnungen"
    beschreibung: "Hier findest du alle ausgestellten und empfangenen Rechnungen und deine Angebote."
    geplant: [
        "Ausgestellte Rechnungen speichern, teilen, versenden und stornieren",
        "Empfangene Rechnungen mit Aufbewahrungsfrist",
        "DATEV-Export und Export für die Betriebsprüfung"
    ]
}

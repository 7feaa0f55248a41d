import QtQuick
import Kontorello.Ui

Platzhalter {
    id: dieseSeite
    property var melder
    property int auffrischungen: 0
    function auffrischen() { auffrischungen++ }
    Reiterauffrischung { target: dieseSeite.melder; seite: dieseSeite }

    titel: "Kunden"
    beschreibung: "Hier pflegst du deine Kunden und Artikel."
    geplant: [
        "Kunden anlegen und bearbeiten",
        "Kunden aus CSV-Dateien und Kontakten (vCard) übernehmen",
        "Artikel mit Preis und Steuersatz"
    ]
}

import QtQuick
import Kontorello.Ui

Platzhalter {
    id: dieseSeite
    property var melder
    property int auffrischungen: 0
    function auffrischen() { auffrischungen++ }
    Reiterauffrischung { target: dieseSeite.melder; seite: dieseSeite }

    titel: "Offene Posten"
    beschreibung: "Hier siehst du, welche Rechnungen noch nicht bezahlt sind."
    geplant: [
        "Offene Beträge mit Fälligkeit",
        "Als bezahlt markieren",
        "Zahlungserinnerung und Mahnungen in drei Stufen"
    ]
}

import QtQuick
import Kontorello.Ui

Platzhalter {
    property var melder
    titel: "Rechnung erstellen"
    beschreibung: "Hier schreibst du Rechnungen, Angebote, Abschlags- und Schlussrechnungen und Gutschriften."
    geplant: [
        "Firmendaten, Kunde, Positionen und Steuerfall erfassen",
        "Fortlaufende Rechnungsnummer aus deinem Nummernkreis",
        "Ausstellen als XRechnung und ZUGFeRD-PDF, unveränderbar abgelegt",
        "Entwürfe, Angebote und Dauerrechnungen"
    ]
}

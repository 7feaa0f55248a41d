import QtQuick
import Kontorello.Ui

Platzhalter {
    titel: "E-Rechnung prüfen"
    beschreibung: "Hier prüfst du empfangene E-Rechnungen: XRechnung (UBL oder CII) und ZUGFeRD/Factur-X-PDFs."
    geplant: [
        "Datei wählen und prüfen, auch mehrere auf einmal",
        "Ampel mit Befunden in verständlichem Deutsch",
        "Geprüfte Rechnungen unveränderbar im Eingangsarchiv ablegen",
        "Übergabe an deinen Buchhaltungsdienst"
    ]
}

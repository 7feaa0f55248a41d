import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// Payment term, Skonto, where they come from, and recurrence.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    titel: "Zahlung"
    ErstellenAuswahl {
        label: "Zahlungsziel"
        eintraege: [7, 14, 30].map((t) => ({ wert: t, text: t + " Tage" }))
        wert: karte.f.zahlungszielTage
        onGewaehlt: (w) => karte.modell.setze("zahlungszielTage", w)
    }
    RowLayout {
        Layout.fillWidth: true
        ErstellenAuswahl {
            label: "Skonto"
            eintraege: [{ wert: -1, text: "kein Skonto" }, { wert: 100, text: "1 %" },
                        { wert: 200, text: "2 %" }, { wert: 300, text: "3 %" }]
            wert: karte.f.skontoProzentBp
            onGewaehlt: (w) => karte.modell.setze("skontoProzentBp", w)
        }
        ErstellenAuswahl {
            visible: karte.f.skontoProzentBp > 0
            label: "binnen"
            labelBreite: 56
            eintraege: [7, 10, 14].map((t) => ({ wert: t, text: t + " Tagen" }))
            wert: karte.f.skontoTage
            onGewaehlt: (w) => karte.modell.setze("skontoTage", w)
        }
    }
    // Where the terms come from; new invoices start from the saved defaults.
    ErstellenHinweis { objectName: "bedingungenHerkunft"; text: karte.zs.bedingungenHerkunft ?? "" }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Button {
            text: "Als meinen Standard speichern"
            flat: true
            enabled: !karte.modell.beschaeftigt
            onClicked: karte.modell.bedingungenAlsStandard(false)
        }
        Button {
            visible: karte.zs.hatKunde
            text: "Als Standard für diesen Kunden"
            flat: true
            enabled: !karte.modell.beschaeftigt
            onClicked: karte.modell.bedingungenAlsStandard(true)
        }
    }
    ErstellenSchalter {
        visible: karte.f.art === "standard"
        text: "Wiederkehrend (Dauerrechnung)"
        checked: karte.f.wiederkehrend
        onToggled: karte.modell.setze("wiederkehrend", checked)
    }
    ErstellenAuswahl {
        visible: karte.f.art === "standard" && karte.f.wiederkehrend
        label: "Intervall"
        eintraege: [{ wert: "monatlich", text: "monatlich" },
                    { wert: "quartalsweise", text: "quartalsweise" },
                    { wert: "jaehrlich", text: "jährlich" }]
        wert: karte.f.intervall
        onGewaehlt: (w) => karte.modell.setze("intervall", w)
    }
    ErstellenHinweis {
        visible: karte.f.art === "standard" && karte.f.wiederkehrend
        text: "Die erste Rechnung wird sofort ausgestellt (Leistungs-zeitraum = erste Periode). Folgeperioden erscheinen oben als „fällig“ — ein Tipp stellt aus."
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// Kind of document, tax case, language and currency.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    titel: "Rechnungsart & Steuerfall"
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: [{ wert: "standard", text: "Rechnung" },
                    { wert: "angebot", text: "Angebot" },
                    { wert: "anzahlung", text: "Anzahlung" },
                    { wert: "schluss", text: "Schlussrechnung" },
                    { wert: "gutschrift", text: "Gutschrift" }]
            delegate: ErstellenWahlknopf {
                required property var modelData
                objectName: "art_" + modelData.wert
                text: modelData.text
                checked: karte.f.art === modelData.wert
                onClicked: karte.modell.setze("art", modelData.wert)
            }
        }
    }
    ErstellenSegmente {
        Layout.fillWidth: true
        eintraege: [{ wert: "inland", text: "Inland" },
                    { wert: "euRc", text: "EU (RC)" },
                    { wert: "drittland", text: "Drittland" }]
        wert: karte.f.steuerfall
        onGewaehlt: (w) => karte.modell.setze("steuerfall", w)
    }
    ErstellenHinweis {
        visible: karte.f.steuerfall === "euRc"
        text: "Sonstige Leistung an EU-Unternehmer: keine USt, Hinweis „Reverse Charge“ und beide USt-IdNrn. auf der Rechnung. Denk an die Zusammenfassende Meldung (ZM)."
    }
    ErstellenHinweis {
        visible: karte.f.steuerfall === "drittland"
        text: "Leistung an Unternehmer außerhalb der EU: nicht im Inland steuerbar, kein USt-Ausweis (§ 3a Abs. 2 UStG)."
    }
    ErstellenWarnung {
        objectName: "drittlandWarnung"
        visible: karte.zs.drittlandWarnung
        text: "Für Rechnungen ins Drittland brauchst du deine Steuernummer in den Firmendaten. Die USt-IdNr. darf hier nicht auf die Rechnung — ohne Steuernummer bliebe sie ohne Kennung des Leistenden."
    }
    CheckBox {
        visible: karte.f.sprache !== "de"
        text: "Zweisprachig (Landessprache und Deutsch)"
        checked: karte.f.zweisprachig
        onToggled: karte.modell.setze("zweisprachig", checked)
    }
    ErstellenHinweis {
        visible: karte.f.sprache !== "de"
        text: "Der Empfänger liest seine Sprache, deine Buchhaltung und der Prüfer lesen Deutsch."
    }
    RowLayout {
        Layout.fillWidth: true
        Label { textFormat: Text.PlainText; text: "Rechnungstexte"; Layout.preferredWidth: 120 }
        ComboBox {
            Layout.fillWidth: true
            model: karte.zs.sprachen
            textRole: "label"
            valueRole: "code"
            currentIndex: karte.zs.sprachIndex
            Accessible.name: "Rechnungstexte"
            onActivated: karte.modell.setze("sprache", currentValue)
        }
        Label { textFormat: Text.PlainText; text: "Währung"; leftPadding: 12; visible: karte.zs.waehrungWaehlbar }
        ComboBox {
            visible: karte.zs.waehrungWaehlbar
            model: ["EUR", "USD", "CHF", "GBP"]
            currentIndex: Math.max(0, model.indexOf(karte.f.waehrung))
            Accessible.name: "Währung"
            onActivated: karte.modell.setze("waehrung", currentText)
        }
    }
}

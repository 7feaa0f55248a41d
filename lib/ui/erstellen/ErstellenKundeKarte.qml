import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The buyer: a saved customer or typed data, the reference and the portal hints.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    titel: "Kunde"
    ErstellenAuswahl {
        visible: karte.zs.kundenAuswahl.length > 1
        label: "Bestandskunde"
        eintraege: karte.zs.kundenAuswahl.map((t, i) => ({ wert: i, text: t }))
        wert: karte.zs.kundeIndex
        onGewaehlt: (w) => karte.modell.kundeWaehlen(w)
    }
    ErstellenHinweis { visible: karte.zs.hatKunde; text: karte.zs.kundeZeile ?? "" }
    ColumnLayout {
        Layout.fillWidth: true
        visible: !karte.zs.hatKunde
        ErstellenFeld { modell: karte.modell; label: "Name / Firma *"; name: "kName" }
        ErstellenFeld { modell: karte.modell; label: "Straße und Hausnummer"; name: "kStrasse" }
        RowLayout {
            Layout.fillWidth: true
            ErstellenFeld {
                modell: karte.modell
                label: "PLZ"; name: "kPlz"; Layout.fillWidth: false; Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                hilfe: karte.zs.feldHinweise.kPlz ?? ""
            }
            ErstellenFeld {
                modell: karte.modell
                label: "Ort"; name: "kOrt"; Layout.alignment: Qt.AlignTop
                hilfe: karte.zs.feldHinweise.kOrt ?? ""
            }
        }
        // ISO country codes with their names; a typed text that is no code is
        // refused by the model, which says why.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { textFormat: Text.PlainText; text: "Land"; font.pointSize: 9; color: Farben.textGrau }
            ComboBox {
                id: landWahl
                objectName: "feld_kLand"
                Layout.fillWidth: true
                editable: true
                model: karte.zs.laender
                textRole: "label"
                valueRole: "code"
                currentIndex: indexOfValue(karte.f.kLand)
                Accessible.name: "Land"
                onActivated: karte.modell.setze("kLand", currentValue)
                onAccepted: {
                    const treffer = find(editText)
                    karte.modell.setze("kLand", treffer >= 0 ? valueAt(treffer) : editText)
                    editText = Qt.binding(() => textAt(currentIndex))
                }
            }
            Label {
                textFormat: Text.PlainText
                visible: (karte.zs.feldHinweise.kLand ?? "") !== ""
                Layout.fillWidth: true
                text: karte.zs.feldHinweise.kLand ?? ""
                wrapMode: Text.Wrap
                font.pointSize: 9
                color: Farben.rot
            }
        }
        ErstellenFeld { modell: karte.modell; label: "E-Mail"; name: "kEmail"; hilfe: karte.zs.feldHinweise.kEmail ?? "" }
        ErstellenFeld {
            modell: karte.modell
            label: "USt-IdNr. des Kunden (Pflicht bei EU/RC)"; name: "kUstId"
            hilfe: karte.zs.kundenUstIdBefund.text ?? ""; hilfeRot: karte.zs.kundenUstIdBefund.fehler ?? false
        }
    }
    ErstellenFeld { modell: karte.modell; label: "Leitweg-ID / Kundenreferenz"; name: "kReferenz" }
    ErstellenFeld {
        modell: karte.modell
        visible: karte.f.art === "gutschrift"
        label: "Korrigiert Rechnung Nr. * (z. B. RE-2026-0017)"; name: "gsReferenz"
    }
    ErstellenHinweis {
        visible: karte.f.art === "gutschrift"
        text: "Gutschrift als Rechnungskorrektur (Typ 384): Positionen normal erfassen — sie werden automatisch als Minderung (negativ) verbucht und der Originalrechnung zugeordnet."
    }
    // Hints for public-sector portals: never a block.
    XRechnungCheck {
        objectName: "xrechnungCheck"
        Layout.fillWidth: true
        hinweise: karte.zs.hinweise
    }
}

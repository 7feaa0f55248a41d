import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// Down payments to set off on a final invoice.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    titel: "Anzahlungen verrechnen"
    visible: karte.f.art === "schluss"
    ErstellenHinweis {
        visible: !karte.zs.hatKunde
        text: "Bestandskunden wählen, um offene Anzahlungen zu sehen."
    }
    ErstellenHinweis {
        visible: karte.zs.hatKunde && karte.modell.anzahlungsListe.anzahl === 0
        text: "Keine offenen Anzahlungen für diesen Kunden."
    }
    Repeater {
        model: karte.modell.anzahlungsListe
        delegate: CheckBox {
            id: anzahlung
            text: model.text
            contentItem: Text {
                leftPadding: anzahlung.indicator.width + anzahlung.spacing
                text: anzahlung.text
                textFormat: Text.PlainText
                font: anzahlung.font
                color: anzahlung.Material.foreground
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            checked: model.gewaehlt
            onToggled: karte.modell.anzahlungWaehlen(model.nummer, checked)
        }
    }
}

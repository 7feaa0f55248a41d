import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// Recurring invoices that are due, each issued with one tap.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    titel: "Fällige Dauerrechnungen"
    visible: karte.modell.faellige.anzahl > 0
    Repeater {
        model: karte.modell.faellige
        delegate: RowLayout {
            required property string id
            required property string titel
            required property string periode
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: titel; font.bold: true }
                ErstellenHinweis { text: periode }
            }
            Button {
                text: "Jetzt ausstellen"
                enabled: !karte.modell.beschaeftigt
                onClicked: karte.modell.stelleDauerAus(id)
            }
        }
    }
}

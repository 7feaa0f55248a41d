import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The running total of the form: net, each VAT group and the gross amount.
Rectangle {
    id: summe
    required property var modell
    readonly property var zs: modell.z
    objectName: "summe"
    visible: summe.zs.hatSumme
    Layout.fillWidth: true
    implicitHeight: summenSpalte.implicitHeight + 32
    radius: 12
    color: "#F0FDF4"
    border.color: "#BBF7D0"
    ColumnLayout {
        id: summenSpalte
        anchors.fill: parent
        anchors.margins: 16
        RowLayout {
            Label { text: "Netto"; Layout.fillWidth: true }
            Label { textFormat: Text.PlainText; objectName: "summeNetto"; text: summe.zs.netto ?? "" }
        }
        Repeater {
            model: summe.zs.ustGruppen ?? []
            delegate: RowLayout {
                required property var modelData
                Label { textFormat: Text.PlainText; text: modelData.label; Layout.fillWidth: true }
                Label { textFormat: Text.PlainText; text: modelData.betrag }
            }
        }
        MenuSeparator { Layout.fillWidth: true }
        RowLayout {
            Label { text: "Gesamtbetrag"; Layout.fillWidth: true; font.bold: true; font.pointSize: 14 }
            Label { textFormat: Text.PlainText; objectName: "summeGesamt"; text: summe.zs.gesamt ?? ""; font.bold: true; font.pointSize: 14 }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kontorello.Ui

// One received document: its verdict dot, number and sender, amount and kind, retention.
ItemDelegate {
    id: reihe
    required property int index
    required property string ampel
    required property string kopf
    required property string zeile
    required property string frist
    required property bool abgelaufen
    required property string belegId
    property var seitenModell
    signal ansehen(int zeile, string id)
    objectName: "eingang_" + belegId
    Accessible.name: kopf + " ansehen"
    onClicked: ansehen(index, belegId)

    contentItem: ColumnLayout {
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            Rectangle {
                width: 10
                height: 10
                radius: 5
                color: reihe.ampel === "gruen" ? Farben.gruen : reihe.ampel === "rot" ? Farben.rot : Farben.amber
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { text: reihe.kopf; textFormat: Text.PlainText; font.weight: Font.Bold; elide: Text.ElideRight; Layout.fillWidth: true }
                Label { text: reihe.zeile; textFormat: Text.PlainText; color: Farben.textGrau }
                Label { objectName: "frist"; text: reihe.frist; textFormat: Text.PlainText; color: reihe.abgelaufen ? Farben.textGrau : Farben.text; font.pixelSize: 12 }
            }
            ToolButton {
                objectName: "loeschen"
                visible: reihe.abgelaufen
                enabled: !reihe.seitenModell.beschaeftigt
                text: "✕"
                ToolTip.visible: hovered
                ToolTip.text: "Beleg löschen (Frist abgelaufen)"
                Accessible.name: ToolTip.text
                onClicked: reihe.seitenModell.eingangLoeschen(reihe.index, reihe.belegId)
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E7E5E4" }
    }
}

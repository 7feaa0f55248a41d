import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kontorello.Ui

// A page that is not built yet says honestly what will be there.
Pane {
    id: platzhalter
    property string titel
    property string beschreibung
    property var geplant: []
    padding: 32
    background: Rectangle { color: Farben.hintergrund }

    ColumnLayout {
        width: Math.min(720, platzhalter.availableWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        Label {
            textFormat: Text.PlainText
            text: platzhalter.titel
            font.pointSize: 22
            font.weight: Font.DemiBold
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: platzhalter.beschreibung
            wrapMode: Text.WordWrap
            font.pointSize: 12
        }
        Frame {
            Layout.fillWidth: true
            background: Rectangle { color: "white"; radius: 12; border.color: "#E7E5E4" }
            ColumnLayout {
                anchors.fill: parent
                spacing: 8
                Label {
                    text: "Was hier entsteht"
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: platzhalter.geplant
                    delegate: Label {
                        textFormat: Text.PlainText
                        required property string modelData
                        Layout.fillWidth: true
                        text: "• " + modelData
                        wrapMode: Text.WordWrap
                        color: Farben.textGrau
                    }
                }
            }
        }
        Label {
            text: "Diese Seite ist noch im Bau."
            color: Farben.textGrau
            font.italic: true
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// What the official XRechnung rules would reject, as a grey box; hidden when nothing is.
Rectangle {
    id: pruefBox
    property var hinweise: []
    visible: hinweise.length > 0
    implicitHeight: spalte.implicitHeight + 20
    radius: 8
    color: "#F1F5F9"
    ColumnLayout {
        id: spalte
        anchors.fill: parent
        anchors.margins: 10
        spacing: 4
        Label { text: "XRechnung-Check"; font.bold: true }
        Repeater {
            model: pruefBox.hinweise
            delegate: Label {
                textFormat: Text.PlainText
                required property string modelData
                Layout.fillWidth: true
                text: "• " + modelData
                wrapMode: Text.Wrap
                font.pointSize: 9
            }
        }
    }
}

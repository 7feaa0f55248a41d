import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// An amber box for what the user should know before issuing.
Rectangle {
    property alias text: amberText.text
    Layout.fillWidth: true
    implicitHeight: amberText.implicitHeight + 20
    radius: 8
    color: "#FEF3C7"
    border.color: Farben.amber
    Label {
        id: amberText
        textFormat: Text.PlainText
        anchors.fill: parent
        anchors.margins: 10
        wrapMode: Text.Wrap
        font.pointSize: 10
        color: "#78350F"
    }
}

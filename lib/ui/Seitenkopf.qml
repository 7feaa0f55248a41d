import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The head of every tab: the page title on the page's own ground, tools of the page to its
// right, and room at the far right for the frame's settings gear that floats over it.
ToolBar {
    id: kopf
    property string titel
    default property alias werkzeuge: leiste.data
    Material.background: Farben.hintergrund
    Material.foreground: Farben.text
    Material.elevation: 0

    RowLayout {
        id: leiste
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: Farben.zahnradPlatz
        spacing: 4
        Label {
            objectName: "seitentitel"
            textFormat: Text.PlainText
            text: kopf.titel
            font.pointSize: 18
            font.weight: Font.DemiBold
            color: Farben.text
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}

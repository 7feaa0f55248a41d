import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The form's actions: preview and draft side by side (stacked on a narrow window), then
// the main button with the busy sign and the line on what issuing means.
ColumnLayout {
    id: aktionen
    required property var modell
    readonly property var zs: modell.z
    property bool schmal: false
    Layout.fillWidth: true
    spacing: 12
    GridLayout {
        Layout.fillWidth: true
        columns: aktionen.schmal ? 1 : 2
        Button {
            Layout.fillWidth: true
            text: "Vorschau als PDF (Entwurf)"
            enabled: !aktionen.modell.beschaeftigt
            onClicked: aktionen.modell.vorschau()
        }
        Button {
            objectName: "entwurfKnopf"
            Layout.fillWidth: true
            text: aktionen.zs.entwurfKnopf
            enabled: !aktionen.modell.beschaeftigt
            onClicked: aktionen.modell.entwurfSpeichern()
        }
    }
    Button {
        objectName: "hauptKnopf"
        Layout.fillWidth: true
        text: aktionen.zs.hauptKnopf
        highlighted: true
        enabled: !aktionen.modell.beschaeftigt
        onClicked: aktionen.modell.ausstellen()
    }
    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        visible: aktionen.modell.beschaeftigt
        running: visible
    }
    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: aktionen.zs.fussText
        font.pointSize: 9
        color: Farben.textGrau
    }
}

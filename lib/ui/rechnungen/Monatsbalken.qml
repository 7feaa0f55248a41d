import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kontorello.Ui

// Net revenue per month of one year as bars; a bar's tooltip gives net, VAT and count.
ColumnLayout {
    id: balken
    property var monate: []
    property string summe: ""
    property string offen: ""
    spacing: 4

    Row {
        Layout.fillWidth: true
        Layout.preferredHeight: 72
        spacing: 6
        Repeater {
            model: balken.monate
            delegate: Item {
                id: monat
                required property var modelData
                width: Math.max(18, (balken.width - 11 * 6) / 12)
                height: 72
                Rectangle {
                    anchors.bottom: name.top
                    anchors.bottomMargin: 2
                    width: parent.width
                    height: Math.max(2, (parent.height - 18) * monat.modelData.anteil)
                    radius: 3
                    color: maus.containsMouse ? Farben.gruen : "#86EFAC"
                }
                Label {
                    id: name
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: monat.modelData.name
                    font.pixelSize: 10
                    color: Farben.textGrau
                }
                MouseArea {
                    id: maus
                    anchors.fill: parent
                    hoverEnabled: true
                }
                ToolTip.visible: maus.containsMouse
                ToolTip.text: monat.modelData.tipp
                Accessible.name: monat.modelData.tipp
            }
        }
    }
    Label {
        Layout.fillWidth: true
        text: balken.summe + (balken.offen !== "" ? " · " + balken.offen : "")
        color: Farben.textGrau
        font.pixelSize: 12
        elide: Text.ElideRight
    }
}

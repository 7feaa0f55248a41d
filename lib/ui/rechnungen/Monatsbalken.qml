import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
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
                property alias tipp: tipp
                objectName: "monat_" + modelData.name
                width: Math.max(18, (balken.width - 11 * 6) / 12)
                height: 72
                // The bar as a vector shape with rounded top corners.
                Shape {
                    id: saeule
                    readonly property real r: Math.min(3, width / 2, height / 2)
                    anchors.bottom: name.top
                    anchors.bottomMargin: 2
                    width: parent.width
                    height: Math.max(2, (parent.height - 18) * monat.modelData.anteil)
                    ShapePath {
                        strokeWidth: -1
                        fillColor: maus.containsMouse ? Farben.gruen : "#86EFAC"
                        startX: 0
                        startY: saeule.height
                        PathLine { x: 0; y: saeule.r }
                        PathArc { x: saeule.r; y: 0; radiusX: saeule.r; radiusY: saeule.r }
                        PathLine { x: saeule.width - saeule.r; y: 0 }
                        PathArc { x: saeule.width; y: saeule.r; radiusX: saeule.r; radiusY: saeule.r }
                        PathLine { x: saeule.width; y: saeule.height }
                        PathLine { x: 0; y: saeule.height }
                    }
                }
                Label {
                    id: name
                    textFormat: Text.PlainText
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
                DatenTooltip {
                    id: tipp
                    visible: maus.containsMouse
                    text: monat.modelData.tipp
                }
                Accessible.name: monat.modelData.tipp
            }
        }
    }
    Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: balken.summe + (balken.offen !== "" ? " · " + balken.offen : "")
        color: Farben.textGrau
        font.pixelSize: 12
        elide: Text.ElideRight
    }
}

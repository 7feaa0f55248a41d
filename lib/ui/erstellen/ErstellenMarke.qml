import QtQuick
import Kontorello.Ui

// The red frame round a field that keeps the invoice from being issued; a child of the field.
Rectangle {
    anchors.fill: parent
    anchors.margins: -2
    color: "transparent"
    border.color: Farben.rot
    border.width: 2
    radius: 4
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// A switch whose text wraps, so that a narrow window never pushes the card wider.
Switch {
    id: schalter
    Layout.fillWidth: true
    contentItem: Label {
        textFormat: Text.PlainText
        leftPadding: schalter.indicator.width + schalter.spacing
        text: schalter.text
        font: schalter.font
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}

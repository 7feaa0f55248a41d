import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// A grey explanatory line of the form.
Label {
    textFormat: Text.PlainText
    Layout.fillWidth: true
    wrapMode: Text.Wrap
    font.pointSize: 10
    color: Farben.textGrau
}

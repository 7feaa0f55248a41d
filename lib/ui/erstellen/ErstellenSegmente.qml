import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// Segmented control: a group of checkable buttons.
RowLayout {
    id: segmente
    property var eintraege: []   // [{wert, text}]
    property string wert
    signal gewaehlt(string wert)
    spacing: 0
    Repeater {
        model: segmente.eintraege
        delegate: Button {
            required property var modelData
            Layout.fillWidth: true
            text: modelData.text
            checkable: true
            checked: segmente.wert === modelData.wert
            flat: !checked
            highlighted: checked
            Accessible.name: modelData.text
            onClicked: segmente.gewaehlt(modelData.wert)
        }
    }
}

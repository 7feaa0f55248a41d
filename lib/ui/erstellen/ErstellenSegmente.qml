import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// Segmented control: a group of choice buttons of equal width.
RowLayout {
    id: segmente
    property var eintraege: []   // [{wert, text}]
    property string wert
    signal gewaehlt(string wert)
    spacing: 4
    Repeater {
        model: segmente.eintraege
        delegate: ErstellenWahlknopf {
            required property var modelData
            objectName: "segment_" + modelData.wert
            // Equal preferred widths share the row evenly, whatever the label's length.
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: modelData.text
            checked: segmente.wert === modelData.wert
            onClicked: segmente.gewaehlt(modelData.wert)
        }
    }
}

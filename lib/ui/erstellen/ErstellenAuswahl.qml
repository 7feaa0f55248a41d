import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// A labelled drop-down over [{wert, text}].
RowLayout {
    id: auswahl
    property string label
    property var eintraege: []   // [{wert, text}]
    property var wert
    // The labels share one width, so the drop-downs of a card start in one line.
    property real labelBreite: 120
    signal gewaehlt(var wert)
    Layout.fillWidth: true
    Label {
        textFormat: Text.PlainText
        text: auswahl.label
        visible: auswahl.label !== ""
        Layout.preferredWidth: auswahl.labelBreite
        elide: Text.ElideRight
    }
    ComboBox {
        Layout.fillWidth: true
        model: auswahl.eintraege
        textRole: "text"
        valueRole: "wert"
        currentIndex: Math.max(0, indexOfValue(auswahl.wert))
        onActivated: auswahl.gewaehlt(currentValue)
        Accessible.name: auswahl.label
    }
}

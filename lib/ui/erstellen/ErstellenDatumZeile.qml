import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// A date row: its label and a button that shows the date and asks for another.
RowLayout {
    id: datumZeile
    property var modell
    property string label
    signal waehlen(string name, string iso)
    property string name
    Layout.fillWidth: true
    Label { textFormat: Text.PlainText; text: datumZeile.label; Layout.preferredWidth: 120 }
    Button {
        text: datumZeile.modell.f[datumZeile.name] !== "" ? datumZeile.modell.f[datumZeile.name] : "wählen"
        Accessible.name: datumZeile.label
        flat: true
        onClicked: datumZeile.waehlen(datumZeile.name, datumZeile.modell.z[datumZeile.name + "Iso"])
    }
}

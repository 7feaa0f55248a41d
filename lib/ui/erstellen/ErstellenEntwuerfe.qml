import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The saved drafts: load one back into the form or delete it.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    titel: "Gespeicherte Entwürfe"
    visible: karte.modell.entwuerfe.anzahl > 0
    Repeater {
        model: karte.modell.entwuerfe
        delegate: RowLayout {
            required property string id
            required property string titel
            required property string zeile
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: titel; font.bold: true; Layout.fillWidth: true; elide: Text.ElideRight }
                ErstellenHinweis { text: zeile }
            }
            Button {
                text: "Laden"
                enabled: !karte.modell.beschaeftigt
                onClicked: karte.modell.entwurfLaden(id)
            }
            ToolButton {
                text: "🗑"
                Accessible.name: "Entwurf löschen"
                ToolTip.text: "Entwurf löschen"
                ToolTip.visible: hovered
                enabled: !karte.modell.beschaeftigt
                onClicked: karte.modell.entwurfLoeschen(id)
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The questions of the issuing flow; the buttons answer the model.
Dialog {
    id: frageDialog
    required property var modell
    objectName: "frageDialog"
    Material.accent: Farben.gruen
    property string offeneArt
    // Copies, so the dialog keeps its texts while it fades out.
    property string frageText
    property var knoepfe: []
    property var hinweise: []
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, (Overlay.overlay ? Overlay.overlay.width : 552) - 32)
    closePolicy: Popup.CloseOnEscape
    // A Column, not a layout: the dialog sizes to the wrapped height of its texts.
    Column {
        width: parent.width
        spacing: 12
        Label {
            textFormat: Text.PlainText
            objectName: "frageText"
            width: parent.width
            text: frageDialog.frageText
            wrapMode: Text.Wrap
        }
        XRechnungCheck {
            objectName: "frageHinweise"
            width: parent.width
            hinweise: frageDialog.hinweise
        }
    }
    footer: DialogButtonBox {
        Repeater {
            model: frageDialog.knoepfe
            delegate: Button {
                required property string modelData
                required property int index
                objectName: "frageKnopf" + index
                text: modelData
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: frageDialog.modell.antworte(index)
            }
        }
    }
    onClosed: if (offeneArt !== "" && frageDialog.modell.frage.art === offeneArt) frageDialog.modell.antworte(-1)
    Connections {
        target: modell
        function onFrageChanged() {
            if (frageDialog.modell.frage.art) {
                frageDialog.offeneArt = frageDialog.modell.frage.art
                frageDialog.title = frageDialog.modell.frage.titel
                frageDialog.frageText = frageDialog.modell.frage.text
                frageDialog.knoepfe = frageDialog.modell.frage.knoepfe
                frageDialog.hinweise = frageDialog.modell.frage.hinweise || []
                frageDialog.open()
            } else {
                frageDialog.offeneArt = ""
                frageDialog.close()
            }
        }
    }
}

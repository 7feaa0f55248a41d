import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kontorello.Ui

// The first-start question "Wo sollen deine Rechnungen liegen?". `pruefen()` opens it when no
// data folder was remembered yet; it cannot be dismissed by a click outside.
Item {
    id: wurzel
    property alias dialog: dialog
    property alias modell: modell

    function pruefen() {
        if (modell.frageNoetig())
            dialog.open()
    }
    // The picker answered (tests call this in place of the picker).
    function ordnerGewaehlt(url) {
        if (!dialog.opened)
            return
        dialog.close()
        modell.ersterOrdnerGewaehlt(modell.lokalerPfad(url))
    }

    DatenordnerModell {
        id: modell
        onMeldung: (text, ms) => hinweis.zeige(text, ms)
    }

    Dialog {
        id: dialog
        objectName: "erststartFrage"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        width: Math.min(560, parent ? parent.width - 32 : 560)
        title: "Wo sollen deine Rechnungen liegen?"

        ColumnLayout {
            width: parent.width
            spacing: 8
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Kontorello legt Rechnungen, Kunden und Angebote als Dateien in einen Ordner. Du musst sie acht Jahre aufbewahren — deshalb entscheidest du, wo sie liegen."
            }
            Label { text: "Vorschlag:"; color: Farben.textGrau }
            TextEdit {
                objectName: "vorschlag"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.bold: true
                text: modell.vorschlag
            }
            CloudHinweis {
                visible: modell.vorschlagInCloud
                Layout.fillWidth: true
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "andererOrdner"
                text: "Anderen Ordner wählen …"
                flat: true
                onClicked: picker.open()
            }
            Button {
                objectName: "diesenOrdner"
                text: "Diesen Ordner verwenden"
                highlighted: true
                onClicked: {
                    dialog.close()
                    modell.ersterOrdnerGewaehlt(modell.vorschlag)
                }
            }
        }
    }

    FolderDialog {
        id: picker
        title: "Ordner für Kontorello wählen"
        currentFolder: modell.vorschlagStartordner ? "file://" + modell.vorschlagStartordner : ""
        onAccepted: wurzel.ordnerGewaehlt(selectedFolder)
    }

    Meldungsleiste {
        id: hinweis
        dauer: 12000
    }
}

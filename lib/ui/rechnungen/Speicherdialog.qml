import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The program's own save dialog: folder line, subfolders and files, the file name and
// "Sichern". The name stays when the folder changes; a full path typed as name is taken as is.
Dialog {
    id: dialog
    objectName: "speicherdialog"
    property string endung: ".pdf"
    readonly property alias modell: modell
    // The chosen file as a local path.
    signal gewaehlt(string pfad)

    function oeffnen(titel, vorschlag) {
        title = titel
        modell.beginne(vorschlag)
        open()
    }
    function sichern() {
        const pfad = modell.bestaetige()
        if (pfad === "")
            return
        close()
        gewaehlt(pfad)
    }

    SpeicherdialogModell {
        id: modell
        dienste: App
        endung: dialog.endung
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(620, (parent ? parent.width : 620) - 32)
    height: Math.min(560, (parent ? parent.height : 560) - 32)
    onOpened: {
        namensFeld.forceActiveFocus()
        const punkt = namensFeld.text.lastIndexOf(".")
        namensFeld.select(0, punkt > 0 ? punkt : namensFeld.text.length)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "hoch"
                text: "↑"
                font.pixelSize: 18
                ToolTip.visible: hovered
                ToolTip.text: "Übergeordneter Ordner"
                Accessible.name: ToolTip.text
                onClicked: modell.hoch()
            }
            Label { text: "Ordner" }
            TextField {
                id: ordnerFeld
                objectName: "ordner"
                Layout.fillWidth: true
                text: modell.ordner
                Accessible.name: "Ordner"
                selectByMouse: true
                onAccepted: modell.geheZu(text)
            }
        }
        RowLayout {
            Button { text: "Dokumente"; flat: true; Accessible.name: text; onClicked: modell.dokumente() }
            Button { text: "Persönlicher Ordner"; flat: true; Accessible.name: text; onClicked: modell.heim() }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 0
            ListView {
                id: eintraege
                objectName: "eintraege"
                anchors.fill: parent
                clip: true
                model: modell.eintraege
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    required property var modelData
                    width: eintraege.width
                    text: (modelData.ordner ? "📁  " : "      ") + modelData.name
                    Accessible.name: (modelData.ordner ? "Ordner " : "Datei ") + modelData.name
                    enabled: true
                    opacity: modelData.ordner ? 1.0 : 0.7
                    onClicked: {
                        if (modelData.ordner)
                            modell.betrete(modelData.name)
                        else
                            modell.name = modelData.name
                    }
                }
                Label {
                    anchors.centerIn: parent
                    visible: eintraege.count === 0
                    text: "Dieser Ordner ist leer."
                    color: Farben.textGrau
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label { text: "Dateiname" }
            TextField {
                id: namensFeld
                objectName: "dateiname"
                Layout.fillWidth: true
                text: modell.name
                Accessible.name: "Dateiname"
                selectByMouse: true
                onTextEdited: modell.name = text
                onAccepted: dialog.sichern()
            }
        }
        Label {
            objectName: "speicherHinweis"
            Layout.fillWidth: true
            visible: text !== ""
            text: modell.hinweis
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: modell.kannSichern ? Farben.textGrau : Farben.rot
        }
    }

    footer: DialogButtonBox {
        Button {
            text: "Abbrechen"
            flat: true
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "sichern"
            text: "Sichern"
            flat: true
            enabled: modell.kannSichern
            Accessible.name: text
            onClicked: dialog.sichern()
        }
    }
}

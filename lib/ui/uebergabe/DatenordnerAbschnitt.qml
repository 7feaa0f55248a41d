import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Kontorello.Ui

// "Ablageort deiner Rechnungen": the current data folder and moving all data to a new one.
ColumnLayout {
    id: abschnitt
    objectName: "datenordnerAbschnitt"
    property alias modell: modell
    property alias rueckfrage: rueckfrage
    spacing: 6

    DatenordnerModell {
        id: modell
        onMeldung: (text, ms) => hinweis.zeige(text, ms)
    }

    // The picker answered (tests call this in place of the picker).
    function ordnerGewaehlt(url) {
        const neu = modell.lokalerPfad(url)
        if (!modell.wechselNoetig(neu))
            return
        rueckfrage.neu = neu
        rueckfrage.open()
    }

    Label {
        text: "Ablageort deiner Rechnungen"
        font.weight: Font.Bold
    }
    TextEdit {
        objectName: "pfad"
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: Farben.textGrau
        text: modell.pfadText
    }
    CloudHinweis {
        visible: modell.pfadInCloud
        Layout.fillWidth: true
    }
    Button {
        objectName: "ordnerAendern"
        text: modell.knopfText
        enabled: !modell.umzugLaeuft && modell.pfad !== ""
        flat: true
        Material.foreground: Farben.gruen
        onClicked: picker.open()
    }

    FolderDialog {
        id: picker
        title: "Neuer Ordner für Kontorello"
        currentFolder: modell.startordner ? "file://" + modell.startordner : ""
        onAccepted: abschnitt.ordnerGewaehlt(selectedFolder)
    }

    Dialog {
        id: rueckfrage
        objectName: "ordnerWechseln"
        property string neu: ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(520, parent ? parent.width - 32 : 520)
        title: "Ordner wechseln?"
        ColumnLayout {
            width: parent.width
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                wrapMode: Text.WrapAnywhere
                text: modell.wechselText(rueckfrage.neu)
            }
            CloudHinweis {
                visible: modell.istCloud(rueckfrage.neu)
                Layout.fillWidth: true
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "Abbrechen"
                flat: true
                onClicked: rueckfrage.close()
            }
            Button {
                objectName: "umziehen"
                text: "Umziehen"
                flat: true
                onClicked: {
                    rueckfrage.close()
                    modell.umziehen(rueckfrage.neu)
                }
            }
        }
    }

    Meldungsleiste {
        id: hinweis
    }
}

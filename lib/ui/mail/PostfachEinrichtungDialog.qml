import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// "Postfach verbinden": the mailbox account. `fertig(true)` when saved or disconnected.
Dialog {
    id: dialog
    objectName: "postfachEinrichtung"
    signal fertig(bool gespeichert)
    property alias modell: modell
    property bool _ergebnis: false

    function oeffnen() {
        modell.laden()
        _ergebnis = false
        open()
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 32 : 520)
    title: "Postfach verbinden"
    onClosed: fertig(_ergebnis)

    PostfachEinrichtungModell {
        id: modell
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: Farben.textGrau
            text: "Kontorello sieht in deinem Postfach nach E-Rechnungen. Der Abruf läuft auf diesem Gerät — dein Passwort liegt im Schlüsselbund und wird nie an uns übertragen."
        }
        TextField {
            objectName: "adresse"
            Layout.fillWidth: true
            placeholderText: "E-Mail-Adresse *"
            Accessible.name: "E-Mail-Adresse *"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
            text: modell.adresse
            onTextEdited: modell.adresse = text
        }
        TextField {
            objectName: "passwort"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            placeholderText: modell.passwortBeschriftung
            Accessible.name: modell.passwortBeschriftung
            text: modell.passwort
            onTextEdited: modell.passwort = text
        }
        Label {
            text: "Bei Gmail, Outlook und GMX: App-Passwort"
            color: Farben.textGrau
            font.pointSize: 9
        }
        TextField {
            objectName: "server"
            Layout.fillWidth: true
            placeholderText: "IMAP-Server *"
            Accessible.name: "IMAP-Server *"
            text: modell.server
            onTextEdited: modell.server = text
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                objectName: "port"
                Layout.preferredWidth: 110
                placeholderText: "Port"
                Accessible.name: "Port"
                inputMethodHints: Qt.ImhDigitsOnly
                text: modell.port
                onTextEdited: modell.port = text
            }
            TextField {
                objectName: "ordner"
                Layout.fillWidth: true
                placeholderText: "Ordner"
                Accessible.name: "Ordner"
                text: modell.ordner
                onTextEdited: modell.ordner = text
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "trennen"
            visible: modell.warGespeichert
            text: "Verbindung trennen"
            flat: true
            Material.foreground: Farben.rot
            onClicked: { modell.trennen(); dialog._ergebnis = true; dialog.close() }
        }
        Button {
            text: "Abbrechen"
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "speichern"
            text: "Speichern"
            highlighted: true
            onClicked: if (modell.speichern()) { dialog._ergebnis = true; dialog.close() }
        }
    }
}

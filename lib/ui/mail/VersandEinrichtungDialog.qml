import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// "Rechnungen selbst versenden": the sending account. `fertig(true)` when the account was
// saved or removed, `fertig(false)` when cancelled.
Dialog {
    id: dialog
    objectName: "versandEinrichtung"
    signal fertig(bool gespeichert)
    property alias modell: modell
    property bool _ergebnis: false

    function oeffnen() {
        modell.laden()
        _ergebnis = false
        open()
    }

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, Overlay.overlay ? Overlay.overlay.width - 32 : 560)
    height: Math.min(implicitHeight, Overlay.overlay ? Overlay.overlay.height - 32 : implicitHeight)
    title: "Rechnungen selbst versenden"
    onClosed: fertig(_ergebnis)

    VersandEinrichtungModell {
        id: modell
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 6
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Farben.textGrau
                text: "Danach gehen Rechnungen direkt aus Kontorello an deinen Kunden — über dein eigenes Postfach. Der Versand läuft auf diesem Gerät; dein Passwort liegt im Schlüsselbund und wird nie an uns übertragen."
            }
            TextField {
                id: adresse
                objectName: "adresse"
                Layout.fillWidth: true
                placeholderText: "Deine E-Mail-Adresse *"
                Accessible.name: "Deine E-Mail-Adresse *"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                text: modell.adresse
                onTextEdited: modell.adresse = text
            }
            Rectangle {
                visible: modell.hinweis !== ""
                Layout.fillWidth: true
                implicitHeight: hinweisText.implicitHeight + 16
                radius: 6
                color: "#FFF7ED"
                border.color: "#F59E0B"
                Label {
                    id: hinweisText
                    textFormat: Text.PlainText
                    anchors.fill: parent
                    anchors.margins: 8
                    wrapMode: Text.Wrap
                    text: modell.hinweis
                }
            }
            TextField {
                objectName: "name"
                Layout.fillWidth: true
                placeholderText: "Angezeigter Name (optional)"
                Accessible.name: "Angezeigter Name (optional)"
                text: modell.name
                onTextEdited: modell.name = text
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
                text: "Bei Gmail: App-Passwort, nicht das normale"
                color: Farben.textGrau
                font.pointSize: 9
            }
            TextField {
                objectName: "server"
                Layout.fillWidth: true
                placeholderText: "SMTP-Server *"
                Accessible.name: "SMTP-Server *"
                inputMethodHints: Qt.ImhNoPredictiveText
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
                ComboBox {
                    objectName: "verschluesselung"
                    Layout.fillWidth: true
                    Accessible.name: "Verschlüsselung"
                    model: ["STARTTLS (587)", "TLS (465)"]
                    currentIndex: modell.artIndex
                    onActivated: (i) => modell.artIndex = i
                }
            }
            TextField {
                objectName: "anmeldename"
                Layout.fillWidth: true
                placeholderText: "Anmeldename (nur falls abweichend)"
                Accessible.name: "Anmeldename (nur falls abweichend)"
                inputMethodHints: Qt.ImhNoPredictiveText
                text: modell.anmeldename
                onTextEdited: modell.anmeldename = text
            }
            RowLayout {
                Button {
                    objectName: "verbindungPruefen"
                    text: "Verbindung prüfen"
                    enabled: !modell.prueft
                    onClicked: modell.pruefen()
                }
                BusyIndicator {
                    visible: modell.prueft
                    running: visible
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "pruefMeldung"
                visible: modell.pruefMeldung !== ""
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: modell.pruefMeldung
                color: modell.pruefMeldungGut ? Farben.gruen : Farben.rot
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "versandAbschalten"
            visible: modell.warGespeichert
            text: "Versand abschalten"
            flat: true
            Material.foreground: Farben.rot
            onClicked: { modell.abschalten(); dialog._ergebnis = true; dialog.close() }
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

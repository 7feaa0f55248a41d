import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kontorello.Ui

// The sheet "Übergabe an deine Buchhaltung": accounting mailbox, Lexware key and, at the
// bottom, where the data folder lies. Opens from the bottom of the window.
Drawer {
    id: blatt
    objectName: "uebergabeEinstellungen"
    property alias modell: modell
    edge: Qt.BottomEdge
    width: parent ? parent.width : 600
    height: Math.min(inhalt.implicitHeight + 48, parent ? parent.height * 0.9 : 600)
    modal: true

    function oeffnen() {
        modell.laden()
        open()
    }

    UebergabeEinstellungenModell {
        id: modell
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: 24
        contentWidth: availableWidth
        ColumnLayout {
            id: inhalt
            width: Math.min(parent.width, 720)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "Übergabe an deine Buchhaltung"
                    font.pointSize: 16
                    font.weight: Font.DemiBold
                    Layout.fillWidth: true
                }
                // Leaves without saving, as Escape and a tap beside the sheet do.
                ToolButton {
                    objectName: "uebergabeSchliessen"
                    text: "✕"
                    font.pixelSize: 18
                    ToolTip.visible: hovered
                    ToolTip.text: "Schließen"
                    Accessible.name: "Schließen"
                    onClicked: blatt.close()
                }
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Farben.textGrau
                text: "Beides optional. Die Mail-Adresse ist dein Import-Postfach (z. B. DATEV Unternehmen Online, Lexware Office, sevdesk). Der API-Schlüssel kommt aus deinem Lexware-Konto und wird sicher im Schlüsselbund gespeichert."
            }
            Label { text: "E-Mail-Adresse der Buchhaltung"; color: Farben.textGrau }
            TextField {
                objectName: "buchhaltungMail"
                Layout.fillWidth: true
                placeholderText: "belege@…"
                Accessible.name: "E-Mail-Adresse der Buchhaltung"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                text: modell.adresse
                onTextEdited: modell.adresse = text
            }
            Label { text: "Lexware Office API-Schlüssel"; color: Farben.textGrau }
            TextField {
                objectName: "apiSchluessel"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                Accessible.name: "Lexware Office API-Schlüssel"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: modell.schluessel
                onTextEdited: modell.schluessel = text
            }
            Label {
                textFormat: Text.PlainText
                visible: modell.fehler !== ""
                text: modell.fehler
                color: Farben.rot
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
            DatenordnerAbschnitt {
                Layout.fillWidth: true
                Layout.topMargin: 12
            }
            Button {
                objectName: "speichern"
                Layout.fillWidth: true
                text: "Speichern"
                highlighted: true
                onClicked: if (modell.speichern()) blatt.close()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Kontorello.Ui

// The "Sicherung" card: age of the last backup, its folder, and the backup itself.
Rectangle {
    id: karte
    objectName: "sicherungKarte"
    required property var modell
    readonly property var zs: modell.z
    Layout.fillWidth: true
    implicitHeight: spalte.implicitHeight + 32
    color: "white"
    border.color: "#E0DED8"
    radius: 12

    ColumnLayout {
        id: spalte
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        Label {
            text: "SICHERUNG"
            font.pointSize: 9
            font.letterSpacing: 1.2
            font.weight: Font.DemiBold
            color: Farben.textGrau
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Label {
                textFormat: Text.PlainText
                // Cloud crossed out in warning state, cloud with a tick otherwise.
                text: karte.zs.sicherungWarnung ? "☁̸" : "☁✓"
                font.pointSize: 18
                color: karte.zs.sicherungWarnung ? Farben.amber : Farben.gruen
                Accessible.name: karte.zs.sicherungWarnung ? "Keine aktuelle Sicherung" : "Gesichert"
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { textFormat: Text.PlainText; objectName: "sicherungStatus"; text: karte.zs.sicherungStatus ?? ""; font.bold: true }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: karte.zs.sicherungOrdner ?? ""
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pointSize: 9
                    color: Farben.textGrau
                }
            }
            BusyIndicator { visible: karte.zs.sichert === true; running: visible; implicitWidth: 32; implicitHeight: 32 }
            Button {
                text: karte.zs.sicherungKnopf ?? "Sichern"
                flat: true
                enabled: !karte.modell.beschaeftigt
                onClicked: {
                    // Opens where the model says (never inside the data folder), with that
                    // folder itself chosen rather than its first subfolder.
                    ordnerDialog.currentFolder = karte.zs.sicherungStart ?? ""
                    ordnerDialog.selectedFolder = ordnerDialog.currentFolder
                    ordnerDialog.open()
                }
            }
        }
        Label {
            visible: karte.zs.sicherungWarnung === true
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pointSize: 10
            color: "#92400E"
            text: "Deine Rechnungen liegen auf diesem Gerät. Eine Sicherung an einem zweiten Ort schützt vor Verlust — und die Aufbewahrungspflicht gilt acht Jahre."
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pointSize: 10
            color: Farben.textGrau
            text: "Neues Gerät oder neu installiert? Eine vorhandene Sicherung holt den kompletten Bestand zurück."
        }
        Button {
            // The restore flow hooks in here once it exists on this screen.
            text: "Sicherung einlesen"
            enabled: !karte.modell.beschaeftigt
            onClicked: karte.modell.sicherungEinlesen()
        }
    }

    FolderDialog {
        id: ordnerDialog
        title: "Wohin soll die Sicherung?"
        onAccepted: karte.modell.sichereIn(selectedFolder.toString())
    }
}

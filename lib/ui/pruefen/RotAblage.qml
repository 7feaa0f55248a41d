import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// Filing a red invoice: the one question before it is kept, and the complaint to its sender
// as a ready mail or text to copy.
Item {
    id: rot
    objectName: "rotAblage"
    required property var modell
    readonly property alias frage: frage
    readonly property alias reklamation: reklamation

    Connections {
        target: rot.modell
        function onGeaendert() { rot.folgen() }
    }
    // Built on the first question: the state that asked it is already there.
    Component.onCompleted: folgen()
    function folgen() {
        if (rot.modell.rotFrageOffen && !frage.visible)
            frage.open()
        else if (!rot.modell.rotFrageOffen && frage.visible)
            frage.close()
    }

    Dialog {
        id: frage
        objectName: "rotFrage"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(500, (parent ? parent.width : 500) - 32)
        modal: true
        title: "Trotz Fehlern aufbewahren?"
        closePolicy: Popup.CloseOnEscape
        onRejected: rot.modell.aufbewahrenAbbrechen()
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Diese Rechnung erfüllt die Vorgaben nicht. Du kannst sie trotzdem aufbewahren — die Pflicht zur Aufbewahrung gilt auch für fehlerhafte Rechnungen. Besser ist meist, beim Absender eine berichtigte Rechnung anzufordern."
        }
        footer: DialogButtonBox {
            Button {
                text: "Abbrechen"
                flat: true
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "reklamieren"
                text: "Beim Absender reklamieren"
                flat: true
                Accessible.name: text
                onClicked: {
                    betreffFeld.text = rot.modell.reklamationBetreff
                    textFeld.text = rot.modell.reklamationText
                    reklamation.open()
                }
            }
            Button {
                objectName: "trotzdemAufbewahren"
                text: "Trotzdem aufbewahren"
                flat: true
                Accessible.name: text
                Material.foreground: Farben.rot
                onClicked: {
                    frage.close()
                    rot.modell.aufbewahrenTrotzFehlern()
                }
            }
        }
    }

    Dialog {
        id: reklamation
        objectName: "reklamation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(640, (parent ? parent.width : 640) - 32)
        height: Math.min(600, (parent ? parent.height : 600) - 32)
        modal: true
        title: "Beim Absender reklamieren"
        property string meldung
        onOpened: meldung = ""
        ColumnLayout {
            anchors.fill: parent
            spacing: 6
            Label { text: "An" }
            Label {
                objectName: "reklamationAn"
                Layout.fillWidth: true
                text: rot.modell.reklamationAn !== "" ? rot.modell.reklamationAn : "Die Rechnung nennt keine E-Mail-Adresse — trag sie im Mailprogramm ein."
                textFormat: Text.PlainText
                color: rot.modell.reklamationAn !== "" ? Farben.text : Farben.textGrau
                wrapMode: Text.Wrap
            }
            Label { text: "Betreff" }
            TextField {
                id: betreffFeld
                objectName: "reklamationBetreff"
                Layout.fillWidth: true
                Accessible.name: "Betreff"
            }
            Label { text: "Text" }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                TextArea {
                    id: textFeld
                    objectName: "reklamationText"
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    Accessible.name: "Text"
                }
            }
            Label {
                Layout.fillWidth: true
                visible: reklamation.meldung !== ""
                text: reklamation.meldung
                color: Farben.textGrau
                wrapMode: Text.Wrap
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "Schließen"
                flat: true
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "reklamationKopieren"
                text: "Text kopieren"
                flat: true
                Accessible.name: text
                onClicked: {
                    rot.modell.reklamationKopieren(betreffFeld.text + "\n\n" + textFeld.text)
                    reklamation.meldung = "Betreff und Text sind in der Zwischenablage."
                }
            }
            Button {
                objectName: "reklamationSenden"
                text: "Im Mailprogramm öffnen"
                flat: true
                Accessible.name: text
                onClicked: {
                    if (rot.modell.reklamationSenden(betreffFeld.text, textFeld.text))
                        reklamation.close()
                    else
                        reklamation.meldung = "Kein Mailprogramm gefunden — kopiere den Text und füge ihn in deine Mail ein."
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Kontorello.Ui

// The question a page model asks (cancel, convert, delete, restore): shows it and hands the
// answer back.
Dialog {
    id: dialog
    property var modell
    objectName: "rueckfrage"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    title: modell ? modell.frageTitel : ""
    Component.onCompleted: header.textFormat = Text.PlainText
    closePolicy: Popup.CloseOnEscape

    Connections {
        target: dialog.modell
        function onFrageChanged() {
            if (dialog.modell.frageOffen)
                dialog.open()
            else
                dialog.close()
        }
    }
    onAccepted: modell.antworte(true)
    onRejected: modell.antworte(false)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.preferredWidth: 400
            text: dialog.modell ? dialog.modell.frageText : ""
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            visible: dialog.modell ? dialog.modell.frageWarnung !== "" : false
            implicitHeight: warnung.implicitHeight + 20
            color: "#FEF3C7"
            radius: 6
            Label {
                id: warnung
                textFormat: Text.PlainText
                anchors.fill: parent
                anchors.margins: 10
                text: dialog.modell ? dialog.modell.frageWarnung : ""
                wrapMode: Text.Wrap
            }
        }
    }
    footer: DialogButtonBox {
        Button {
            text: "Abbrechen"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "frageJa"
            text: dialog.modell ? dialog.modell.frageJa : ""
            flat: true
            Material.foreground: dialog.modell && dialog.modell.frageGefaehrlich ? Farben.rot : Farben.gruen
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}

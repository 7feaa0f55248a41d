import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown when another running instance owns the data folder: this one must not write.
Dialog {
    id: dialog
    property string meldung
    objectName: "sperrDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 520
    title: "Kontorello ist schon geöffnet"
    visible: meldung !== ""
    closePolicy: Popup.NoAutoClose

    Label {
        textFormat: Text.PlainText
        width: parent.width
        wrapMode: Text.Wrap
        text: dialog.meldung
    }
    footer: DialogButtonBox {
        Button {
            text: "Beenden"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: Qt.quit()
}

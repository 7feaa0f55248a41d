import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kontorello.Ui

// Our own share sheet for desktops without one: open, show in folder, mail, copy.
Dialog {
    id: dialog
    property var teilen
    objectName: "teilenDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 460
    title: teilen ? (teilen.betreff || "Teilen") : ""
    // The title can carry supplier or customer text: shown as plain text, never as markup.
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        visible: dialog.title !== ""
        elide: Label.ElideRight
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
    }
    visible: teilen ? teilen.offen : false
    onRejected: teilen.schliessen()
    closePolicy: Popup.CloseOnEscape

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: dialog.teilen && dialog.teilen.dateiname
                  ? "Datei: " + dialog.teilen.dateiname
                  : (dialog.teilen ? dialog.teilen.text : "")
            maximumLineCount: 6
            elide: Text.ElideRight
        }
        Button {
            Layout.fillWidth: true
            visible: dialog.teilen && dialog.teilen.pfad !== ""
            text: "Öffnen"
            onClicked: dialog.teilen.oeffnen()
        }
        Button {
            Layout.fillWidth: true
            visible: dialog.teilen && dialog.teilen.pfad !== ""
            text: "Im Ordner zeigen"
            onClicked: dialog.teilen.imOrdnerZeigen()
        }
        Button {
            objectName: "sichernUnter"
            Layout.fillWidth: true
            visible: dialog.teilen && dialog.teilen.pfad !== ""
            text: "Sichern unter …"
            Accessible.name: text
            onClicked: speichern.oeffnen("Datei sichern", dialog.teilen.dateiname)
        }
        Button {
            Layout.fillWidth: true
            text: "Per E-Mail senden"
            onClicked: dialog.teilen.perEmail()
        }
        Button {
            Layout.fillWidth: true
            text: "Kopieren"
            onClicked: dialog.teilen.kopieren()
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.teilen ? dialog.teilen.meldung : ""
            color: Farben.textGrau
            wrapMode: Text.Wrap
        }
    }
    Speicherdialog {
        id: speichern
        endung: ""
        onGewaehlt: pfad => dialog.teilen.sichernNach(pfad)
    }

    footer: DialogButtonBox {
        Button {
            text: "Schließen"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kontorello.Ui

// Sends an issued invoice as PDF over the user's own mailbox. Place it once on a page and call
//   rechnungSenden(pdfPfad, nummer, empfaenger, bruttoCent, datumIso, faelligAmIso, waehrung)
// Without a complete account the set-up dialog comes first. `gesendet(zeitpunkt, meldung)`
// reports the server's acceptance (mark the invoice sent, show `meldung` as notice);
// `abgebrochen()` reports that nothing was sent.
Item {
    id: wurzel
    signal gesendet(date zeitpunkt, string meldung)
    signal abgebrochen()
    property alias dialog: dialog
    property alias einrichtung: einrichtung
    property alias modell: modell
    property var _wartend: null

    function rechnungSenden(pfad, nummer, empfaenger, bruttoCent, datum, faelligAm, waehrung) {
        const auftrag = [pfad, nummer, empfaenger || "", bruttoCent, datum, faelligAm,
                         waehrung || "EUR"]
        if (!modell.bereit()) {
            _wartend = auftrag
            einrichtung.oeffnen()
            return
        }
        _starte(auftrag)
    }
    function _starte(a) {
        if (modell.vorbereiten(a[0], a[1], a[2], a[3], a[4], a[5], a[6]))
            dialog.open()
        else
            abgebrochen()
    }

    SendenModell {
        id: modell
        onGesendet: (zeitpunkt, meldung) => {
            dialog.erfolg = true
            dialog.close()
            wurzel.gesendet(zeitpunkt, meldung)
        }
    }

    VersandEinrichtungDialog {
        id: einrichtung
        onFertig: (gespeichert) => {
            const a = wurzel._wartend
            wurzel._wartend = null
            if (!a)
                return
            if (gespeichert && modell.bereit())
                wurzel._starte(a)
            else
                wurzel.abgebrochen()
        }
    }

    Dialog {
        id: dialog
        objectName: "sendenDialog"
        property bool erfolg: false
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: Overlay.overlay
        width: Math.min(560, Overlay.overlay ? Overlay.overlay.width - 32 : 560)
        title: modell.titel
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
        onOpened: erfolg = false
        onClosed: if (!erfolg) wurzel.abgebrochen()

        ColumnLayout {
            anchors.fill: parent
            spacing: 6
            Label {
                textFormat: Text.PlainText
                text: modell.vonZeile
                color: Farben.textGrau
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            TextField {
                objectName: "an"
                Layout.fillWidth: true
                placeholderText: "An *"
                Accessible.name: "An *"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                text: modell.an
                onTextEdited: modell.an = text
            }
            TextField {
                objectName: "betreff"
                Layout.fillWidth: true
                placeholderText: "Betreff"
                Accessible.name: "Betreff"
                text: modell.betreff
                onTextEdited: modell.betreff = text
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(Math.max(textFeld.implicitHeight, 6 * 20 + 24), 12 * 20 + 24)
                TextArea {
                    id: textFeld
                    objectName: "text"
                    placeholderText: "Text"
                    Accessible.name: "Text"
                    wrapMode: TextEdit.Wrap
                    text: modell.text
                    onTextChanged: if (text !== modell.text) modell.text = text
                }
            }
            Label {
                textFormat: Text.PlainText
                text: modell.anhangZeile
                color: Farben.textGrau
            }
            Label {
                textFormat: Text.PlainText
                objectName: "fehler"
                visible: modell.fehler !== ""
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: modell.fehler
                color: Farben.rot
            }
        }

        footer: DialogButtonBox {
            Button {
                text: "Abbrechen"
                flat: true
                enabled: !modell.sendet
                onClicked: dialog.close()
            }
            Button {
                objectName: "senden"
                text: modell.sendenBeschriftung
                highlighted: true
                enabled: !modell.sendet
                onClicked: modell.senden()
                BusyIndicator {
                    visible: modell.sendet
                    running: visible
                    width: 24; height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                }
            }
        }
    }
}

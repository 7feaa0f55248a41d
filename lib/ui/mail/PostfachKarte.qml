import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// "Aus dem Postfach holen": the mailbox's face on the validation page. A tapped find comes
// out as `geoeffnet(ergebnis)`.
Pane {
    id: karte
    objectName: "postfachKarte"
    signal geoeffnet(var ergebnis)
    property alias modell: modell
    // The set-up dialog, loaded from its file on the first tap; null before. Made with
    // createObject rather than a Loader: a second visual child would cost the card its
    // implicit height.
    property var einrichtung: null
    padding: 16
    background: Rectangle { color: "white"; radius: 12; border.color: "#E7E5E4" }

    PostfachKarteModell {
        id: modell
        onFundGeoeffnet: (ergebnis) => karte.geoeffnet(ergebnis)
    }
    function einrichten() {
        if (!einrichtung) {
            einrichtung = Qt.createComponent(Qt.resolvedUrl("PostfachEinrichtungDialog.qml"))
                .createObject(karte)
            einrichtung.fertig.connect(gespeichert => modell.dialogFertig(gespeichert))
        }
        einrichtung.oeffnen()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label { text: "✉"; font.pointSize: 14; color: Farben.gruen }
            Label {
                text: "Aus dem Postfach holen"
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "postfachAendern"
                visible: modell.hatZugang
                enabled: !modell.sieht
                text: "⚙"
                ToolTip.text: "Postfach ändern"
                ToolTip.visible: hovered
                Accessible.name: "Postfach ändern"
                onClicked: karte.einrichten()
            }
        }
        Label {
            visible: !modell.hatZugang
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: Farben.textGrau
            text: "Verbinde dein Rechnungs-Postfach — Kontorello sieht dort nach E-Rechnungen, du musst nichts mehr weiterleiten."
        }
        Button {
            objectName: "postfachVerbinden"
            visible: !modell.hatZugang
            text: "Postfach verbinden"
            onClicked: karte.einrichten()
        }
        Label {
            textFormat: Text.PlainText
            visible: modell.hatZugang
            text: modell.zugangZeile
            color: Farben.textGrau
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        RowLayout {
            visible: modell.hatZugang
            Button {
                objectName: "jetztNachsehen"
                text: modell.knopfText
                enabled: !modell.sieht
                highlighted: true
                Material.accent: Farben.gruen
                onClicked: modell.nachsehen()
            }
            BusyIndicator {
                visible: modell.sieht
                running: visible
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "postfachMeldung"
            visible: modell.meldung !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: Farben.textGrau
            text: modell.meldung
        }
        Repeater {
            model: modell.funde
            delegate: ItemDelegate {
                required property int index
                required property string dateiname
                required property string zeile
                required property color farbe
                Layout.fillWidth: true
                objectName: "fund" + index
                text: dateiname
                onClicked: modell.oeffne(index)
                contentItem: RowLayout {
                    spacing: 10
                    Rectangle { width: 10; height: 10; radius: 5; color: farbe }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { textFormat: Text.PlainText; text: dateiname; font.bold: true; elide: Text.ElideRight; Layout.fillWidth: true }
                        Label { textFormat: Text.PlainText; text: zeile; color: Farben.textGrau; elide: Text.ElideRight; Layout.fillWidth: true }
                    }
                    Label { text: "›"; font.pointSize: 16; color: Farben.textGrau }
                }
            }
        }
    }
}

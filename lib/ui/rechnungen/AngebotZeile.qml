import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// One quote: number and customer, amount and date, its status line and its actions.
ItemDelegate {
    id: reihe
    required property int index
    required property string nummer
    required property string kopf
    required property string zeile
    required property string status
    required property string statusFarbe
    required property bool offen
    required property bool loeschbar
    property var seitenModell
    objectName: "angebot_" + nummer
    readonly property bool frei: !seitenModell.beschaeftigt
    hoverEnabled: false
    down: false

    contentItem: ColumnLayout {
        spacing: 2
        Label { textFormat: Text.PlainText; text: reihe.kopf; font.weight: Font.Bold; elide: Text.ElideRight; Layout.fillWidth: true }
        Label { textFormat: Text.PlainText; text: reihe.zeile; color: Farben.textGrau }
        Label {
            textFormat: Text.PlainText
            objectName: "status"
            text: reihe.status
            color: ({ gruen: Farben.gruen, rot: Farben.rot, dunkel: Farben.text, grau: Farben.textGrau })[reihe.statusFarbe]
        }
        Flow {
            Layout.fillWidth: true
            spacing: 4
            Button {
                objectName: "teilen"
                text: "Als PDF teilen"
                flat: true
                enabled: reihe.frei
                onClicked: reihe.seitenModell.angebotTeilen(reihe.index, reihe.nummer)
            }
            Button {
                objectName: "umwandeln"
                visible: reihe.offen
                text: "In Rechnung umwandeln"
                flat: true
                enabled: reihe.frei
                Material.foreground: Farben.gruen
                onClicked: reihe.seitenModell.umwandeln(reihe.index, reihe.nummer)
            }
            Button {
                objectName: "ablehnen"
                visible: reihe.offen
                text: "Als abgelehnt markieren"
                flat: true
                enabled: reihe.frei
                onClicked: reihe.seitenModell.ablehnen(reihe.index, reihe.nummer)
            }
            Button {
                objectName: "loeschen"
                visible: reihe.loeschbar
                text: "Angebot löschen"
                flat: true
                enabled: reihe.frei
                onClicked: reihe.seitenModell.angebotLoeschen(reihe.index, reihe.nummer)
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E7E5E4" }
    }
}

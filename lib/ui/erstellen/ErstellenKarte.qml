import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// A white card of the creation form with its caption; `klappbar` cards fold to one line.
Rectangle {
    id: karte
    property string titel
    property string zusammenfassung
    property bool offen: true
    property bool klappbar: false
    signal aufklappen()
    default property alias inhalt: spalte.data
    Layout.fillWidth: true
    implicitHeight: aussen.implicitHeight + 32
    color: "white"
    border.color: "#E0DED8"
    radius: 12
    ColumnLayout {
        id: aussen
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: karte.offen || !karte.klappbar
                      ? karte.titel.toUpperCase()
                      : karte.titel.toUpperCase() + " · " + karte.zusammenfassung
                font.pointSize: 9
                font.letterSpacing: 1.2
                font.weight: Font.DemiBold
                color: Farben.textGrau
                elide: Text.ElideRight
            }
            ToolButton {
                visible: karte.klappbar
                text: karte.offen ? "▴" : "▾"
                Accessible.name: karte.offen ? "Einklappen" : "Aufklappen"
                ToolTip.text: Accessible.name
                onClicked: karte.aufklappen()
            }
        }
        ColumnLayout {
            id: spalte
            Layout.fillWidth: true
            visible: karte.offen
            spacing: 8
        }
    }
    TapHandler {
        enabled: karte.klappbar && !karte.offen
        onTapped: karte.aufklappen()
    }
}

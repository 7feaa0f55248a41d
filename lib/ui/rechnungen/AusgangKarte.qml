import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// One issued invoice as a card: number, customer, meta line, amount and its actions. From
// 330 pixels of inner width everything stands in one row, below that the amount and the
// buttons move under the texts.
Pane {
    id: karte
    required property int index
    required property string nummer
    required property string kunde
    required property string meta
    required property bool metaRot
    required property string betrag
    required property bool hatBauplan
    required property bool gesendet
    required property string mailText
    required property bool stornierbar
    required property string zahlstatus
    required property string zahlFarbe
    property var seitenModell
    signal sichern(int zeile, string nummer)
    signal senden(int zeile, string nummer)
    signal ansehen(int zeile, string nummer)
    objectName: "karte_" + nummer
    padding: 12
    Material.elevation: 1
    background: Rectangle { color: "white"; radius: 8; border.color: "#E7E5E4" }
    readonly property bool breit: availableWidth >= 330
    readonly property bool frei: !seitenModell.beschaeftigt

    GridLayout {
        width: karte.availableWidth
        columns: karte.breit ? 3 : 2
        columnSpacing: 8
        rowSpacing: 4
        ColumnLayout {
            Layout.fillWidth: true
            Layout.columnSpan: karte.breit ? 1 : 2
            spacing: 2
            // A click on the texts opens the invoice; the buttons keep their own clicks.
            TapHandler { onTapped: karte.ansehen(karte.index, karte.nummer) }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: karte.nummer
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: karte.kunde
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                textFormat: Text.PlainText
                objectName: "meta"
                Layout.fillWidth: true
                text: karte.meta
                color: karte.metaRot ? Farben.rot : Farben.textGrau
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "zahlstatus"
                visible: karte.zahlstatus !== ""
                text: karte.zahlstatus
                color: karte.zahlFarbe === "gruen" ? Farben.gruen : karte.zahlFarbe === "rot" ? Farben.rot : Farben.textGrau
                font.pixelSize: 12
                font.weight: karte.zahlFarbe === "rot" ? Font.DemiBold : Font.Normal
            }
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: !karte.breit
            text: karte.betrag
            font.weight: Font.Medium
        }
        Row {
            spacing: 0
            ToolButton {
                objectName: "ansehen"
                enabled: karte.frei
                text: "☰"
                font.pixelSize: 18
                ToolTip.visible: hovered
                ToolTip.text: "Rechnung ansehen"
                Accessible.name: ToolTip.text
                onClicked: karte.ansehen(karte.index, karte.nummer)
            }
            ToolButton {
                objectName: "sichern"
                visible: karte.hatBauplan
                enabled: karte.frei
                text: "⤓"
                font.pixelSize: 18
                ToolTip.visible: hovered
                ToolTip.text: "Als ZUGFeRD-PDF sichern"
                Accessible.name: ToolTip.text
                onClicked: karte.sichern(karte.index, karte.nummer)
            }
            ToolButton {
                objectName: "senden"
                visible: karte.hatBauplan
                enabled: karte.frei
                text: "✉"
                font.pixelSize: 18
                Material.foreground: karte.gesendet ? Farben.gruen : Farben.text
                Accessible.name: karte.mailText
                onClicked: karte.senden(karte.index, karte.nummer)
                DatenTooltip {
                    objectName: "sendenTipp"
                    visible: parent.hovered
                    text: karte.mailText
                }
            }
            ToolButton {
                objectName: "teilen"
                visible: karte.hatBauplan
                enabled: karte.frei
                text: "⇪"
                font.pixelSize: 18
                ToolTip.visible: hovered
                ToolTip.text: "Als ZUGFeRD-PDF teilen"
                Accessible.name: ToolTip.text
                onClicked: karte.seitenModell.teilen(karte.index, karte.nummer)
            }
            ToolButton {
                objectName: "stornieren"
                visible: karte.stornierbar
                enabled: karte.frei
                text: "⊘"
                font.pixelSize: 18
                Material.foreground: Farben.rot
                ToolTip.visible: hovered
                ToolTip.text: "Stornieren"
                Accessible.name: ToolTip.text
                onClicked: karte.seitenModell.stornieren(karte.index, karte.nummer)
            }
        }
    }
}

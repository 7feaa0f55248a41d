import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The "Nummernkreis" card: choose or take over the number format while no invoice exists,
// afterwards only the fixed view.
Rectangle {
    id: karte
    objectName: "nummernkreisKarte"
    required property var modell
    readonly property var nk: modell.nk
    Layout.fillWidth: true
    visible: nk.bereit === true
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
            text: "NUMMERNKREIS"
            font.pointSize: 9
            font.letterSpacing: 1.2
            font.weight: Font.DemiBold
            color: Farben.textGrau
        }

        // Fixed once the first invoice exists.
        RowLayout {
            visible: karte.nk.aenderbar === false
            Layout.fillWidth: true
            Image {
                source: "../symbole/schloss.svg"
                sourceSize: Qt.size(16, 16)
                Accessible.role: Accessible.Graphic
                Accessible.name: "Fest"
            }
            Label { textFormat: Text.PlainText; objectName: "nkFest"; Layout.fillWidth: true; wrapMode: Text.Wrap; text: karte.nk.fest ?? "" }
        }
        Label {
            visible: karte.nk.aenderbar === false
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pointSize: 10
            color: Farben.textGrau
            text: "Das Format steht jetzt fest. Eine Änderung würde Nummern erzeugen, die neben den bereits vergebenen stehen."
        }

        ColumnLayout {
            visible: karte.nk.aenderbar === true
            Layout.fillWidth: true
            spacing: 8
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font.pointSize: 10
                text: "Kommst du aus einem anderen Programm? Übernimm dessen Nummernkreis, dann läuft die Nummerierung lückenlos weiter statt daneben neu zu beginnen."
            }
            Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Kürzel vor der Nummer (z. B. RE, optional)"; font.pointSize: 9; color: Farben.textGrau }
            TextField {
                Layout.fillWidth: true
                text: karte.nk.kuerzel ?? ""
                Accessible.name: "Kürzel vor der Nummer (z. B. RE, optional)"
                onTextEdited: karte.modell.nkSetze("kuerzel", text)
            }
            Rectangle {
                objectName: "nkVorschau"
                Layout.fillWidth: true
                implicitHeight: vorschauSpalte.implicitHeight + 20
                radius: 8
                color: karte.nk.gueltig ? "#F0FDF4" : "#FEE2E2"
                border.color: karte.nk.gueltig ? "#BBF7D0" : Farben.rot
                ColumnLayout {
                    id: vorschauSpalte
                    anchors.fill: parent
                    anchors.margins: 10
                    Label {
                        visible: karte.nk.gueltig === true
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: "So sieht deine nächste Rechnungsnummer aus"
                        font.pointSize: 9
                        color: Farben.textGrau
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: karte.nk.vorschau ?? ""
                        font.pointSize: karte.nk.gueltig ? 16 : 10
                        font.bold: karte.nk.gueltig === true
                        color: karte.nk.gueltig ? Farben.text : Farben.rot
                    }
                }
            }
            Rectangle {
                visible: (karte.nk.kuerzelHinweis ?? "") !== ""
                Layout.fillWidth: true
                implicitHeight: kh.implicitHeight + 20
                radius: 8
                color: "#FEF3C7"
                Label { textFormat: Text.PlainText; id: kh; anchors.fill: parent; anchors.margins: 10; wrapMode: Text.Wrap; text: karte.nk.kuerzelHinweis ?? ""; font.pointSize: 10 }
            }
            Label { Layout.fillWidth: true; wrapMode: Text.Wrap; visible: karte.nk.hatKuerzel === true; text: "Aufbau"; font.pointSize: 9; color: Farben.textGrau }
            Flow {
                visible: karte.nk.hatKuerzel === true
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: karte.nk.chips ?? []
                    delegate: ErstellenWahlknopf {
                        required property string modelData
                        required property int index
                        text: modelData
                        checked: karte.nk.aufbau === index
                        onClicked: karte.modell.nkSetze("aufbau", index)
                    }
                }
            }
            RowLayout {
                Label { text: "Stellen der Nummer" }
                ComboBox {
                    model: [2, 3, 4, 5, 6]
                    currentIndex: Math.max(0, model.indexOf(karte.nk.stellen))
                    Accessible.name: "Stellen der Nummer"
                    onActivated: karte.modell.nkSetze("stellen", currentValue)
                }
            }
            Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: karte.nk.letzteLabel ?? ""; font.pointSize: 9; color: Farben.textGrau }
            TextField {
                Layout.fillWidth: true
                text: karte.nk.letzte ?? ""
                inputMethodHints: Qt.ImhDigitsOnly
                Accessible.name: karte.nk.letzteLabel ?? ""
                onTextEdited: karte.modell.nkSetze("letzte", text)
            }
            Label { Layout.fillWidth: true; wrapMode: Text.Wrap; visible: karte.nk.eigenes === true; text: "Muster — %jahr% und %nr% als Platzhalter"; font.pointSize: 9; color: Farben.textGrau }
            TextField {
                visible: karte.nk.eigenes === true
                Layout.fillWidth: true
                text: karte.nk.musterText ?? ""
                Accessible.name: "Muster — %jahr% und %nr% als Platzhalter"
                onTextEdited: karte.modell.nkSetze("musterText", text)
            }
            Button {
                flat: true
                text: karte.nk.eigenes ? "Zurück zur Auswahl" : "Eigenes Muster verwenden"
                onClicked: karte.modell.nkSetze("eigenes", !karte.nk.eigenes)
            }
            Button {
                objectName: "nkUebernehmen"
                text: "Übernehmen"
                enabled: karte.nk.gueltig === true && !karte.modell.beschaeftigt
                onClicked: karte.modell.nkUebernehmen()
            }
        }
    }
}

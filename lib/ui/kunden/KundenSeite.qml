import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Kontorello.Ui

// The "Kunden" tab: the customer master with short codes and the import of CSV and vCard
// lists through a preview.
Page {
    id: dieseSeite
    property var melder
    property int auffrischungen: 0
    readonly property alias modell: modell
    readonly property alias vorschau: vorschau
    function auffrischen() {
        auffrischungen++
        modell.auffrischen()
    }
    Reiterauffrischung { target: dieseSeite.melder; seite: dieseSeite }

    // The short-code dialog for the customer in row i.
    function kuerzelBearbeiten(i) {
        kuerzelDialog.zeile = i
        kuerzelDialog.title = modell.kuerzelTitel(i)
        kuerzelFeld.text = modell.kunden.zeile(i).kuerzel
        kuerzelDialog.open()
    }

    KundenModell {
        id: modell
        dienste: App
        onHinweis: (text, sekunden) => Hinweise.zeige(text, sekunden)
        onVorschauBereit: vorschau.open()
    }

    background: Rectangle { color: Farben.hintergrund }
    header: ToolBar {
        Material.background: Farben.leiste
        Material.foreground: Farben.text
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "Kunden"
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !modell.geladen
        running: visible
    }

    ColumnLayout {
        objectName: "kundenLeer"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 460)
        visible: modell.geladen && liste.count === 0
        spacing: 12
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Noch keine Kunden.\nSie entstehen automatisch beim Ausstellen der ersten Rechnung — mit fortlaufender Kundennummer und Duplikat-Warnung."
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            text: "Kundenliste übernehmen"
            highlighted: true
            onClicked: dateiWahl.open()
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "CSV aus Excel oder dem alten Programm, oder .vcf aus den Kontakten"
            color: Farben.textGrau
            font.pixelSize: 12
        }
    }

    ListView {
        id: liste
        objectName: "kundenListe"
        anchors.fill: parent
        anchors.margins: 12
        visible: count > 0
        clip: true
        spacing: 6
        model: modell.kunden
        ScrollBar.vertical: ScrollBar {}
        header: Button {
            text: "Kundenliste übernehmen"
            flat: false
            Material.background: "transparent"
            onClicked: dateiWahl.open()
        }
        delegate: ItemDelegate {
            id: karte
            required property int index
            required property string nummer
            required property string name
            required property string detail
            required property string kuerzel
            width: liste.width
            objectName: "kunde_" + nummer
            background: Rectangle { color: "white"; radius: 8; border.color: "#E7E5E4" }
            onClicked: dieseSeite.kuerzelBearbeiten(index)
            contentItem: RowLayout {
                spacing: 12
                Rectangle {
                    implicitWidth: chip.implicitWidth + 16
                    implicitHeight: chip.implicitHeight + 8
                    radius: height / 2
                    color: Farben.gruenHell
                    Label { textFormat: Text.PlainText; id: chip; anchors.centerIn: parent; text: karte.nummer; font.pixelSize: 12 }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label { textFormat: Text.PlainText; text: karte.name; font.weight: Font.Bold; elide: Text.ElideRight; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; visible: text !== ""; text: karte.detail; color: Farben.textGrau; elide: Text.ElideRight; Layout.fillWidth: true }
                }
                Label {
                    textFormat: Text.PlainText
                    text: karte.kuerzel !== "" ? karte.kuerzel : "–"
                    color: karte.kuerzel !== "" ? Farben.text : "#A8A29E"
                    font.weight: Font.Medium
                }
            }
        }
    }

    FileDialog {
        id: dateiWahl
        title: "Welche Kundenliste soll übernommen werden?"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Kundenlisten (*.csv *.txt *.vcf)"]
        currentFolder: modell.startOrdner()
        onAccepted: modell.importLesen(selectedFile)
    }

    Dialog {
        id: kuerzelDialog
        objectName: "kuerzelDialog"
        property int zeile: -1
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(460, dieseSeite.width - 32)
        onOpened: kuerzelFeld.forceActiveFocus()
        onAccepted: modell.kuerzelSetzen(zeile, kuerzelFeld.text)
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Steht in der Rechnungsnummer, wenn dein Nummernkreis %kunde% enthält — etwa TR für 2026-TR-002. Bis zu sechs Buchstaben oder Ziffern, leer lassen ist erlaubt."
            }
            Label { text: "Kürzel" }
            TextField {
                id: kuerzelFeld
                objectName: "kuerzel"
                Layout.fillWidth: true
                Accessible.name: "Kürzel"
                inputMethodHints: Qt.ImhUppercaseOnly
                font.capitalization: Font.AllUppercase
                maximumLength: 12
            }
        }
        footer: DialogButtonBox {
            Button { text: "Abbrechen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: "Speichern"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }

    Dialog {
        id: vorschau
        objectName: "importVorschau"
        title: modell.vorschauTitel
        Component.onCompleted: header.textFormat = Text.PlainText
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 420
        height: Math.min(implicitHeight, dieseSeite.height - 32)
        onAccepted: modell.uebernehmen()
        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                spacing: 6
                Label { text: "Erkannte Felder:"; font.weight: Font.Bold }
                Repeater {
                    model: modell.vorschauErkannt
                    delegate: Label { textFormat: Text.PlainText; required property string modelData; text: modelData }
                }
                Label { text: "Die ersten Zeilen:"; font.weight: Font.Bold; Layout.topMargin: 8 }
                Repeater {
                    model: modell.vorschauZeilen
                    delegate: Label { textFormat: Text.PlainText; required property string modelData; text: modelData; Layout.fillWidth: true; elide: Text.ElideRight }
                }
                Label { textFormat: Text.PlainText; visible: text !== ""; text: modell.vorschauWeitere; color: Farben.textGrau }
                Repeater {
                    model: [
                        { text: modell.vorschauNichtZugeordnet, farbe: "#F5F5F4" },
                        { text: modell.vorschauDuplikate !== "" ? "Schon im Stamm, werden übersprungen:\n" + modell.vorschauDuplikate : "", farbe: "#FEF3C7" },
                        { text: modell.vorschauProbleme, farbe: "#FEE2E2" }
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        Layout.fillWidth: true
                        visible: modelData.text !== ""
                        implicitHeight: notiz.implicitHeight + 16
                        color: modelData.farbe
                        radius: 6
                        Label { textFormat: Text.PlainText; id: notiz; anchors.fill: parent; anchors.margins: 8; text: parent.modelData.text; wrapMode: Text.Wrap }
                    }
                }
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    wrapMode: Text.Wrap
                    color: Farben.textGrau
                    text: "Jeder Kunde bekommt eine eigene fortlaufende Nummer. Namen, die schon im Stamm stehen, werden übersprungen — ihre Nummer steht ja bereits auf ausgestellten Rechnungen."
                }
            }
        }
        footer: DialogButtonBox {
            Button { text: "Abbrechen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "uebernehmen"; text: "Übernehmen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }
}

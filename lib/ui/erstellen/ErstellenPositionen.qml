import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The line items, each with quantity, unit, price and rate, and the article picker.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    // The gaps of the rows, by "bezeichnung0", "menge0", "preis0" …
    readonly property var luecken: zs.luecken ?? ({})
    titel: "Positionen"
    Repeater {
        model: karte.modell.positionen
        delegate: ColumnLayout {
            id: zeile
            required property int index
            required property string bezeichnung
            required property string menge
            required property string preis
            required property string einheit
            required property int satzBp
            required property string langHinweis
            Layout.fillWidth: true
            spacing: 4
            Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Leistung / Artikel *"; font.pointSize: 9; color: Farben.textGrau }
            TextArea {
                objectName: "bezeichnung" + zeile.index
                Layout.fillWidth: true
                text: zeile.bezeichnung
                wrapMode: TextEdit.Wrap
                Layout.minimumHeight: 2 * font.pixelSize * 1.6
                Layout.maximumHeight: 5 * font.pixelSize * 1.6 + 16
                Accessible.name: "Leistung / Artikel *"
                Accessible.description: karte.luecken["bezeichnung" + zeile.index] ?? ""
                inputMethodHints: Qt.ImhNone
                ErstellenMarke { visible: parent.Accessible.description !== "" }
                onTextChanged: if (text !== zeile.bezeichnung) karte.modell.setzeZeile(zeile.index, "bezeichnung", text)
            }
            ErstellenHinweis {
                objectName: "fehler_bezeichnung" + zeile.index
                visible: text !== ""
                text: karte.luecken["bezeichnung" + zeile.index] ?? ""
                color: Farben.rot
            }
            ErstellenHinweis { visible: zeile.langHinweis !== ""; text: zeile.langHinweis; color: "#B45309" }
            RowLayout {
                Button {
                    text: "Aus Artikelstamm"
                    flat: true
                    enabled: !karte.modell.beschaeftigt
                    onClicked: artikelDialog.zeigeFuer(zeile.index)
                }
                Button {
                    visible: karte.modell.positionen.anzahl > 1
                    text: "Position entfernen"
                    flat: true
                    onClicked: karte.modell.zeileEntfernen(zeile.index)
                }
            }
            GridLayout {
                Layout.fillWidth: true
                columns: karte.width < 360 ? 2 : 4
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Menge"; font.pointSize: 9; color: Farben.textGrau }
                    TextField {
                        objectName: "menge" + zeile.index
                        Layout.fillWidth: true
                        text: zeile.menge
                        Accessible.name: "Menge"
                        Accessible.description: karte.luecken["menge" + zeile.index] ?? ""
                        onTextEdited: karte.modell.setzeZeile(zeile.index, "menge", text)
                        ErstellenMarke { visible: parent.Accessible.description !== "" }
                    }
                }
                ComboBox {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    model: karte.zs.einheiten
                    textRole: "label"
                    valueRole: "code"
                    currentIndex: Math.max(0, indexOfValue(zeile.einheit))
                    Accessible.name: "Einheit"
                    onActivated: karte.modell.setzeZeile(zeile.index, "einheit", currentValue)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Preis netto €"; font.pointSize: 9; color: Farben.textGrau }
                    TextField {
                        objectName: "preis" + zeile.index
                        Layout.fillWidth: true
                        text: zeile.preis
                        Accessible.name: "Preis netto €"
                        Accessible.description: karte.luecken["preis" + zeile.index] ?? ""
                        onTextEdited: karte.modell.setzeZeile(zeile.index, "preis", text)
                        ErstellenMarke { visible: parent.Accessible.description !== "" }
                    }
                }
                // The tax case fixes the rate of every line: shown, not offered.
                Label {
                    visible: karte.zs.festerSatz !== ""
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    bottomPadding: 12
                    text: karte.zs.festerSatz
                    wrapMode: Text.Wrap
                    Accessible.name: "USt-Satz " + text
                }
                ComboBox {
                    visible: karte.zs.festerSatz === ""
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    model: [{ wert: 1900, text: "19 %" }, { wert: 700, text: "7 %" }, { wert: 0, text: "0 %" }]
                    textRole: "text"
                    valueRole: "wert"
                    currentIndex: Math.max(0, indexOfValue(zeile.satzBp))
                    Accessible.name: "USt-Satz"
                    onActivated: karte.modell.setzeZeile(zeile.index, "satzBp", currentValue)
                }
            }
            // Quantity and price gaps under the row, so the drop-downs beside them stay aligned.
            ErstellenHinweis {
                objectName: "fehler_zeile" + zeile.index
                visible: text !== ""
                text: [karte.luecken["menge" + zeile.index], karte.luecken["preis" + zeile.index]]
                      .filter(t => t !== undefined).join(" ")
                color: Farben.rot
            }
            MenuSeparator { Layout.fillWidth: true; visible: zeile.index < karte.modell.positionen.anzahl - 1 }
        }
    }
    Button {
        text: "Position hinzufügen"
        flat: true
        onClicked: karte.modell.zeileHinzufuegen()
    }

    Dialog {
        id: artikelDialog
        objectName: "artikelDialog"
        property int zeile: 0
        function zeigeFuer(i) { zeile = i; karte.modell.artikelWaehlen(i); open() }
        title: "Artikel oder Leistung"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(480, (Overlay.overlay ? Overlay.overlay.width : 512) - 32)
        ColumnLayout {
            width: parent.width
            ErstellenHinweis {
                visible: karte.modell.artikel.anzahl === 0
                text: "Noch nichts gespeichert. Erfasse die Position und lege sie unten als Vorlage an."
            }
            Repeater {
                model: karte.modell.artikel
                delegate: ItemDelegate {
                    required property int index
                    required property string bezeichnung
                    required property string zeile
                    Layout.fillWidth: true
                    text: bezeichnung
                    Accessible.name: bezeichnung
                    contentItem: ColumnLayout {
                        Label { textFormat: Text.PlainText; text: bezeichnung; font.bold: true }
                        Label { textFormat: Text.PlainText; text: zeile; color: Farben.textGrau }
                    }
                    onClicked: { artikelDialog.close(); karte.modell.artikelUebernehmen(artikelDialog.zeile, index) }
                }
            }
            MenuSeparator { Layout.fillWidth: true }
            ItemDelegate {
                Layout.fillWidth: true
                text: "Diese Position als Vorlage speichern"
                icon.color: Farben.gruen
                contentItem: Label {
                    text: "<font color='" + Farben.gruen + "'>＋</font>  Diese Position als Vorlage speichern"
                    textFormat: Text.StyledText
                }
                onClicked: { artikelDialog.close(); karte.modell.alsVorlageSpeichern(artikelDialog.zeile) }
            }
        }
    }
}

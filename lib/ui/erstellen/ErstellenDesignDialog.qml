import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// "Aussehen der Rechnung": layout, colour, typeface and footer of the printed page, edited
// on a copy that "Übernehmen" stores.
Dialog {
    id: dialog
    objectName: "designDialog"
    required property var modell
    readonly property var d: modell.designDialog
    title: "Aussehen der Rechnung"
    Material.accent: Farben.gruen
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 32)
    height: Math.min(680, (parent ? parent.height : 680) - 32)
    onOpened: fusstext.text = d.fusstext ?? ""

    ScrollView {
        objectName: "designRollen"
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 10
            Label { text: "Layout"; font.bold: true }
            Repeater {
                model: [{ name: "Konservativ", text: "Nüchterner Geschäftsbrief, dünne Linien — wirkt gesetzt" },
                        { name: "Signal", text: "Farbige Kopfzone, kräftige Titelzeile — fällt auf" },
                        { name: "Technisch", text: "Schreibmaschinenschrift für Nummern und Beträge, Haarlinien" }]
                delegate: Rectangle {
                    id: box
                    required property var modelData
                    required property int index
                    readonly property bool gewaehlt: dialog.d.layout === index
                    objectName: "layout_" + modelData.name
                    Layout.fillWidth: true
                    implicitHeight: boxZeile.implicitHeight + 20
                    radius: 8
                    border.width: gewaehlt ? 2 : 1
                    border.color: gewaehlt ? Farben.gruen : "#D6D3D1"
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.name
                    RowLayout {
                        id: boxZeile
                        anchors.fill: parent
                        anchors.margins: 10
                        RadioButton { checked: box.gewaehlt; onClicked: dialog.modell.designSetze("layout", box.index); Accessible.name: box.modelData.name }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: box.modelData.name; font.bold: true }
                            Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: box.modelData.text; color: Farben.textGrau; wrapMode: Text.Wrap }
                        }
                    }
                    TapHandler { onTapped: dialog.modell.designSetze("layout", box.index) }
                }
            }
            Label { text: "Farbe"; font.bold: true }
            Row {
                spacing: 12
                Repeater {
                    model: dialog.d.farben ?? []
                    delegate: Rectangle {
                        id: swatch
                        required property var modelData
                        required property int index
                        objectName: "farbe_" + modelData.name
                        width: 40
                        height: 40
                        radius: 20
                        color: modelData.farbe
                        border.width: modelData.gewaehlt ? 3 : 0
                        border.color: "#111827"
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name
                        Label {
                            anchors.centerIn: parent
                            visible: swatch.modelData.gewaehlt
                            text: "✓"
                            color: "white"
                            font.bold: true
                        }
                        TapHandler { onTapped: dialog.modell.designSetze("farbe", swatch.index) }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { text: "Schrift" }
                ComboBox {
                    Layout.fillWidth: true
                    model: ["Serifenlos (Standard)", "Mit Serifen", "Schreibmaschine"]
                    currentIndex: dialog.d.schrift ?? 0
                    Accessible.name: "Schrift"
                    onActivated: dialog.modell.designSetze("schrift", currentIndex)
                }
            }
            Label { text: "Fußtext (bis 3 Zeilen)"; font.pointSize: 9; color: Farben.textGrau }
            TextArea {
                id: fusstext
                objectName: "fusstext"
                Layout.fillWidth: true
                Layout.preferredHeight: 3 * font.pixelSize * 1.6 + 16
                wrapMode: TextEdit.Wrap
                Accessible.name: "Fußtext (bis 3 Zeilen)"
            }
            Label { text: "z. B. Bankverbindung, Steuernummer, Gerichtsstand"; font.pointSize: 9; color: Farben.textGrau }
            Switch {
                objectName: "girocode"
                Layout.fillWidth: true
                text: "Zahlungs-QR-Code (GiroCode) aufdrucken"
                checked: dialog.d.girocode ?? false
                Accessible.name: text
                onToggled: dialog.modell.designSetze("girocode", checked)
            }
            Label {
                Layout.fillWidth: true
                text: "Neben der Zahlungszeile, wenn eine IBAN angegeben ist und ein Betrag in Euro offen ist."
                wrapMode: Text.Wrap
                font.pointSize: 9
                color: Farben.textGrau
            }
            Label {
                visible: dialog.d.girocode ?? false
                text: "BIC (nur für eine IBAN außerhalb des EWR nötig)"
                font.pointSize: 9
                color: Farben.textGrau
            }
            TextField {
                objectName: "bic"
                visible: dialog.d.girocode ?? false
                Layout.fillWidth: true
                text: dialog.d.bic ?? ""
                Accessible.name: "BIC (nur für eine IBAN außerhalb des EWR nötig)"
                onTextEdited: dialog.modell.designSetze("bic", text)
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            text: "Vorschau"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.modell.designVorschau(fusstext.text)
        }
        Button {
            text: "Abbrechen"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "designUebernehmen"
            text: "Übernehmen"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: modell.designUebernehmen(fusstext.text)
}

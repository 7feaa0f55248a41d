import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// "Rechnung ansehen": the received e-invoice in readable form with its payment code; the
// readable form can be saved as PDF.
Dialog {
    id: dialog
    objectName: "rechnungsAnsicht"
    required property var modell
    // Buttons above the invoice ({name, text, rot}) for the page that opened it; a click
    // raises aktion(name).
    property var aktionen: []
    signal aktion(string name)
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
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(820, (parent ? parent.width : 820) - 24)
    height: (parent ? parent.height : 760) - 24
    Material.accent: Farben.gruen
    padding: 0

    onAboutToShow: {
        liste.obenHalten = true
        liste.positionViewAtBeginning()
    }

    Speicherdialog {
        id: speichern
        onGewaehlt: pfad => dialog.modell.speichereAls(pfad)
    }

    // One list for the whole page: the head and the totals travel with it as header and
    // footer, and rows exist only for the lines in view, however many the invoice has.
    ListView {
        id: liste
        objectName: "ansichtListe"
        anchors.fill: parent
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        model: dialog.modell.positionenModell
        ScrollBar.vertical: ScrollBar {}
        // The head grows when the check of an own invoice comes back; the list keeps its lines
        // in place then, which would push the head's top out of sight. A reader still at the
        // top keeps seeing the head from its first line.
        property bool obenHalten: true
        onMovementEnded: obenHalten = atYBeginning

        header: Item {
            width: liste.width
            height: kopf.implicitHeight + 12
            onHeightChanged: if (liste.obenHalten) Qt.callLater(liste.positionViewAtBeginning)
            ColumnLayout {
                id: kopf
                x: 20
                width: parent.width - 40
                spacing: 12

                Item { Layout.preferredHeight: 4 }
                Rectangle {
                    objectName: "vermerk"
                    Layout.fillWidth: true
                    implicitHeight: vermerkText.implicitHeight + 16
                    radius: 6
                    color: "#FFFBEB"
                    border.color: "#D97706"
                    Label {
                        id: vermerkText
                        textFormat: Text.PlainText
                        anchors.fill: parent
                        anchors.margins: 8
                        text: dialog.modell.vermerk
                        color: "#92400E"
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                }
                Label {
                    objectName: "ansichtStatus"
                    visible: dialog.modell.status !== ""
                    text: dialog.modell.status
                    textFormat: Text.PlainText
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                // An own invoice: its filed XML checked as its issuer, in the colours of the
                // result view after issuing; grey while the check runs.
                Rectangle {
                    id: pruefBand
                    objectName: "pruefBand"
                    property bool aufgeklappt: false
                    readonly property string zustand: dialog.modell.pruefung
                    visible: zustand !== ""
                    onZustandChanged: aufgeklappt = false
                    Layout.fillWidth: true
                    implicitHeight: pruefInhalt.implicitHeight + 24
                    radius: 8
                    color: zustand === "gruen" ? Farben.gruen
                         : zustand === "amber" ? Farben.amber
                         : zustand === "rot" ? Farben.rot : "#E7E5E4"
                    readonly property color schrift: zustand === "laeuft" ? Farben.text : "white"
                    ColumnLayout {
                        id: pruefInhalt
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            BusyIndicator {
                                visible: pruefBand.zustand === "laeuft"
                                running: visible
                                Layout.preferredWidth: 24
                                Layout.preferredHeight: 24
                            }
                            Label {
                                objectName: "pruefText"
                                text: dialog.modell.pruefText
                                textFormat: Text.PlainText
                                color: pruefBand.schrift
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                        // Hints fold away behind their count; faults are always listed.
                        Button {
                            objectName: "pruefAufklappen"
                            visible: pruefBand.zustand === "amber" && dialog.modell.pruefBefunde.length > 0
                            text: (pruefBand.aufgeklappt ? "▾ " : "▸ ") + dialog.modell.pruefListeTitel
                            flat: true
                            Accessible.name: text
                            Material.foreground: "white"
                            leftPadding: 0
                            topInset: 0
                            bottomInset: 0
                            implicitHeight: 32
                            onClicked: pruefBand.aufgeklappt = !pruefBand.aufgeklappt
                        }
                        Repeater {
                            objectName: "pruefBefunde"
                            model: pruefBand.zustand === "rot" || pruefBand.aufgeklappt
                                   ? dialog.modell.pruefBefunde : []
                            delegate: ColumnLayout {
                                required property var modelData
                                objectName: "pruefBefund"
                                spacing: 0
                                Layout.fillWidth: true
                                Label {
                                    text: "• " + modelData.text
                                    textFormat: Text.PlainText
                                    color: "white"
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                Label {
                                    objectName: "pruefReferenz"
                                    visible: modelData.referenz !== ""
                                    text: modelData.referenz
                                    textFormat: Text.PlainText
                                    color: "white"
                                    opacity: 0.85
                                    font.pointSize: 9
                                    leftPadding: 12
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
                Flow {
                    visible: dialog.aktionen.length > 0
                    spacing: 4
                    Layout.fillWidth: true
                    Repeater {
                        model: dialog.aktionen
                        delegate: Button {
                            required property var modelData
                            objectName: "aktion_" + modelData.name
                            text: modelData.text
                            flat: true
                            Accessible.name: text
                            Material.foreground: modelData.rot ? Farben.rot : Farben.gruen
                            onClicked: dialog.aktion(modelData.name)
                        }
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    text: dialog.modell.quelle
                    color: Farben.textGrau
                    font.pointSize: 9
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }

                // Seller and buyer side by side, one below the other when narrow.
                GridLayout {
                    columns: dialog.width > 560 ? 2 : 1
                    columnSpacing: 24
                    rowSpacing: 12
                    Layout.fillWidth: true
                    Repeater {
                        model: dialog.modell.parteien
                        delegate: ColumnLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            spacing: 1
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.titel.toUpperCase()
                                color: Farben.textGrau
                                font.pointSize: 8
                                font.weight: Font.DemiBold
                            }
                            Repeater {
                                model: modelData.zeilen
                                delegate: Label {
                                    textFormat: Text.PlainText
                                    required property string modelData
                                    required property int index
                                    text: modelData
                                    font.weight: index === 0 ? Font.DemiBold : Font.Normal
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }

                GridLayout {
                    objectName: "angaben"
                    columns: 2
                    columnSpacing: 24
                    rowSpacing: 2
                    Layout.fillWidth: true
                    Repeater {
                        model: dialog.modell.angaben
                        delegate: Label {
                            textFormat: Text.PlainText
                            required property var modelData
                            required property int index
                            Layout.row: index
                            Layout.column: 0
                            text: modelData.label
                            color: Farben.textGrau
                        }
                    }
                    Repeater {
                        model: dialog.modell.angaben
                        delegate: Label {
                            textFormat: Text.PlainText
                            required property var modelData
                            required property int index
                            Layout.row: index
                            Layout.column: 1
                            Layout.fillWidth: true
                            text: modelData.wert
                            wrapMode: Text.Wrap
                        }
                    }
                }
                Label { text: "Positionen"; font.weight: Font.DemiBold; visible: liste.count > 0 }
            }
        }

        // The lines: description on the left, the figures right-aligned; a line's further
        // terms (identifiers, price details, allowances and charges) in grey below its text,
        // sub-lines indented below their line.
        delegate: Item {
            id: zeile
            required property int index
            required property string nummer
            required property string bezeichnung
            required property string menge
            required property string einzelpreis
            required property string satz
            required property string netto
            required property string details
            required property int ebene
            objectName: "position" + index
            width: liste.width
            height: rahmen.implicitHeight + 2
            Pane {
                id: rahmen
                objectName: "rahmen"
                x: 20 + Math.min(zeile.ebene, 4) * 20
                width: parent.width - 20 - x
                padding: 8
                background: Rectangle { color: zeile.index % 2 ? "transparent" : "#F5F5F4"; radius: 6 }
                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    Label {
                        textFormat: Text.PlainText
                        text: zeile.nummer
                        color: Farben.textGrau
                        Layout.preferredWidth: 28
                        Layout.alignment: Qt.AlignTop
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        Label {
                            textFormat: Text.PlainText
                            objectName: "bezeichnung"
                            text: zeile.bezeichnung
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "details"
                            visible: zeile.details !== ""
                            text: zeile.details
                            color: Farben.textGrau
                            font.pointSize: 9
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.alignment: Qt.AlignTop
                        Label {
                            textFormat: Text.PlainText
                            Layout.alignment: Qt.AlignRight
                            text: zeile.menge + " × " + zeile.einzelpreis
                            color: Farben.textGrau
                        }
                        Label {
                            textFormat: Text.PlainText
                            Layout.alignment: Qt.AlignRight
                            text: "USt " + zeile.satz
                            color: Farben.textGrau
                            font.pointSize: 9
                        }
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "netto"
                        text: zeile.netto
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignRight
                        Layout.preferredWidth: 96
                        Layout.alignment: Qt.AlignTop
                    }
                }
            }
        }

        footer: Item {
            width: liste.width
            height: fuss.implicitHeight + 20
            ColumnLayout {
                id: fuss
                x: 20
                y: 12
                width: parent.width - 40
                spacing: 12

                GridLayout {
                    objectName: "summen"
                    columns: 2
                    columnSpacing: 24
                    rowSpacing: 2
                    Layout.alignment: Qt.AlignRight
                    Repeater {
                        model: dialog.modell.summen
                        delegate: Label {
                            textFormat: Text.PlainText
                            required property var modelData
                            required property int index
                            Layout.row: index
                            Layout.column: 0
                            text: modelData.label
                            font.weight: modelData.fett ? Font.DemiBold : Font.Normal
                            color: modelData.fett ? Farben.text : Farben.textGrau
                        }
                    }
                    Repeater {
                        model: dialog.modell.summen
                        delegate: Label {
                            textFormat: Text.PlainText
                            required property var modelData
                            required property int index
                            Layout.row: index
                            Layout.column: 1
                            Layout.alignment: Qt.AlignRight
                            text: modelData.wert
                            font.weight: modelData.fett ? Font.DemiBold : Font.Normal
                            font.pointSize: modelData.fett ? 13 : 10
                        }
                    }
                }

                Repeater {
                    model: dialog.modell.texte
                    delegate: ColumnLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 2
                        Label { textFormat: Text.PlainText; text: modelData.titel; font.weight: Font.DemiBold }
                        Repeater {
                            model: modelData.zeilen
                            delegate: Label {
                                textFormat: Text.PlainText
                                required property string modelData
                                text: modelData
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                // Payment: the account on the left, the code to scan on the right.
                Label { text: "Zahlung"; font.weight: Font.DemiBold; visible: dialog.modell.zahlung.length > 0 }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 24
                    visible: dialog.modell.zahlung.length > 0
                    GridLayout {
                        objectName: "zahlung"
                        columns: 2
                        columnSpacing: 16
                        rowSpacing: 2
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        Repeater {
                            model: dialog.modell.zahlung
                            delegate: Label {
                                textFormat: Text.PlainText
                                required property var modelData
                                required property int index
                                Layout.row: index
                                Layout.column: 0
                                text: modelData.label
                                color: Farben.textGrau
                            }
                        }
                        Repeater {
                            model: dialog.modell.zahlung
                            delegate: Label {
                                textFormat: Text.PlainText
                                required property var modelData
                                required property int index
                                Layout.row: index
                                Layout.column: 1
                                Layout.fillWidth: true
                                text: modelData.wert
                                font.weight: modelData.fett ? Font.DemiBold : Font.Normal
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    ColumnLayout {
                        visible: dialog.modell.girocode !== ""
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        QrBild {
                            objectName: "girocode"
                            nutzlast: dialog.modell.girocode
                            Layout.preferredWidth: 180
                            Layout.preferredHeight: 180
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "Zahlungs-QR-Code (GiroCode)"
                        }
                        Label {
                            text: "Mit der Banking-App scannen"
                            color: Farben.textGrau
                            Layout.alignment: Qt.AlignHCenter
                        }
                    }
                }

                Label {
                    textFormat: Text.PlainText
                    objectName: "ansichtMeldung"
                    visible: dialog.modell.meldung !== ""
                    text: dialog.modell.meldung
                    color: Farben.textGrau
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "alsPdfSichern"
            text: "Als PDF sichern"
            flat: true
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: speichern.oeffnen("Lesefassung sichern", dialog.modell.pdfName)
        }
        Button {
            objectName: "ansichtSchliessen"
            text: "Schließen"
            flat: true
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}

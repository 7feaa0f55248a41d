import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Kontorello.Ui

// The "Kunden" tab: the customer master with its search, the edit dialog of a customer and
// the import of CSV and vCard lists through a preview.
Page {
    id: dieseSeite
    property var melder
    property int auffrischungen: 0
    readonly property alias modell: modell
    readonly property alias vorschau: vorschau
    readonly property alias bearbeiten: kundeDialog
    function auffrischen() {
        auffrischungen++
        modell.auffrischen()
    }
    Reiterauffrischung { target: dieseSeite.melder; seite: dieseSeite }

    // The edit dialog for the customer shown in row i under number `nummer`.
    function kundeBearbeiten(i, nummer) {
        const k = modell.kundeLaden(i, nummer)
        if (!k.kundennummer)
            return
        kundeDialog.nummer = k.kundennummer
        kundeDialog.title = k.titel
        kundeDialog.fehler = ""
        for (const feld of kundeDialog.felder)
            feld.text = k[feld.schluessel]
        kundeDialog.open()
    }

    // A field of the edit dialog, named by its label for screen readers.
    component Feld: TextField {
        required property string schluessel
        required property string beschriftung
        objectName: schluessel
        Layout.fillWidth: true
        Accessible.name: beschriftung
        selectByMouse: true
    }

    KundenModell {
        id: modell
        dienste: App
        onHinweis: (text, sekunden) => Hinweise.zeige(text, sekunden)
        onVorschauBereit: vorschau.open()
    }

    background: Rectangle { color: Farben.hintergrund }
    header: Seitenkopf {
        titel: "Kunden"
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
        visible: modell.geladen && modell.anzahl === 0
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

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        width: Math.min(parent.width - 24, Farben.seitenBreite)
        visible: modell.anzahl > 0
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            TextField {
                objectName: "kundenSuche"
                Layout.fillWidth: true
                placeholderText: "Suchen: Name, Nummer, Ort, E-Mail oder Kürzel"
                Accessible.name: "Kunden suchen"
                onTextChanged: modell.suche = text
            }
            Button {
                text: "Kundenliste übernehmen"
                flat: true
                Accessible.name: text
                onClicked: dateiWahl.open()
            }
        }
        Label {
            visible: liste.count === 0
            text: "Kein Kunde passt zur Suche."
            color: Farben.textGrau
        }
        ListView {
            id: liste
            objectName: "kundenListe"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 6
            model: modell.kunden
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: karte
                required property int index
                required property string nummer
                required property string name
                required property string detail
                required property string kuerzel
                width: liste.width
                objectName: "kunde_" + nummer
                Accessible.name: karte.name + " bearbeiten"
                background: Rectangle { color: "white"; radius: 8; border.color: "#E7E5E4" }
                onClicked: dieseSeite.kundeBearbeiten(karte.index, karte.nummer)
                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        implicitWidth: chip.implicitWidth + 16
                        implicitHeight: chip.implicitHeight + 8
                        radius: height / 2
                        color: Farben.gruenHell
                        Label { id: chip; anchors.centerIn: parent; text: karte.nummer; font.pixelSize: 12 }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: karte.name; textFormat: Text.PlainText; font.weight: Font.Bold; elide: Text.ElideRight; Layout.fillWidth: true }
                        Label { visible: text !== ""; text: karte.detail; textFormat: Text.PlainText; color: Farben.textGrau; elide: Text.ElideRight; Layout.fillWidth: true }
                    }
                    Label {
                        objectName: "kuerzel"
                        text: karte.kuerzel !== "" ? karte.kuerzel : "ohne Kürzel"
                        textFormat: Text.PlainText
                        color: karte.kuerzel !== "" ? Farben.text : Farben.textGrau
                        font.weight: karte.kuerzel !== "" ? Font.Medium : Font.Normal
                        font.pixelSize: karte.kuerzel !== "" ? 14 : 12
                        Accessible.name: karte.kuerzel !== "" ? "Kürzel " + karte.kuerzel : "ohne Kürzel"
                    }
                    ToolButton {
                        objectName: "bearbeiten"
                        text: "✎"
                        font.pixelSize: 18
                        ToolTip.visible: hovered
                        ToolTip.text: "Kunde bearbeiten"
                        Accessible.name: ToolTip.text
                        onClicked: dieseSeite.kundeBearbeiten(karte.index, karte.nummer)
                    }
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

    // Every field of a customer; the number stays. A refusal keeps the dialog open with the
    // reason below the fields.
    Dialog {
        id: kundeDialog
        objectName: "kundeDialog"
        property string nummer
        property string fehler
        readonly property var felder: [feldName, feldStrasse, feldPlz, feldOrt, feldLand, feldUstId, feldEmail, feldKuerzel]
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(520, dieseSeite.width - 32)
        height: Math.min(implicitHeight, dieseSeite.height - 32)
        onOpened: feldName.forceActiveFocus()
        function speichern() {
            const werte = {}
            for (const feld of felder)
                werte[feld.schluessel] = feld.text
            fehler = modell.kundeSpeichern(nummer, werte)
            if (fehler === "")
                close()
        }
        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth
            GridLayout {
                width: parent.width
                columns: 2
                columnSpacing: 12
                rowSpacing: 4
                Label { text: "Name *" }
                Feld { id: feldName; schluessel: "name"; beschriftung: "Name *" }
                Label { text: "Straße" }
                Feld { id: feldStrasse; schluessel: "strasse"; beschriftung: "Straße" }
                Label { text: "PLZ" }
                Feld { id: feldPlz; schluessel: "plz"; beschriftung: "PLZ" }
                Label { text: "Ort" }
                Feld { id: feldOrt; schluessel: "ort"; beschriftung: "Ort" }
                Label { text: "Land" }
                Feld { id: feldLand; schluessel: "land"; beschriftung: "Land"; maximumLength: 2; placeholderText: "DE" }
                Label { text: "USt-IdNr." }
                Feld { id: feldUstId; schluessel: "ustId"; beschriftung: "USt-IdNr." }
                Label { text: "E-Mail" }
                Feld { id: feldEmail; schluessel: "email"; beschriftung: "E-Mail"; inputMethodHints: Qt.ImhEmailCharactersOnly }
                Label { text: "Kürzel" }
                Feld {
                    id: feldKuerzel
                    schluessel: "kuerzel"
                    beschriftung: "Kürzel"
                    inputMethodHints: Qt.ImhUppercaseOnly
                    font.capitalization: Font.AllUppercase
                    maximumLength: 12
                }
                Label {
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    color: Farben.textGrau
                    font.pixelSize: 12
                    text: "Das Kürzel steht in der Rechnungsnummer, wenn dein Nummernkreis %kunde% enthält — etwa TR für 2026-TR-002. Bis zu sechs Buchstaben oder Ziffern, leer lassen ist erlaubt. Schon ausgestellte Rechnungen bleiben, wie sie sind."
                }
                Label {
                    objectName: "kundeFehler"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    visible: kundeDialog.fehler !== ""
                    text: kundeDialog.fehler
                    textFormat: Text.PlainText
                    color: Farben.rot
                    wrapMode: Text.Wrap
                }
            }
        }
        footer: DialogButtonBox {
            Button { text: "Abbrechen"; flat: true; Accessible.name: text; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button {
                objectName: "kundeSpeichern"
                text: "Speichern"
                flat: true
                Accessible.name: text
                onClicked: kundeDialog.speichern()
            }
        }
    }

    Dialog {
        id: vorschau
        objectName: "importVorschau"
        title: modell.vorschauTitel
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
                    delegate: Label { required property string modelData; text: modelData }
                }
                Label { text: "Die ersten Zeilen:"; font.weight: Font.Bold; Layout.topMargin: 8 }
                Repeater {
                    model: modell.vorschauZeilen
                    delegate: Label { required property string modelData; text: modelData; Layout.fillWidth: true; elide: Text.ElideRight }
                }
                Label { visible: text !== ""; text: modell.vorschauWeitere; color: Farben.textGrau }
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
                        Label { id: notiz; anchors.fill: parent; anchors.margins: 8; text: parent.modelData.text; wrapMode: Text.Wrap }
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

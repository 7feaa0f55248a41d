import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Kontorello.Ui

// "Prüfen": pick received e-invoices (or a sample, or a mailbox find), see the verdict and
// every finding in plain words, file the document and hand it on.
Page {
    id: seite
    objectName: "pruefSeite"
    property alias modell: modell
    // The hand-over sheet and the readable view, built on first use; null before.
    readonly property var uebergabeEinstellungen: einstellungenLader.item
    readonly property var ansicht: ansichtLader.item
    property var melder: null
    background: Rectangle { color: Farben.hintergrund }

    PruefModell {
        id: modell
        // A verdict that just arrived is scrolled into view, its band at the top.
        onErgebnisDa: Qt.callLater(seite.zeigeErgebnis)
    }
    function zeigeErgebnis() {
        const ziel = modell.hatAktuell ? ergebnisKarte : stapelKarte
        if (!ziel.visible)
            return
        const flaeche = rollen.contentItem
        const y = ziel.mapToItem(flaeche.contentItem, 0, 0).y - 8
        flaeche.contentY = Math.max(0, Math.min(y, flaeche.contentHeight - flaeche.height))
    }

    // The file picker answered (tests call this in place of the picker).
    function dateienGewaehlt(urls) {
        modell.dateienGewaehlt(urls)
    }
    function waehleDateien() {
        modell.auswahlBeginnt()
        picker.open()
    }

    Component.onCompleted: {
        if (App.startDatei !== "")
            modell.ladePfad(App.startDatei)
    }

    FileDialog {
        id: picker
        title: "Rechnung auswählen"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Rechnungen (*.xml *.pdf *.XML *.PDF)"]
        currentFolder: modell.startordner !== "" ? "file://" + modell.startordner : ""
        onAccepted: seite.dateienGewaehlt(selectedFiles)
        onRejected: modell.auswahlAbgebrochen()
    }

    // The sheet, the readable view and the red-filing question are loaded from their files
    // when first wanted, so the start page's first frame carries none of them.
    Loader {
        id: einstellungenLader
    }
    function uebergabeEinstellungenOeffnen() {
        if (!einstellungenLader.item)
            einstellungenLader.setSource(Qt.resolvedUrl("../uebergabe/UebergabeEinstellungen.qml"),
                                         { parent: Overlay.overlay })
        einstellungenLader.item.oeffnen()
    }

    Loader {
        id: rotLader
        function bauen() {
            if (!item && modell.rotFrageOffen)
                setSource(Qt.resolvedUrl("RotAblage.qml"), { modell: seite.modell })
        }
        Connections {
            target: modell
            function onGeaendert() { rotLader.bauen() }
        }
    }

    Loader {
        id: ansichtLader
    }
    function rechnungAnsehen() {
        if (!modell.ansehen())
            return
        if (!ansichtLader.item)
            ansichtLader.setSource(Qt.resolvedUrl("RechnungsAnsicht.qml"),
                                   { parent: Overlay.overlay, modell: seite.modell.ansicht })
        ansichtLader.item.open()
    }

    // The hand-over settings open from the frame's settings sheet.
    header: Seitenkopf {
        titel: "Kontorello"
    }

    ScrollView {
        id: rollen
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(rollen.availableWidth - 24, Farben.seitenBreite)
            x: (rollen.availableWidth - width) / 2
            spacing: 12

            Item { Layout.preferredHeight: 4 }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: Farben.textGrau
                text: "Wähle eine Rechnung – XML (XRechnung) oder PDF (ZUGFeRD). Du bekommst sofort die Ampel und jeden Befund in Klartext."
            }
            Button {
                id: hauptknopf
                objectName: "rechnungAuswaehlen"
                Layout.fillWidth: true
                Layout.preferredHeight: 72
                text: "Rechnung auswählen"
                Accessible.name: "Rechnung auswählen"
                enabled: !modell.beschaeftigt
                highlighted: true
                Material.accent: Farben.gruen
                onClicked: seite.waehleDateien()
                contentItem: Column {
                    spacing: 2
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Rechnung auswählen"
                        color: "white"
                        font.pointSize: 14
                        font.weight: Font.DemiBold
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "XML oder PDF · vom Gerät oder aus der Cloud"
                        color: "white"
                        opacity: 0.9
                    }
                }
            }
            Label {
                text: "Die Datei bleibt auf deinem Gerät."
                color: Farben.textGrau
                Layout.alignment: Qt.AlignHCenter
            }

            PostfachKarte {
                id: postfach
                Layout.fillWidth: true
                onGeoeffnet: (ergebnis) => modell.zeigeFund(ergebnis)
            }

            Label {
                text: "Noch keine E-Rechnung zur Hand? Drei Beispiele:"
                color: Farben.textGrau
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: ["ZUGFeRD-PDF", "XRechnung", "Mit Fehlern"]
                    delegate: Button {
                        required property string modelData
                        objectName: "beispiel_" + modelData
                        text: modelData
                        flat: false
                        enabled: !modell.beschaeftigt
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        onClicked: modell.beispiel(modelData)
                    }
                }
            }

            BusyIndicator {
                objectName: "beschaeftigt"
                visible: modell.beschaeftigt
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                textFormat: Text.PlainText
                objectName: "fehler"
                visible: modell.fehler !== ""
                text: modell.fehler
                color: Farben.rot
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }

            // The batch list.
            Pane {
                id: stapelKarte
                objectName: "stapel"
                visible: modell.hatStapel && !modell.hatAktuell
                Layout.fillWidth: true
                padding: 12
                background: Rectangle { color: "white"; radius: 12; border.color: "#E7E5E4" }
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            textFormat: Text.PlainText
                            objectName: "stapelKopf"
                            text: modell.stapelKopf
                            font.weight: Font.DemiBold
                            Layout.fillWidth: true
                        }
                        Repeater {
                            model: modell.zaehler
                            delegate: Rectangle {
                                required property var modelData
                                implicitWidth: zahl.implicitWidth + 18
                                implicitHeight: 24
                                radius: 12
                                color: "transparent"
                                border.color: modelData.farbe
                                Label {
                                    id: zahl
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: modelData.anzahl
                                    color: modelData.farbe
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                    Repeater {
                        model: modell.stapel
                        delegate: ItemDelegate {
                            required property int index
                            required property string dateiname
                            required property string klartext
                            required property color farbe
                            required property string titel
                            objectName: "stapelZeile" + index
                            Layout.fillWidth: true
                            text: dateiname
                            onClicked: modell.zeigeStapelEintrag(index)
                            contentItem: RowLayout {
                                spacing: 10
                                Rectangle { width: 10; height: 10; radius: 5; color: farbe }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Label { textFormat: Text.PlainText; text: dateiname; elide: Text.ElideRight; Layout.fillWidth: true }
                                    Label { textFormat: Text.PlainText; text: klartext; color: Farben.textGrau; elide: Text.ElideRight; Layout.fillWidth: true }
                                }
                                Label { textFormat: Text.PlainText; text: titel; color: farbe; font.weight: Font.DemiBold }
                                Label { text: "›"; font.pointSize: 16; color: Farben.textGrau }
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "zurueckZurListe"
                visible: modell.hatAktuell && modell.hatStapel
                text: "Zurück zur Liste"
                flat: true
                onClicked: modell.zurueckZurListe()
            }

            // The result card.
            Pane {
                id: ergebnisKarte
                objectName: "ergebnisKarte"
                visible: modell.hatAktuell
                Layout.fillWidth: true
                padding: 0
                background: Rectangle { color: "white"; radius: 12; border.color: "#E7E5E4" }
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: band.implicitHeight + 28
                        color: modell.bandFarbe
                        radius: 12
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 12
                            color: parent.color
                        }
                        RowLayout {
                            id: band
                            anchors.fill: parent
                            anchors.margins: 14
                            spacing: 12
                            Rectangle { width: 14; height: 14; radius: 7; color: "white" }
                            ColumnLayout {
                                spacing: 2
                                Label {
                                    textFormat: Text.PlainText
                                    objectName: "bandTitel"
                                    text: modell.bandTitel
                                    color: "white"
                                    font.pointSize: 15
                                    font.weight: Font.DemiBold
                                }
                                Label { textFormat: Text.PlainText; text: modell.bandUntertitel; color: "white" }
                            }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        spacing: 8
                        Label {
                            textFormat: Text.PlainText
                            objectName: "quelle"
                            text: modell.quelleZeile
                            color: Farben.textGrau
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                        }
                        GridLayout {
                            columns: 2
                            columnSpacing: 24
                            rowSpacing: 4
                            visible: modell.zeilen.length > 0
                            Layout.fillWidth: true
                            Repeater {
                                model: modell.zeilen
                                delegate: Label {
                                    textFormat: Text.PlainText
                                    required property var modelData
                                    text: modelData.label
                                    color: Farben.textGrau
                                    Layout.row: index
                                    Layout.column: 0
                                    required property int index
                                }
                            }
                            Repeater {
                                model: modell.zeilen
                                delegate: Label {
                                    textFormat: Text.PlainText
                                    required property var modelData
                                    required property int index
                                    text: modelData.wert
                                    font.bold: modelData.fett
                                    Layout.row: index
                                    Layout.column: 1
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                }
                            }
                        }
                        Button {
                            objectName: "rechnungAnsehen"
                            visible: modell.kannAnsehen
                            text: "Rechnung ansehen"
                            Accessible.name: text
                            highlighted: true
                            Material.accent: Farben.gruen
                            onClicked: seite.rechnungAnsehen()
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#E7E5E4" }
                        Label {
                            objectName: "normSatz"
                            visible: modell.normSatz !== ""
                            text: modell.normSatz
                            color: Farben.rot
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        // The filter stands above the findings it filters.
                        RowLayout {
                            spacing: 8
                            ButtonGroup { id: filter }
                            Button {
                                objectName: "auffaelliges"
                                text: modell.auffaelligText
                                checkable: true
                                flat: true
                                checked: modell.nurAuffaellige
                                ButtonGroup.group: filter
                                onClicked: modell.nurAuffaellige = true
                                background: Rectangle {
                                    radius: 16
                                    color: parent.checked ? Farben.gewaehlt : "transparent"
                                    border.width: 1
                                    border.color: parent.checked ? Farben.gewaehlt : "#D6D3D1"
                                }
                            }
                            Button {
                                objectName: "alle"
                                text: modell.alleText
                                checkable: true
                                flat: true
                                checked: !modell.nurAuffaellige
                                ButtonGroup.group: filter
                                onClicked: modell.nurAuffaellige = false
                                background: Rectangle {
                                    radius: 16
                                    color: parent.checked ? Farben.gewaehlt : "transparent"
                                    border.width: 1
                                    border.color: parent.checked ? Farben.gewaehlt : "#D6D3D1"
                                }
                            }
                        }
                        Repeater {
                            model: modell.befunde
                            // A finding, a group heading or the toggle of the technical hints.
                            delegate: ColumnLayout {
                                id: befundZeile
                                objectName: art === "befund" ? "befundZeile" : ""
                                required property string text
                                required property color farbe
                                required property string referenz
                                required property string art
                                required property string kopf
                                Layout.fillWidth: true
                                spacing: 0
                                Label {
                                    visible: befundZeile.art === "gruppe"
                                    text: befundZeile.kopf
                                    textFormat: Text.PlainText
                                    font.weight: Font.DemiBold
                                    Layout.topMargin: 8
                                }
                                Label {
                                    objectName: "gruppenSatz"
                                    visible: befundZeile.art === "gruppe" && befundZeile.text !== ""
                                    text: befundZeile.text
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                Button {
                                    objectName: "technischeHinweise"
                                    visible: befundZeile.art === "technisch"
                                    text: (modell.technischOffen ? "▾ " : "▸ ") + befundZeile.kopf
                                    Accessible.name: befundZeile.kopf
                                    flat: true
                                    Material.foreground: Farben.textGrau
                                    onClicked: modell.technischOffen = !modell.technischOffen
                                }
                                RowLayout {
                                    visible: befundZeile.art === "befund"
                                    Layout.fillWidth: true
                                    spacing: 10
                                    Rectangle {
                                        width: 10; height: 10; radius: 5; color: farbe
                                        Layout.alignment: Qt.AlignTop
                                        Layout.topMargin: 5
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 0
                                        Label { textFormat: Text.PlainText; text: befundZeile.text; wrapMode: Text.Wrap; Layout.fillWidth: true }
                                        Label {
                                            textFormat: Text.PlainText
                                            visible: referenz !== ""
                                            text: referenz
                                            color: Farben.textGrau
                                            font.pointSize: 9
                                        }
                                    }
                                }
                            }
                        }
                        Button {
                            objectName: "aufbewahren"
                            text: "Aufbewahren"
                            enabled: !modell.beschaeftigt
                            Layout.fillWidth: true
                            onClicked: modell.aufbewahren()
                        }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "ablageText"
                            text: modell.ablageText
                            color: Farben.textGrau
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        // Built with the first verdict that can be handed on.
                        Loader {
                            id: uebergabeLader
                            // Once built it stays, so a running upload keeps its bar.
                            property bool gebraucht: false
                            readonly property bool gezeigt: modell.zeigeUebergabe
                            onGezeigtChanged: gebraucht = gebraucht || gezeigt
                            Component.onCompleted: gebraucht = gezeigt
                            active: gebraucht
                            visible: gezeigt
                            source: Qt.resolvedUrl("../uebergabe/UebergabeLeiste.qml")
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            onLoaded: item.ergebnis = Qt.binding(() => modell.aktuellesErgebnis)
                        }
                    }
                }
            }
            Item { Layout.preferredHeight: 24 }
        }
    }
}

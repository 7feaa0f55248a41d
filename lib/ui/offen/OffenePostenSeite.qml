import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The "Offen" tab: unpaid invoices with their age, marking them paid, and reminder or
// dunning letters handed to the share layer.
Page {
    id: dieseSeite
    property var melder
    property int auffrischungen: 0
    readonly property alias modell: modell
    function auffrischen() {
        auffrischungen++
        modell.auffrischen()
    }
    Reiterauffrischung { target: dieseSeite.melder; seite: dieseSeite }

    OffenModell {
        id: modell
        dienste: App
        onHinweis: (text, sekunden) => Hinweise.zeige(text, sekunden)
    }

    background: Rectangle { color: Farben.hintergrund }
    header: Seitenkopf {
        titel: "Offene Posten"
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !modell.geladen && modell.ladefehler === ""
        running: visible
    }
    Label {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: modell.ladefehler !== ""
        text: modell.ladefehler
        color: Farben.rot
    }
    Label {
        objectName: "nichtsOffen"
        anchors.centerIn: parent
        visible: modell.geladen && liste.count === 0
        text: "Nichts offen — alles bezahlt."
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 12
        width: Math.min(parent.width - 24, Farben.seitenBreite)
        visible: liste.count > 0
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: kopf.implicitHeight + 24
            radius: 8
            color: "#FEF3C7"
            Label {
                id: kopf
                textFormat: Text.PlainText
                objectName: "kopf"
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                text: modell.kopf
                font.weight: Font.Bold
                color: "#D97706"
            }
        }
        ListView {
            id: liste
            objectName: "postenListe"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: modell.posten
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: reihe
                // QML's own row index; no role of the model is called "index".
                required property int index
                required property string nummer
                required property string kopf
                required property string zeile
                required property string stufe
                required property string stufenFarbe
                required property bool mahnbar
                width: liste.width
                hoverEnabled: false
                down: false
                contentItem: ColumnLayout {
                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { text: reihe.kopf; textFormat: Text.PlainText; font.weight: Font.Bold; elide: Text.ElideRight; Layout.fillWidth: true }
                            Label { text: reihe.zeile; textFormat: Text.PlainText; color: Farben.textGrau }
                            Label {
                                textFormat: Text.PlainText
                                text: reihe.stufe
                                color: ({ grau: Farben.textGrau, gruen: Farben.gruen, amber: "#D97706", rot: Farben.rot })[reihe.stufenFarbe]
                            }
                        }
                        ToolButton {
                            objectName: "mahnung_" + reihe.index
                            visible: reihe.mahnbar
                            text: "✉"
                            font.pixelSize: 18
                            ToolTip.visible: hovered
                            ToolTip.text: "Mahnung vorbereiten"
                            Accessible.name: ToolTip.text
                            onClicked: {
                                if (modell.mahnungVorbereiten(reihe.index, reihe.nummer)) {
                                    mahnDialog.zeile = reihe.index
                                    mahnDialog.nummer = reihe.nummer
                                    mahnDialog.open()
                                }
                            }
                        }
                        ToolButton {
                            objectName: "bezahlt_" + reihe.index
                            text: "✓"
                            font.pixelSize: 20
                            Material.foreground: Farben.gruen
                            ToolTip.visible: hovered
                            ToolTip.text: "Zahlung erfassen"
                            Accessible.name: ToolTip.text
                            onClicked: {
                                if (modell.zahlungVorbereiten(reihe.index, reihe.nummer)) {
                                    zahlDialog.zeile = reihe.index
                                    zahlDialog.nummer = reihe.nummer
                                    zahlDialog.open()
                                }
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: "#E7E5E4" }
                }
            }
        }
    }

    // The notice after a payment or a letter, with its undo.
    Rectangle {
        id: rueckgabeLeiste
        objectName: "rueckgabeLeiste"
        property bool an: false
        visible: an && modell.rueckgaengigText !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(640, dieseSeite.width - 32)
        height: rueckgabeZeile.implicitHeight + 20
        radius: 6
        color: "#323232"
        Connections {
            target: modell
            function onRueckgaengigChanged() {
                rueckgabeLeiste.an = modell.rueckgaengigText !== ""
                if (rueckgabeLeiste.an)
                    rueckgabeZeit.restart()
            }
        }
        Timer { id: rueckgabeZeit; interval: 10000; onTriggered: rueckgabeLeiste.an = false }
        RowLayout {
            id: rueckgabeZeile
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 6
            Label {
                objectName: "rueckgabeText"
                text: modell.rueckgaengigText
                textFormat: Text.PlainText
                color: "white"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Button {
                objectName: "rueckgaengig"
                text: "Rückgängig"
                flat: true
                Material.foreground: "#FCD34D"
                Accessible.name: text
                onClicked: {
                    rueckgabeLeiste.an = false
                    modell.rueckgaengig()
                }
            }
        }
    }

    Dialog {
        id: zahlDialog
        objectName: "zahlDialog"
        property int zeile: -1
        property string nummer: ""
        title: modell.zahlTitel
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(460, dieseSeite.width - 32)
        onAboutToShow: {
            zahlDatum.text = modell.zahlDatum
            zahlBetrag.text = modell.zahlBetrag
            skonto.checked = false
        }
        ColumnLayout {
            anchors.fill: parent
            Label { text: modell.zahlOffen; textFormat: Text.PlainText; color: Farben.textGrau; wrapMode: Text.Wrap; Layout.fillWidth: true }
            Label { id: zahlDatumLabel; text: "Zahlungseingang am (TT.MM.JJJJ)" }
            TextField {
                id: zahlDatum
                objectName: "zahlDatum"
                Layout.fillWidth: true
                Accessible.name: zahlDatumLabel.text
            }
            Label { id: zahlBetragLabel; text: "Erhaltener Betrag" }
            TextField {
                id: zahlBetrag
                objectName: "zahlBetrag"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: zahlBetragLabel.text
            }
            CheckBox {
                id: skonto
                objectName: "restAlsSkonto"
                text: "Rest als Skonto ausbuchen (sonst bleibt er offen)"
            }
            Label {
                objectName: "zahlFehler"
                visible: modell.zahlFehler !== ""
                text: modell.zahlFehler
                color: Farben.rot
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        footer: DialogButtonBox {
            Button { text: "Abbrechen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button {
                objectName: "zahlungBuchen"
                text: "Verbuchen"
                flat: true
                onClicked: {
                    if (modell.zahlungBuchen(zahlDialog.zeile, zahlDialog.nummer, zahlDatum.text, zahlBetrag.text, skonto.checked))
                        zahlDialog.close()
                }
            }
        }
    }

    Dialog {
        id: mahnDialog
        objectName: "mahnDialog"
        property int zeile: -1
        property string nummer: ""
        property int stufe: 0
        title: modell.mahnTitel
        Component.onCompleted: header.textFormat = Text.PlainText
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(640, dieseSeite.width - 32)
        height: Math.min(implicitHeight, dieseSeite.height - 32)
        onAboutToShow: {
            stufe = modell.mahnVorschlag
            pauschale.checked = modell.pauschaleMoeglich
        }
        ColumnLayout {
            anchors.fill: parent
            Label { text: modell.mahnZeile; textFormat: Text.PlainText; color: Farben.textGrau; wrapMode: Text.Wrap; Layout.fillWidth: true }
            Flow {
                Layout.fillWidth: true
                Repeater {
                    model: ["Zahlungserinnerung", "1. Mahnung", "2. Mahnung"]
                    delegate: RadioButton {
                        required property string modelData
                        required property int index
                        objectName: "stufe" + index
                        text: modelData
                        checked: mahnDialog.stufe === index
                        Material.accent: Farben.gruen
                        onClicked: {
                            mahnDialog.stufe = index
                            modell.textErzeugen(mahnDialog.zeile, mahnDialog.nummer, mahnDialog.stufe, pauschale.checked)
                        }
                    }
                }
            }
            CheckBox {
                id: pauschale
                objectName: "pauschale"
                enabled: modell.pauschaleMoeglich
                text: modell.pauschaleMoeglich ? "40-€-Pauschale ansetzen (§ 288 Abs. 5 BGB)"
                                               : "40-€-Pauschale nur gegenüber Firmen"
                onToggled: modell.textErzeugen(mahnDialog.zeile, mahnDialog.nummer, mahnDialog.stufe, checked)
            }
            Label { id: betreffLabel; text: "Betreff" }
            TextField {
                id: mahnBetreff
                objectName: "mahnBetreff"
                Layout.fillWidth: true
                Accessible.name: betreffLabel.text
            }
            Label { id: textLabel; text: "Text (vor dem Senden änderbar)" }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: 300
                TextArea {
                    id: mahnText
                    objectName: "mahnText"
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    Accessible.name: textLabel.text
                }
            }
        }
        footer: DialogButtonBox {
            Button { text: "Abbrechen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button {
                objectName: "mahnungKopieren"
                text: "Kopieren"
                flat: true
                onClicked: {
                    if (modell.mahnungKopieren(mahnDialog.zeile, mahnDialog.nummer, mahnDialog.stufe, mahnBetreff.text, mahnText.text))
                        mahnDialog.close()
                }
            }
            Button {
                objectName: "mahnungSenden"
                text: "Senden"
                flat: true
                onClicked: {
                    if (modell.mahnungSenden(mahnDialog.zeile, mahnDialog.nummer, mahnDialog.stufe, mahnBetreff.text, mahnText.text))
                        mahnDialog.close()
                }
            }
        }
        // A new letter replaces what stands in the fields; edits stay until then.
        Connections {
            target: modell
            function onMahnungChanged() {
                mahnBetreff.text = modell.mahnBetreff
                mahnText.text = modell.mahnText
            }
        }
        onOpened: modell.textErzeugen(zeile, nummer, stufe, pauschale.checked)
    }
}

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
    header: ToolBar {
        Material.background: Farben.leiste
        Material.foreground: Farben.text
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "Offene Posten"
            font.pixelSize: 20
            font.weight: Font.Medium
        }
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
        anchors.fill: parent
        visible: liste.count > 0
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: kopf.implicitHeight + 24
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
                required property int index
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
                            Label { textFormat: Text.PlainText; text: reihe.kopf; font.weight: Font.Bold; elide: Text.ElideRight; Layout.fillWidth: true }
                            Label { textFormat: Text.PlainText; text: reihe.zeile; color: Farben.textGrau }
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
                                modell.mahnungVorbereiten(reihe.index)
                                mahnDialog.zeile = reihe.index
                                mahnDialog.open()
                            }
                        }
                        ToolButton {
                            objectName: "bezahlt_" + reihe.index
                            text: "✓"
                            font.pixelSize: 20
                            Material.foreground: Farben.gruen
                            ToolTip.visible: hovered
                            ToolTip.text: "Als bezahlt markieren"
                            Accessible.name: ToolTip.text
                            onClicked: modell.bezahlt(reihe.index)
                        }
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: "#E7E5E4" }
                }
            }
        }
    }

    Dialog {
        id: mahnDialog
        objectName: "mahnDialog"
        property int zeile: -1
        property int stufe: 0
        title: modell.mahnTitel
        Component.onCompleted: header.textFormat = Text.PlainText
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(460, dieseSeite.width - 32)
        onAboutToShow: {
            stufe = modell.mahnVorschlag
            pauschale.checked = false
        }
        onAccepted: modell.textErzeugen(zeile, stufe, pauschale.checked)
        ColumnLayout {
            anchors.fill: parent
            Label { textFormat: Text.PlainText; text: modell.mahnZeile; color: Farben.textGrau; wrapMode: Text.Wrap; Layout.fillWidth: true }
            Repeater {
                model: ["Zahlungserinnerung", "1. Mahnung", "2. Mahnung"]
                delegate: RadioButton {
                    required property string modelData
                    required property int index
                    objectName: "stufe" + index
                    text: modelData
                    checked: mahnDialog.stufe === index
                    Material.accent: Farben.gruen
                    onClicked: mahnDialog.stufe = index
                }
            }
            CheckBox {
                id: pauschale
                objectName: "pauschale"
                text: "40-€-Pauschale ansetzen (nur gegenüber Firmen)"
            }
        }
        footer: DialogButtonBox {
            Button { text: "Abbrechen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "textErzeugen"; text: "Text erzeugen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }
}

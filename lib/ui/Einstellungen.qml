import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import QtCore
import Kontorello.Ui

// "Einstellungen" behind the gear: one list of everything set up once, each entry opening
// the dialog that already edits it. Profile, logo, design, number range and backup work on
// the creation page's model, so that page is built (not shown) before such a dialog opens.
Item {
    id: einstellungen
    required property var rahmen
    readonly property alias blatt: blatt
    // The creation page's model while one of its dialogs is open.
    property var erstellen: null
    property var designDialog: null
    readonly property alias logoDialog: logoDialog
    readonly property alias nummernkreisDialog: nummernkreisDialog
    readonly property alias sicherungDialog: sicherungDialog
    readonly property alias versandDialog: versandDialog
    readonly property alias postfachDialog: postfachDialog

    function oeffnen() { blatt.open() }

    function erstellenModell() {
        rahmen.modell.baue(1)
        const seite = rahmen.seite(1)
        return seite ? seite.modell : null
    }

    // Opens the dialog behind one entry of the list.
    function zeige(schluessel) {
        blatt.close()
        switch (schluessel) {
        case "firma":
            // The profile is the form's seller card: the creation page with that card open, in
            // view, and its first empty field focused.
            rahmen.modell.waehle(1)
            erstellenModell().firmendatenZeigen()
            return
        case "logo":
            erstellen = erstellenModell()
            logoDialog.open()
            return
        case "design":
            erstellen = erstellenModell()
            erstellen.designWaehlen()
            if (!designDialog)
                designDialog = designVorlage.createObject(einstellungen)
            designDialog.open()
            return
        case "nummernkreis":
            erstellen = erstellenModell()
            nummernkreisDialog.open()
            return
        case "sicherung":
            erstellen = erstellenModell()
            sicherungDialog.open()
            return
        case "versand":
            versandDialog.oeffnen()
            return
        case "postfach":
            postfachDialog.oeffnen()
            return
        case "uebergabe":
            rahmen.seite(0).uebergabeEinstellungenOeffnen()
            return
        }
    }

    Drawer {
        id: blatt
        objectName: "einstellungenBlatt"
        parent: Overlay.overlay
        edge: Qt.RightEdge
        width: Math.min(400, parent ? parent.width : 400)
        height: parent ? parent.height : 600
        modal: true
        padding: 0
        background: Rectangle { color: Farben.hintergrund }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 8
                Layout.topMargin: 8
                Label {
                    text: "Einstellungen"
                    font.pointSize: 18
                    font.weight: Font.DemiBold
                    color: Farben.text
                    Layout.fillWidth: true
                }
                ToolButton {
                    objectName: "einstellungenSchliessen"
                    text: "✕"
                    font.pixelSize: 18
                    ToolTip.visible: hovered
                    ToolTip.text: "Schließen"
                    Accessible.name: "Schließen"
                    onClicked: blatt.close()
                }
            }
            ListView {
                objectName: "einstellungenListe"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: einstellungen.rahmen.modell.einstellungen()
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "einstellung_" + modelData.schluessel
                    width: ListView.view.width
                    text: modelData.titel
                    Accessible.name: modelData.titel
                    leftPadding: 24
                    rightPadding: 24
                    contentItem: ColumnLayout {
                        spacing: 2
                        Label { text: modelData.titel; font.weight: Font.Medium; color: Farben.text }
                        Label {
                            text: modelData.text
                            color: Farben.textGrau
                            font.pointSize: 9
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    onClicked: einstellungen.zeige(modelData.schluessel)
                }
            }
        }
    }

    // A card of the creation page shown on its own, closed with "Schließen".
    component Kartendialog: Dialog {
        id: kd
        default property alias inhalt: spalte.data
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(560, parent ? parent.width - 32 : 560)
        height: Math.min(implicitHeight, parent ? parent.height - 32 : 600)
        standardButtons: Dialog.Close
        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth
            ColumnLayout {
                id: spalte
                width: parent.width
                spacing: 10
            }
        }
    }

    Kartendialog {
        id: logoDialog
        objectName: "logoDialog"
        title: "Logo"
        readonly property var zs: einstellungen.erstellen ? einstellungen.erstellen.z : ({})
        Label {
            textFormat: Text.PlainText
            text: logoDialog.zs.logoText ?? ""
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            Button {
                objectName: "logoWaehlen"
                text: logoDialog.zs.hatLogo ? "Anderes Logo wählen" : "Logo wählen"
                enabled: einstellungen.erstellen !== null && !einstellungen.erstellen.beschaeftigt
                onClicked: logoWahl.open()
            }
            Button {
                visible: logoDialog.zs.hatLogo === true
                text: "Entfernen"
                flat: true
                enabled: einstellungen.erstellen !== null && !einstellungen.erstellen.beschaeftigt
                onClicked: einstellungen.erstellen.logoEntfernen()
            }
        }
    }
    FileDialog {
        id: logoWahl
        title: "Logo wählen"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Bilder (*.png *.jpg *.jpeg)", "Alle Dateien (*)"]
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        onAccepted: einstellungen.erstellen.logoSetzen(selectedFile.toString())
    }

    Kartendialog {
        id: nummernkreisDialog
        objectName: "nummernkreisDialog"
        title: "Nummernkreis"
        Loader {
            Layout.fillWidth: true
            active: einstellungen.erstellen !== null
            sourceComponent: Component {
                ErstellenNummernkreis { modell: einstellungen.erstellen }
            }
        }
    }

    // "Sicherung einlesen" hands over to the invoices page; the dialog makes way for it.
    Connections {
        target: einstellungen.erstellen
        ignoreUnknownSignals: true
        function onRuecksicherungGewuenscht() { sicherungDialog.close() }
    }
    Kartendialog {
        id: sicherungDialog
        objectName: "sicherungDialog"
        title: "Sicherung"
        Loader {
            Layout.fillWidth: true
            active: einstellungen.erstellen !== null
            sourceComponent: Component {
                ErstellenSicherung { modell: einstellungen.erstellen }
            }
        }
    }

    // Built on first use: the dialog needs the creation page's model from its start.
    Component {
        id: designVorlage
        ErstellenDesignDialog {
            parent: Overlay.overlay
            modell: einstellungen.erstellen
        }
    }

    VersandEinrichtungDialog {
        id: versandDialog
        parent: Overlay.overlay
    }
    PostfachEinrichtungDialog {
        id: postfachDialog
    }
}

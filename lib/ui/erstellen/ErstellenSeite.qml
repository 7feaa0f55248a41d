import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The "Erstellen" tab: the creation form, or the result view after issuing. Everything it
// shows comes from ErstellenModell; this file only lays out, binds and calls.
Page {
    id: seite
    objectName: "erstellenSeite"
    property var melder
    property alias modell: modell
    // "Sicherung einlesen" on the backup card: the frame runs the restore flow.
    signal sicherungEinlesenGewuenscht()
    // The readable view of the invoice just issued, shown on the invoices page.
    signal rechnungAnsehenGewuenscht(string nummer)
    readonly property var f: modell.f
    readonly property var zs: modell.z
    readonly property bool schmal: width < 360 + 48

    background: Rectangle { color: Farben.hintergrund }
    Material.accent: Farben.gruen
    Material.primary: Farben.gruen

    ErstellenModell {
        id: modell
        dienste: App
        onMeldung: (text) => snack.zeige(text)
        onRuecksicherungGewuenscht: seite.sicherungEinlesenGewuenscht()
        // The program's own save dialog starts where the user saved last (or in Documents),
        // never inside the data folder.
        onSpeicherDialog: (titel, dateiname, ordner) => speichernDialog.oeffnen(titel, dateiname)
    }

    Connections {
        target: seite.melder
        ignoreUnknownSignals: true
        function onReiterMelderChanged() { modell.reiterGewechselt(seite.melder.index) }
    }

    header: ToolBar {
        Material.background: Farben.hintergrund
        Material.elevation: 0
        Label {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            text: seite.zs.titel
            font.pointSize: 18
            font.weight: Font.DemiBold
            color: Farben.text
        }
    }

    // ---- the form: one card per file, in the order the user fills them -------------------

    ScrollView {
        id: formular
        objectName: "formular"
        anchors.fill: parent
        visible: !seite.zs.ergebnisDa
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: karten
            objectName: "karten"
            width: Math.min(760, formular.availableWidth - 24)
            x: (formular.availableWidth - width) / 2
            spacing: 12

            Item { implicitHeight: 4 }
            ErstellenFaellige { modell: modell }
            ErstellenEntwuerfe { modell: modell }
            ErstellenArtKarte { modell: modell }
            ErstellenFirmaKarte { modell: modell }
            ErstellenSicherung { modell: modell }
            ErstellenNummernkreis { modell: modell }
            ErstellenKundeKarte { modell: modell }
            ErstellenAnzahlungen { modell: modell }
            ErstellenLeistung { modell: modell }
            ErstellenPositionen { modell: modell }
            ErstellenZahlung { modell: modell }
            ErstellenSumme { modell: modell }
            ErstellenAktionen { modell: modell; schmal: seite.schmal }
            Item { implicitHeight: 24 }
        }
    }

    ErstellenErgebnis {
        modell: modell
        onRechnungAnsehenGewuenscht: nummer => seite.rechnungAnsehenGewuenscht(nummer)
    }

    ErstellenFrageDialog { modell: modell }

    Speicherdialog {
        id: speichernDialog
        onGewaehlt: pfad => modell.sichereNach(pfad)
    }

    // ---- notices -------------------------------------------------------------------------

    Popup {
        id: snack
        objectName: "snack"
        property string text
        function zeige(t) { text = t; open(); snackZeit.restart() }
        x: (seite.width - width) / 2
        y: seite.height - height - 16
        width: Math.min(560, seite.width - 32)
        padding: 14
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: "#323232"; radius: 6 }
        contentItem: Label {
            textFormat: Text.PlainText
            text: snack.text
            color: "white"
            wrapMode: Text.Wrap
        }
        Timer { id: snackZeit; interval: 4000; onTriggered: snack.close() }
    }
}

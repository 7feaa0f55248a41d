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

    // Issuing found gaps: the first marked field comes into view with the focus in it, once the
    // cards (the seller card may just have opened) are laid out again.
    Connections {
        target: modell
        function onLueckeZeigen(feld) { lueckenZiel.feld = feld; lueckenZiel.restart() }
        function onNeuBegonnen() { neuerAnfang.restart() }
    }
    Timer {
        id: lueckenZiel
        property string feld
        interval: 30
        onTriggered: {
            const ziel = seite.finde(karten, "feld_" + feld) ?? seite.finde(karten, feld)
            if (!ziel)
                return
            seite.zeige(ziel.mapToItem(karten, 0, 0).y - 96)
            ziel.forceActiveFocus()
        }
    }
    // A new invoice starts at the top, with the customer card in view and its name focused.
    Timer {
        id: neuerAnfang
        interval: 30
        onTriggered: {
            const flaeche = formular.contentItem
            const unten = kundeKarte.y + Math.min(kundeKarte.height, 320)
            seite.zeige(unten <= flaeche.height ? 0 : kundeKarte.y - 12)
            const name = seite.finde(kundeKarte, "feld_kName")
            if (name && name.visible)
                name.forceActiveFocus()
        }
    }
    function finde(item, name) {
        if (item.objectName === name && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const treffer = finde(item.children[i], name)
            if (treffer)
                return treffer
        }
        return null
    }
    function zeige(y) {
        const flaeche = formular.contentItem
        flaeche.contentY = Math.max(0, Math.min(y, flaeche.contentHeight - flaeche.height))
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
            ErstellenKundeKarte { id: kundeKarte; modell: modell }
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
        // Declared in the page, the popup sits in the page's content area below the title bar:
        // measured from there, its bottom stays above the navigation bar.
        x: (parent.width - width) / 2
        y: parent.height - height - 16
        width: Math.min(560, parent.width - 32)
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

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// When the supply was made: on the invoice day, on one day or over a period.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    titel: "Leistung"
    ErstellenHinweis { text: "Wann wurde geleistet? Pflichtangabe, sobald es nicht der Rechnungstag ist (§ 14 Abs. 4 Nr. 6 UStG)." }
    ErstellenSegmente {
        Layout.fillWidth: true
        eintraege: [{ wert: "rechnungsdatum", text: "Am Rechnungstag" },
                    { wert: "tag", text: "An einem Tag" },
                    { wert: "zeitraum", text: "Über einen Zeitraum" }]
        wert: karte.f.leistungsart
        onGewaehlt: (w) => karte.modell.setze("leistungsart", w)
    }
    ErstellenDatumZeile { modell: karte.modell; onWaehlen: (name, iso) => datumDialog.waehle(name, iso); visible: karte.f.leistungsart === "tag"; label: "Leistungsdatum"; name: "leistungAm" }
    ErstellenDatumZeile { modell: karte.modell; onWaehlen: (name, iso) => datumDialog.waehle(name, iso); visible: karte.f.leistungsart === "zeitraum"; label: "Von"; name: "leistungVon" }
    ErstellenDatumZeile { modell: karte.modell; onWaehlen: (name, iso) => datumDialog.waehle(name, iso); visible: karte.f.leistungsart === "zeitraum"; label: "Bis"; name: "leistungBis" }
    Label {
        visible: karte.f.leistungsart === "zeitraum" && karte.zs.endeVorAnfang
        text: "Das Ende liegt vor dem Anfang."
        color: Farben.rot
    }
    ErstellenWarnung {
        visible: karte.zs.anzahlungLeistungHinweis
        text: "Bei einer Anzahlung ist die Leistung noch nicht erbracht — ein Leistungszeitpunkt gehört dort in der Regel nicht auf den Beleg."
    }

    Dialog {
        id: datumDialog
        property string feld
        property date anzeige: new Date()
        function waehle(name, iso) {
            feld = name
            anzeige = iso ? new Date(iso + "T12:00:00") : new Date(karte.zs.heute + "T12:00:00")
            open()
        }
        title: "Datum wählen"
        modal: true
        anchors.centerIn: Overlay.overlay
        standardButtons: Dialog.Cancel
        ColumnLayout {
            RowLayout {
                Layout.fillWidth: true
                ToolButton {
                    text: "‹"
                    Accessible.name: "Voriger Monat"
                    enabled: new Date(datumDialog.anzeige.getFullYear(), datumDialog.anzeige.getMonth(), 1) > new Date(karte.zs.datumMin + "T00:00:00")
                    onClicked: datumDialog.anzeige = new Date(datumDialog.anzeige.getFullYear(), datumDialog.anzeige.getMonth() - 1, 15)
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: datumDialog.anzeige.toLocaleDateString(Qt.locale("de_DE"), "MMMM yyyy")
                }
                ToolButton {
                    text: "›"
                    Accessible.name: "Nächster Monat"
                    enabled: new Date(datumDialog.anzeige.getFullYear(), datumDialog.anzeige.getMonth() + 1, 1) <= new Date(karte.zs.datumMax + "T00:00:00")
                    onClicked: datumDialog.anzeige = new Date(datumDialog.anzeige.getFullYear(), datumDialog.anzeige.getMonth() + 1, 15)
                }
            }
            DayOfWeekRow { locale: Qt.locale("de_DE"); Layout.fillWidth: true }
            MonthGrid {
                Layout.fillWidth: true
                locale: Qt.locale("de_DE")
                month: datumDialog.anzeige.getMonth()
                year: datumDialog.anzeige.getFullYear()
                onClicked: (tag) => {
                    const iso = tag.getFullYear() + "-" + String(tag.getMonth() + 1).padStart(2, "0")
                              + "-" + String(tag.getDate()).padStart(2, "0")
                    karte.modell.setze(datumDialog.feld, iso)
                    datumDialog.close()
                }
            }
        }
    }
}

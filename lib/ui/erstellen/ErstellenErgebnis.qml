import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// The result view after issuing: the band with number and check verdict, the hand-over
// bar and what to do with the invoice now.
ScrollView {
    id: ansicht
    required property var modell
    readonly property var zs: modell.z
    // The readable view of the invoice just issued, shown on the invoices page.
    signal rechnungAnsehenGewuenscht(string nummer)
    objectName: "ergebnisAnsicht"
    anchors.fill: parent
    visible: ansicht.zs.ergebnisDa
    contentWidth: availableWidth
    ColumnLayout {
        width: Math.min(760, ansicht.availableWidth - 24)
        x: (ansicht.availableWidth - width) / 2
        spacing: 12
        Item { implicitHeight: 4 }
        Rectangle {
            objectName: "ergebnisBand"
            Layout.fillWidth: true
            implicitHeight: band.implicitHeight + 40
            radius: 12
            // Grey while the invoice is read back; then the verdict's colour.
            color: ansicht.zs.liestZurueck ? Farben.textGrau
                   : ansicht.zs.ergebnisGruen ? Farben.gruen
                   : ansicht.zs.ergebnisAmber ? Farben.amber : Farben.rot
            ColumnLayout {
                id: band
                anchors.fill: parent
                anchors.margins: 20
                spacing: 8
                Label {
                    textFormat: Text.PlainText
                    objectName: "ergebnisNummer"
                    text: ansicht.zs.ergebnisNummer ?? ""
                    color: "white"
                    font.pointSize: 24
                    font.bold: true
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: ansicht.zs.ergebnisText ?? ""
                    color: "white"
                    wrapMode: Text.Wrap
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "ergebnisBetrag"
                    text: ansicht.zs.ergebnisBetrag ?? ""
                    color: "white"
                    font.pointSize: 16
                }
            }
            BusyIndicator {
                objectName: "ergebnisLiestZurueck"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 12
                width: 40
                height: 40
                visible: ansicht.zs.liestZurueck === true
                running: visible
                Material.accent: "white"
            }
        }
        // The hand-over bar for the invoice as read back, in a white bordered box.
        Rectangle {
            objectName: "ergebnisUebergabe"
            Layout.fillWidth: true
            visible: ansicht.modell.rueckgelesen !== undefined
            implicitHeight: leiste.implicitHeight + 24
            radius: 12
            color: "white"
            border.color: "#E0DED8"
            UebergabeLeiste {
                id: leiste
                anchors.fill: parent
                anchors.margins: 12
                ergebnis: ansicht.modell.rueckgelesen
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: ansicht.zs.hatAusgestellt
            Button {
                objectName: "rechnungAnsehen"
                Layout.fillWidth: true
                visible: (ansicht.zs.ergebnisNummer ?? "") !== ""
                text: "Rechnung ansehen"
                Accessible.name: text
                onClicked: ansicht.rechnungAnsehenGewuenscht(ansicht.zs.ergebnisNummer)
            }
            Button {
                Layout.fillWidth: true
                text: "Als ZUGFeRD-PDF sichern"
                enabled: !ansicht.modell.beschaeftigt
                onClicked: ansicht.modell.sichereZugferd()
            }
            Button {
                Layout.fillWidth: true
                text: "Als ZUGFeRD-PDF teilen (mit Logo)"
                enabled: !ansicht.modell.beschaeftigt
                onClicked: ansicht.modell.teileZugferd()
            }
            Button {
                objectName: "mailKnopf"
                Layout.fillWidth: true
                text: "Per E-Mail an den Kunden"
                enabled: !ansicht.modell.beschaeftigt
                onClicked: ansicht.mailSenden()
            }
        }
        Button {
            objectName: "naechsteRechnung"
            Layout.fillWidth: true
            text: "Nächste Rechnung erstellen"
            highlighted: true
            onClicked: ansicht.modell.neueRechnungBeginnen()
        }
    }

    // The shared send dialog asks for the account first when none is set up.
    function mailSenden() {
        const d = ansicht.modell.versandDaten()
        if (!d.pdf)
            return
        sendenDialog.rechnungSenden(d.pdf, d.nummer, d.email, d.brutto, d.datum, d.faelligAm,
                                    d.waehrung)
    }
    SendenDialog {
        id: sendenDialog
        objectName: "erstellenSendenDialog"
        onGesendet: (zeitpunkt, meldung) => ansicht.modell.versendet(zeitpunkt)
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Kontorello.Ui

// The invoices page on real stores: empty state, cancelling, converting a quote, the DATEV
// package and a restore that rebuilds the pages.
TestCase {
    id: test
    name: "Rechnungen"
    when: windowShown
    visible: true
    width: 1000
    height: 720

    Component {
        id: seitenVorlage
        RechnungenSeite { width: 1000; height: 720 }
    }

    function init() {
        testDaten.leeren()
    }

    // With KONTORELLO_FOTOS set, the window as the user sees it at this step.
    function foto(name) {
        const ordner = testDaten.fotoOrdner()
        if (ordner !== "") {
            wait(150)
            grabImage(test).save(ordner + "/" + name + ".png")
        }
    }

    function neueSeite() {
        const s = createTemporaryObject(seitenVorlage, test)
        verify(s)
        tryVerify(() => s.modell.ablageOffen)
        return s
    }

    function test_leererAusgangBietetDieSicherungAn() {
        const s = neueSeite()
        verify(findChild(s, "ausgangLeer").visible)
        verify(!findChild(s, "weitergeben").enabled)
        compare(s.modell.titel, "Meine Rechnungen")
        foto("rechnungen-ausgang-leer")
        mouseClick(findChild(s, "segment1"))
        foto("rechnungen-angebote-leer")
        mouseClick(findChild(s, "segment2"))
        compare(s.modell.titel, "Eingegangene Rechnungen")
        foto("rechnungen-eingang-leer")
    }

    function test_stornierenMitBestaetigung() {
        const nummer = testDaten.rechnung("Kunde AG", 10000, "2025-03-05")
        const s = neueSeite()
        tryVerify(() => findChild(s, "karte_" + nummer) !== null)
        mouseClick(findChild(findChild(s, "karte_" + nummer), "stornieren"))
        const frage = findChild(s, "rueckfrage")
        tryVerify(() => frage.opened)
        compare(frage.title, nummer + " stornieren?")
        foto("rechnungen-storno-frage")
        frage.accept()
        tryCompare(s.modell.ausgang, "count", 2)
        foto("rechnungen-ausgang")
        const storno = s.modell.ausgang.zeile(0)
        verify(storno.meta.indexOf("Korrektur/Storno zu " + nummer) >= 0)
        const original = findChild(s, "karte_" + nummer)
        verify(findChild(original, "meta").text.indexOf("storniert durch " + storno.nummer) >= 0)
        verify(!findChild(original, "stornieren").visible)
    }

    function test_abbrechenLaesstAllesWieEsWar() {
        const nummer = testDaten.rechnung("Kunde AG", 10000, "2025-03-05")
        const s = neueSeite()
        tryVerify(() => findChild(s, "karte_" + nummer) !== null)
        mouseClick(findChild(findChild(s, "karte_" + nummer), "stornieren"))
        const frage = findChild(s, "rueckfrage")
        tryVerify(() => frage.opened)
        frage.reject()
        verify(!s.modell.frageOffen)
        compare(s.modell.ausgang.count, 1)
    }

    function test_angebotUmwandeln() {
        const angebot = testDaten.angebot("Kunde AG", 50000, "2025-03-01")
        const s = neueSeite()
        mouseClick(findChild(s, "segment1"))
        compare(s.modell.titel, "Meine Angebote")
        tryVerify(() => findChild(s, "umwandeln") !== null && findChild(s, "umwandeln").visible)
        foto("rechnungen-angebote")
        mouseClick(findChild(s, "umwandeln"))
        const frage = findChild(s, "rueckfrage")
        tryVerify(() => frage.opened)
        foto("rechnungen-umwandeln-frage")
        frage.accept()
        compare(s.modell.segment, 0)
        compare(s.modell.ausgang.count, 1)
        compare(Hinweise.text, s.modell.ausgang.zeile(0).nummer + " aus " + angebot
                + " erstellt und festgeschrieben.")
    }

    function test_datevPaketWirdGeschrieben() {
        testDaten.rechnung("Kunde AG", 10000, "2025-03-05")
        const s = neueSeite()
        const knopf = findChild(s, "weitergeben")
        tryVerify(() => knopf.enabled)
        mouseClick(knopf)
        const eintrag = findChild(s, "datev")
        tryVerify(() => eintrag.visible)
        mouseClick(eintrag)
        const dialog = findChild(s, "datevDialog")
        tryVerify(() => dialog.opened)
        findChild(dialog.contentItem, "beraternummer").text = "1234567"
        findChild(dialog.contentItem, "mandantennummer").text = "54321"
        foto("rechnungen-datev-dialog")
        dialog.accept()
        tryVerify(() => !s.modell.beschaeftigt, 30000)
        verify(s.modell.letzteDatei.indexOf("kontorello_datev_") > 0)
        compare(Hinweise.text, "1 Rechnungen, 1 Buchungszeilen")
        compare(App.teilen.betreff, "Buchungsstapel und Belege")
        App.teilen.schliessen()
    }

    function test_sicherungErsetztDatenUndSeitenLadenNeu() {
        testDaten.rechnung("Vorher", 10000, "2025-01-01")
        const s = neueSeite()
        compare(s.modell.anzahlAbgelegt, 1)
        const stand = testDienste.datenstand
        s.modell.sicherungPruefen(testDaten.sicherung(3))
        const frage = findChild(s, "rueckfrage")
        tryVerify(() => frage.opened)
        compare(s.modell.frageJa, "Ersetzen")
        foto("rechnungen-sicherung-frage")
        frage.accept()
        // The stores are dropped; the frame rebuilds its pages, which open the restored data.
        tryVerify(() => testDienste.datenstand === stand + 1, 20000)
        verify(Hinweise.text.indexOf("zurückgespielt") > 0)
        const neu = neueSeite()
        compare(neu.modell.anzahlAbgelegt, 3)
    }
}

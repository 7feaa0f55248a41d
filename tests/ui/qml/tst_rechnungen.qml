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

    Component {
        id: tippVorlage
        Button {
            property alias tipp: tipp
            text: "Tipp"
            DatenTooltip { id: tipp }
        }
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
        // Two years, neither of them the proposed one: the newest is offered.
        testDaten.rechnung("Kunde AG", 10000, "2019-03-05")
        testDaten.rechnung("Kunde AG", 20000, "2020-03-05")
        testDaten.rechnung("Kunde AG", 30000, "2020-04-05")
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
        const jahr = findChild(dialog.contentItem, "datevJahr")
        compare(jahr.count, 2)
        compare(jahr.currentText, "2020")
        foto("rechnungen-datev-dialog")
        // The chosen year reaches the package: 2019 holds one invoice.
        jahr.currentIndex = 1
        dialog.accept()
        // The package goes where the save dialog says: here an empty folder, typed as a path.
        const speichern = findChild(s, "seitenSpeicherdialog")
        tryVerify(() => speichern.opened)
        compare(speichern.modell.name.indexOf("DATEV_"), 0)
        const ordner = testDaten.leererOrdner()
        speichern.modell.geheZu(ordner)
        compare(speichern.modell.eintraege.length, 0)
        verify(findChild(speichern.footer, "sichern").enabled)
        foto("rechnungen-datev-sichern")
        mouseClick(findChild(speichern.footer, "sichern"))
        tryVerify(() => !s.modell.beschaeftigt, 30000)
        compare(s.modell.letzteDatei, ordner + "/" + speichern.modell.name)
        verify(Hinweise.text.indexOf("DATEV-Paket gesichert: ") === 0)
        verify(Hinweise.text.indexOf(" · 1 Rechnungen, 1 Buchungszeilen") > 0, Hinweise.text)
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

    // The delegate of row `zeile` of the list called `liste`, scrolled into view.
    function zeileVon(s, liste, zeile) {
        const view = findChild(s, liste)
        view.positionViewAtIndex(zeile, ListView.Contain)
        tryVerify(() => view.itemAtIndex(zeile) !== null)
        waitForItemPolished(view)
        waitForRendering(view)
        return view.itemAtIndex(zeile)
    }

    // Newest first: a button acts on the invoice of its own row, top, middle and bottom alike,
    // and cancelling the top row cancels the newest invoice.
    function test_ausgangKnoepfeTreffenIhreZeile() {
        const nummern = [testDaten.rechnung("Erste AG", 10000, "2025-03-01"),
                         testDaten.rechnung("Zweite AG", 20000, "2025-03-02"),
                         testDaten.rechnung("Dritte AG", 30000, "2025-03-03")]
        const s = neueSeite()
        tryCompare(s.modell.ausgang, "count", 3)
        const frage = findChild(s, "rueckfrage")
        for (let zeile = 2; zeile >= 0; --zeile) {
            const erwartet = nummern[2 - zeile]
            const karte = zeileVon(s, "ausgangListe", zeile)
            compare(karte.nummer, erwartet)
            mouseClick(findChild(karte, "stornieren"))
            verify(!findChild(s, "eigeneAnsicht").visible)
            tryVerify(() => frage.opened)
            compare(frage.title, erwartet + " stornieren?")
            if (zeile > 0) {
                frage.reject()
                tryVerify(() => !frage.visible)
            }
        }
        frage.accept()
        tryCompare(s.modell.ausgang, "count", 4)
        const storno = s.modell.ausgang.zeile(0)
        compare(storno.meta.indexOf("Korrektur/Storno zu " + nummern[2]) > 0, true)
        verify(findChild(s, "karte_" + nummern[2]).meta.indexOf("storniert durch") >= 0)
        verify(findChild(s, "karte_" + nummern[0]).stornierbar)
        verify(findChild(s, "karte_" + nummern[1]).stornierbar)
    }

    // A click on an issued invoice opens its readable view with status and actions; the
    // action there acts on that invoice.
    function test_ausgangZeileOeffnetAnsicht() {
        const nummern = [testDaten.rechnung("Erste AG", 10000, "2025-03-01"),
                         testDaten.rechnung("Zweite AG", 20000, "2025-03-02")]
        const s = neueSeite()
        tryCompare(s.modell.ausgang, "count", 2)
        const karte = zeileVon(s, "ausgangListe", 1)
        verify(findChild(karte, "zahlstatus").text !== "")
        mouseClick(findChild(karte, "meta"))
        const ansicht = findChild(s, "eigeneAnsicht")
        tryVerify(() => ansicht.opened)
        verify(ansicht.title.endsWith(nummern[0]), ansicht.title)
        verify(findChild(ansicht.contentItem, "ansichtStatus").text.indexOf("Ausgestellt am 01.03.2025") === 0)
        foto("rechnungen-ansicht-eigene")
        mouseClick(findChild(ansicht.contentItem, "aktion_stornieren"))
        const frage = findChild(s, "rueckfrage")
        tryVerify(() => frage.opened)
        compare(frage.title, nummern[0] + " stornieren?")
        frage.reject()
    }

    // The view of an own invoice shows its filed XML checked as its issuer: grey while the
    // check runs, then green; an invoice without the party details an XRechnung needs is red
    // with its findings and rule ids, and the band belongs to the invoice shown.
    function test_ansichtZeigtEigenePruefung() {
        const gruen = testDaten.vollstaendigeRechnung("Kunde AG", 10000, "2025-03-01")
        const rot = testDaten.rechnung("Zweite AG", 20000, "2025-03-02")
        const amber = testDaten.rechnungInLatin1("Dritte AG", 30000, "2025-03-03")
        verify(amber !== "")
        const s = neueSeite()
        tryCompare(s.modell.ausgang, "count", 3)
        const ansicht = findChild(s, "eigeneAnsicht")
        const band = findChild(ansicht.contentItem, "pruefBand")

        mouseClick(findChild(zeileVon(s, "ausgangListe", 2), "meta"))
        tryVerify(() => ansicht.opened)
        verify(ansicht.title.endsWith(gruen), ansicht.title)
        verify(band.visible)
        tryCompare(band, "zustand", "gruen", 120000)
        compare(findChild(band, "pruefText").text, "EN 16931 und XRechnung 3.0: keine Beanstandung")
        compare(band.color, Farben.gruen)
        // The grown head still shows from its top.
        const liste = findChild(ansicht.contentItem, "ansichtListe")
        tryVerify(() => liste.atYBeginning)
        verify(findChild(ansicht.contentItem, "vermerk").visible)
        verify(!findChild(band, "pruefAufklappen").visible)
        foto("rechnungen-ansicht-eigene-gruen")
        mouseClick(findChild(ansicht.footer, "ansichtSchliessen"))
        tryVerify(() => !ansicht.visible)

        mouseClick(findChild(zeileVon(s, "ausgangListe", 1), "meta"))
        tryVerify(() => ansicht.opened)
        verify(ansicht.title.endsWith(rot), ansicht.title)
        tryCompare(band, "zustand", "rot", 120000)
        compare(band.color, Farben.rot)
        tryVerify(() => liste.atYBeginning)
        verify(findChild(band, "pruefText").text.indexOf("Festgeschrieben — aber die Prüfung") === 0)
        const referenz = findChild(band, "pruefReferenz")
        verify(referenz !== null && referenz.visible)
        verify(/^[A-Z]+-/.test(referenz.text), referenz.text)
        foto("rechnungen-ansicht-eigene-rot")
        mouseClick(findChild(ansicht.footer, "ansichtSchliessen"))
        tryVerify(() => !ansicht.visible)

        // Hints only: amber, the hint folded away behind its count until clicked.
        mouseClick(findChild(zeileVon(s, "ausgangListe", 0), "meta"))
        tryVerify(() => ansicht.opened)
        verify(ansicht.title.endsWith(amber), ansicht.title)
        tryCompare(band, "zustand", "amber", 120000)
        compare(band.color, Farben.amber)
        const aufklappen = findChild(band, "pruefAufklappen")
        verify(aufklappen.visible)
        compare(aufklappen.text, "▸ 1 Hinweis")
        compare(findChild(band, "pruefBefund"), null)
        mouseClick(aufklappen)
        compare(aufklappen.text, "▾ 1 Hinweis")
        tryVerify(() => findChild(band, "pruefBefund") !== null)
        verify(findChild(band, "pruefBefund").children[0].text.indexOf("UTF-8") >= 0)
        foto("rechnungen-ansicht-eigene-amber")
        mouseClick(findChild(ansicht.footer, "ansichtSchliessen"))
    }

    function test_angeboteKnoepfeTreffenIhreZeile() {
        const nummern = [testDaten.angebot("Erste AG", 10000, "2025-03-01"),
                         testDaten.angebot("Zweite AG", 20000, "2025-03-02"),
                         testDaten.angebot("Dritte AG", 30000, "2025-03-03")]
        const s = neueSeite()
        mouseClick(findChild(s, "segment1"))
        tryCompare(s.modell.angebote, "count", 3)
        const abgelehnt = []
        for (const zeile of [0, 2, 1]) {
            const erwartet = nummern[2 - zeile]
            const reihe = zeileVon(s, "angebotListe", zeile)
            compare(reihe.nummer, erwartet)
            mouseClick(findChild(reihe, "ablehnen"))
            abgelehnt.push(erwartet)
            // Only this row's quote is rejected; the rows keep their order.
            for (let i = 0; i < 3; ++i) {
                const z = s.modell.angebote.zeile(i)
                compare(z.nummer, nummern[2 - i])
                compare(z.status === "abgelehnt", abgelehnt.indexOf(z.nummer) >= 0, z.nummer)
            }
        }
    }

    function test_eingangKnoepfeTreffenIhreZeile() {
        // Invoices of 2010: their retention period is over, so each row offers deletion.
        const ids = [testDaten.eingangsbeleg("Lieferant Eins", 10000, "2010-03-01"),
                     testDaten.eingangsbeleg("Lieferant Zwei", 20000, "2010-03-02"),
                     testDaten.eingangsbeleg("Lieferant Drei", 30000, "2010-03-03")]
        const s = neueSeite()
        mouseClick(findChild(s, "segment2"))
        tryCompare(s.modell.eingang, "count", 3)
        foto("rechnungen-eingang")
        const uebrig = ids.slice().reverse()
        const frage = findChild(s, "rueckfrage")
        for (const zeile of [2, 1, 0]) {
            const reihe = zeileVon(s, "eingangListe", zeile)
            compare(reihe.belegId, uebrig[zeile])
            mouseClick(findChild(reihe, "loeschen"))
            // Nothing goes before the question naming the document is answered.
            tryVerify(() => frage.opened)
            compare(frage.title, "Eingangsrechnung endgültig löschen?")
            verify(s.modell.frageText.indexOf("(" + uebrig[zeile] + ")") > 0, s.modell.frageText)
            compare(s.modell.eingang.count, uebrig.length)
            if (zeile === 1)
                foto("rechnungen-eingang-loeschen-frage")
            frage.accept()
            tryVerify(() => !frage.visible)
            uebrig.splice(zeile, 1)
            tryCompare(s.modell.eingang, "count", uebrig.length)
            for (let i = 0; i < uebrig.length; ++i)
                compare(s.modell.eingang.zeile(i).belegId, uebrig[i])
        }
    }

    // A tooltip that shows data shows markup as it stands and fetches nothing it names; the
    // mail button of an invoice card and the month bars use that tooltip.
    function test_datenTooltipsZeigenKlartext() {
        const vorher = netzwache.verbindungen()
        const knopf = createTemporaryObject(tippVorlage, test)
        knopf.tipp.text = netzwache.markup()
        knopf.tipp.open()
        tryVerify(() => knopf.tipp.opened)
        waitForRendering(knopf.tipp.contentItem)
        compare(knopf.tipp.contentItem.textFormat, Text.PlainText)
        compare(knopf.tipp.contentItem.text, netzwache.markup())
        wait(300)
        compare(netzwache.verbindungen(), vorher)

        const nummer = testDaten.rechnung("Kunde AG", 10000, "2025-03-05")
        const s = neueSeite()
        tryVerify(() => findChild(s, "karte_" + nummer) !== null)
        const karte = findChild(s, "karte_" + nummer)
        const senden = findChild(karte, "senden")
        const sendenTipp = findChild(karte, "sendenTipp")
        verify(sendenTipp)
        compare(sendenTipp.contentItem.textFormat, Text.PlainText)
        compare(sendenTipp.text, karte.mailText)
        verify(senden.visible)
        sendenTipp.open()
        tryVerify(() => sendenTipp.opened)
        compare(sendenTipp.contentItem.text, karte.mailText)
        foto("rechnungen-tooltip-senden")
        const maerz = findChild(s, "monat_Mär")
        verify(maerz)
        compare(maerz.tipp.contentItem.textFormat, Text.PlainText)
        compare(maerz.tipp.text, maerz.modelData.tipp)
        verify(maerz.tipp.text.includes("100,00"), maerz.tipp.text)
    }
}

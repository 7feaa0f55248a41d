import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Kontorello.Ui

// The creation screen driven through its controls: typing the form, the questions of the
// issuing flow, the result band, drafts, quotes and the design dialog.
TestCase {
    id: test
    name: "Erstellen"
    when: windowShown
    visible: true
    width: 900
    height: 4200

    Component {
        id: seitenVorlage
        ErstellenSeite { width: 900; height: 4200 }
    }

    property var seite

    Component {
        id: geruestVorlage
        Geruest { width: 1280; height: 720 }
    }

    function init() {
        seite = createTemporaryObject(seitenVorlage, test)
        verify(seite)
    }

    function foto(name) {
        const ordner = testDaten.fotoOrdner()
        if (ordner !== "") {
            wait(150)
            grabImage(seite).save(ordner + "/" + name + ".png")
        }
    }

    function feld(name) {
        const f = findChild(seite, name)
        verify(f, "kein Feld " + name)
        return f
    }

    // Types into a field like a user: focus, select all, then key by key.
    function tippe(name, text) {
        const f = feld(name)
        f.forceActiveFocus()
        f.selectAll()
        if (text === "") {
            keyClick(Qt.Key_Delete)
            return
        }
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function klicke(name) {
        const k = findChild(seite, name)
        verify(k, "kein Knopf " + name)
        verify(k.enabled, name + " ist gesperrt")
        // Wait until no dialog overlay is left and the layout has settled.
        tryCompare(findChild(seite, "frageDialog"), "visible", false)
        waitForRendering(seite)
        mouseClick(k)
    }

    function frageKnopf(text) {
        const dialog = findChild(seite, "frageDialog")
        tryVerify(() => dialog.opened, 5000,
                  "keine Frage offen; Meldung: " + findChild(seite, "snack").text)
        const box = dialog.footer
        for (let i = 0; i < 3; ++i) {
            const k = findChild(box, "frageKnopf" + i)
            if (k && k.text === text)
                return k
        }
        fail("kein Knopf " + text + " in " + dialog.title)
    }

    function antworte(text) {
        const k = frageKnopf(text)
        mouseClick(k)
    }

    function firmaUndKunde(kunde) {
        if (!seite.f.firmaOffen)
            seite.modell.setze("firmaOffen", true)
        tippe("feld_fName", "Kontor Lehmann")
        tippe("feld_fStrasse", "Hafenweg 3")
        tippe("feld_fPlz", "20457")
        tippe("feld_fOrt", "Hamburg")
        tippe("feld_fUstId", "DE123456788")
        tippe("feld_fTelefon", "040 123456")
        tippe("feld_fEmail", "info@lehmann.example")
        tippe("feld_kName", kunde)
        tippe("feld_kStrasse", "Marktplatz 1")
        tippe("feld_kPlz", "12345")
        tippe("feld_kOrt", "Musterhausen")
        tippe("feld_kEmail", "rechnung@muster.example")
        tippe("bezeichnung0", "Beratung")
        tippe("menge0", "1,5")
        tippe("preis0", "80")
    }

    function test_1_inlandsrechnungAusstellen() {
        firmaUndKunde("Inland GmbH")
        // With the buyer's reference the form holds all an XRechnung portal asks for.
        tippe("feld_kReferenz", "Bestellung 42")
        compare(findChild(seite, "summeGesamt").text, "142,80 €")
        klicke("entwurfKnopf")
        compare(seite.modell.entwuerfe.anzahl, 1)
        compare(findChild(seite, "entwurfKnopf").text, "Entwurf aktualisieren")

        klicke("hauptKnopf")
        antworte("Speichern")
        const dialog = findChild(seite, "frageDialog")
        tryCompare(dialog, "title", "Rechnung ausstellen?")
        verify(findChild(seite, "frageText").text.startsWith("An Inland GmbH über 142,80 € brutto."))
        compare(findChild(seite, "frageHinweise").visible, false)
        antworte("Ausstellen")

        const band = findChild(seite, "ergebnisBand")
        tryCompare(band, "visible", true)
        // The band takes its colour once the invoice is read back.
        tryCompare(band, "color", Farben.gruen)
        const nummer = findChild(seite, "ergebnisNummer").text
        verify(/^RE-\d{4}-0001$/.test(nummer), nummer)
        compare(findChild(seite, "ergebnisBetrag").text, "142,80 €")
        verify(seite.modell.istAbgelegt(nummer))
        compare(seite.modell.entwuerfe.anzahl, 0)
        compare(findChild(seite, "formular").visible, false)
        tryCompare(findChild(seite, "ergebnisUebergabe"), "visible", true)
        foto("erstellen-ergebnis")

        // Without a mail account the send dialog asks for one first.
        klicke("mailKnopf")
        const senden = findChild(seite, "erstellenSendenDialog")
        tryCompare(senden.einrichtung, "opened", true)
        senden.einrichtung.close()
        tryCompare(senden.einrichtung, "visible", false)

        klicke("naechsteRechnung")
        compare(findChild(seite, "formular").visible, true)
        compare(feld("feld_kName").text, "")
        compare(feld("feld_fName").text, "Kontor Lehmann")
    }

    function test_2_zurueckVergibtKeineNummer() {
        firmaUndKunde("Zurueck KG")
        tippe("feld_kEmail", "")
        const vorher = seite.modell.nk.fest
        klicke("hauptKnopf")
        antworte("Nur diese Rechnung")
        // The missing buyer address is a hint in the confirmation, not a block.
        const hinweise = findChild(seite, "frageHinweise")
        tryCompare(hinweise, "visible", true)
        verify(hinweise.hinweise.some(h => h.includes("E-Mail-Adresse des Kunden")))
        foto("erstellen-bestaetigung-hinweise")
        antworte("Zurück")
        const dialog = findChild(seite, "frageDialog")
        tryCompare(dialog, "visible", false)
        compare(seite.zs.ergebnisDa, false)
        compare(seite.modell.nk.fest, vorher)
    }

    function test_3_schlussrechnungMitAnzahlung() {
        firmaUndKunde("Schluss AG")
        klicke("art_anzahlung")
        tippe("preis0", "100")
        tippe("menge0", "1")
        klicke("hauptKnopf")
        antworte("Speichern")
        antworte("Ausstellen")
        tryCompare(findChild(seite, "ergebnisBand"), "visible", true)
        const anzahlung = findChild(seite, "ergebnisNummer").text
        klicke("naechsteRechnung")

        klicke("art_schluss")
        const kunden = seite.zs.kundenAuswahl
        seite.modell.kundeWaehlen(kunden.findIndex((t) => t.endsWith("· Schluss AG")))
        seite.modell.anzahlungWaehlen(anzahlung, true)
        tippe("bezeichnung0", "Gesamtleistung")
        tippe("menge0", "1")
        tippe("preis0", "1.000")
        klicke("hauptKnopf")
        frageKnopf("Ausstellen")
        compare(findChild(seite, "frageText").text,
                "An Schluss AG über 1.190,00 € brutto — abzüglich 119,00 € Anzahlungen, "
                + "Zahlbetrag 1.071,00 €.\n\nDie Rechnung erhält die nächste fortlaufende Nummer "
                + "und wird festgeschrieben — Änderungen sind danach nur noch per Storno möglich (GoBD).")
        antworte("Ausstellen")
        tryCompare(findChild(seite, "ergebnisBand"), "visible", true)
    }

    function test_4_dauerrechnung() {
        firmaUndKunde("Dauer eG")
        seite.modell.setze("wiederkehrend", true)
        klicke("hauptKnopf")
        antworte("Nur diese Rechnung")
        antworte("Ausstellen")
        tryCompare(findChild(seite, "ergebnisBand"), "visible", true)
        verify(/^RE-\d{4}-\d{4}$/.test(findChild(seite, "ergebnisNummer").text))
    }

    function test_5_angebotSpeichern() {
        firmaUndKunde("Angebot GmbH")
        klicke("art_angebot")
        compare(findChild(seite, "hauptKnopf").text, "Angebot speichern")
        klicke("hauptKnopf")
        const snack = findChild(seite, "snack")
        tryCompare(snack, "opened", true)
        verify(/^Angebot AN-\d{4}-0001 gespeichert — gültig bis \d+\.\d+\.\d{4}\. Noch keine Rechnung\.$/
               .test(snack.text), snack.text)
        compare(seite.zs.ergebnisDa, false)
    }

    function test_6_designUebernehmen() {
        seite.modell.setze("firmaOffen", true)
        klicke("designAendern")
        const dialog = findChild(seite, "designDialog")
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog.contentItem, "layout_Signal"))
        mouseClick(findChild(dialog.contentItem, "farbe_Bordeaux"))
        const girocode = findChild(dialog.contentItem, "girocode")
        compare(girocode.checked, false)
        compare(girocode.Accessible.name, "Zahlungs-QR-Code (GiroCode) aufdrucken")
        // The switch sits below the footer field: scroll it into view, then tap it.
        const flaeche = findChild(dialog.contentItem, "designRollen").contentItem
        flaeche.contentY = Math.max(0, flaeche.contentHeight - flaeche.height)
        waitForRendering(dialog.contentItem)
        mouseClick(girocode)
        tryVerify(() => seite.modell.designDialog.girocode === true)
        verify(girocode.checked)
        foto("erstellen-design-girocode")
        mouseClick(findChild(dialog.footer, "designUebernehmen"))
        tryCompare(dialog, "visible", false)
        compare(findChild(seite, "designZeile").text, "Aussehen: Signal · Serifenlos")
    }

    // On a narrow window every card stays inside the column instead of running off the edge.
    function test_7_schmalesFenster() {
        seite.width = 340
        seite.modell.setze("firmaOffen", true)
        const karten = findChild(seite, "karten")
        tryVerify(() => karten.width <= 340 - 24)
        waitForRendering(seite)
        const zuBreit = []
        const pruefe = (item, pfad) => {
            if (!item.visible || item.width <= 0)
                return
            const rechts = item.mapToItem(karten, item.width, 0).x
            if (rechts > karten.width + 1)
                zuBreit.push(pfad + " (" + (item.objectName || item) + ") endet bei " + Math.round(rechts))
            // A control's own insides (ripple, effects) are its business.
            if (item.background !== undefined)
                return
            for (let i = 0; i < item.children.length; ++i)
                pruefe(item.children[i], pfad + "/" + i)
        }
        for (let i = 0; i < karten.children.length; ++i)
            pruefe(karten.children[i], "" + i)
        compare(zuBreit.slice(0, 5).join("; "), "")
    }

    // The country field takes a code or a pick from the list; a name is refused with the
    // reason, and the buyer card names what an XRechnung portal would miss.
    function test_8_landUndHinweise() {
        firmaUndKunde("Wien GmbH")
        tippe("feld_kOrt", "")
        const land = feld("feld_kLand")
        compare(land.currentValue, "DE")
        land.forceActiveFocus()
        land.editText = "Österreich"
        land.accepted()
        const snack = findChild(seite, "snack")
        tryCompare(snack, "opened", true)
        verify(snack.text.startsWith("„Österreich“ ist kein Ländercode — bitte AT"), snack.text)
        compare(seite.f.kLand, "DE")
        land.forceActiveFocus()
        land.editText = "at"
        land.accepted()
        tryVerify(() => seite.f.kLand === "AT")
        compare(land.currentText, "AT · Österreich")
        tryVerify(() => seite.zs.hinweise.some(h => h.includes("BR-DE-8")))
        compare(findChild(seite, "xrechnungCheck").visible, true)

        seite.modell.setze("steuerfall", "euRc")
        waitForRendering(seite)
        compare(seite.zs.festerSatz, "0 % · Reverse Charge")
        foto("erstellen-kunde-hinweise")
    }

    // True when the item lies inside the visible part of the form.
    function imBild(item) {
        const formular = findChild(seite, "formular")
        const p = item.mapToItem(formular, 0, 0)
        return p.y >= 0 && p.y + item.height <= formular.height
    }

    function nachUnten(name) {
        // The XRechnung hints come in after a pause in typing and lengthen the form; the
        // bottom is where it is once they are there.
        wait(800)
        const flaeche = findChild(seite, name).contentItem
        flaeche.contentY = Math.max(0, flaeche.contentHeight - flaeche.height)
        waitForRendering(seite)
    }

    // The main button on an incomplete form marks every gap in red with its reason and puts
    // the focus into the first one, scrolled into view on a short window; the folded seller
    // card opens for its gap, and typing takes a mark away.
    function test_9a_lueckenMarkiert() {
        seite.height = 600
        seite.modell.setze("firmaOffen", true)
        tippe("feld_fName", "")
        seite.modell.setze("firmaOffen", false)
        nachUnten("formular")
        klicke("hauptKnopf")
        const firma = feld("feld_fName")
        tryVerify(() => firma.activeFocus, 2000, "der Fokus ist nicht im Firmennamen")
        // The hints arrive after their pause and may lay the cards out once more.
        tryVerify(() => imBild(firma), 2000, "der Firmenname ist nicht im Bild")
        compare(feld("fehler_fName").text,
                "Dein Firmenname fehlt — er steht als Absender auf der Rechnung.")
        compare(feld("fehler_kName").text, "Name des Kunden fehlt.")
        verify(feld("fehler_bezeichnung0").visible)
        compare(feld("fehler_zeile0").text, "Preis fehlt.")
        compare(feld("fehler_fStrasse").visible, false)
        compare(findChild(seite, "snack").opened, false)
        foto("erstellen-luecken")

        tippe("feld_fName", "Kontor Lehmann")
        compare(feld("fehler_fName").visible, false)
        nachUnten("formular")
        klicke("hauptKnopf")
        const kunde = feld("feld_kName")
        tryVerify(() => kunde.activeFocus, 2000, "der Fokus ist nicht im Kundennamen")
        tryVerify(() => imBild(kunde), 2000, "der Kundenname ist nicht im Bild")
    }

    // "Nächste Rechnung erstellen" starts at the top of the form with the customer's name in
    // view and focused, however far down the form was before.
    function test_9b_naechsteRechnungOben() {
        seite.height = 700
        firmaUndKunde("Oben GmbH")
        nachUnten("formular")
        klicke("hauptKnopf")
        antworte("Nur diese Rechnung")
        antworte("Ausstellen")
        tryCompare(findChild(seite, "ergebnisBand"), "visible", true)
        nachUnten("ergebnisAnsicht")
        klicke("naechsteRechnung")
        const kunde = feld("feld_kName")
        tryVerify(() => kunde.activeFocus, 2000, "der Fokus ist nicht im Kundennamen")
        tryVerify(() => imBild(kunde), 2000, "der Kundenname ist nicht im Bild")
        compare(kunde.text, "")
    }

    // A notice of the creation page sits above the navigation bar, never on it.
    function test_9c_meldungUeberDerLeiste() {
        const geruest = createTemporaryObject(geruestVorlage, test)
        geruest.modell.waehle(1)
        const erstellen = geruest.seite(1)
        verify(erstellen)
        erstellen.modell.vorschau()
        const snack = findChild(erstellen, "snack")
        tryCompare(snack, "opened", true)
        const unten = snack.background.mapToItem(geruest, 0, snack.background.height).y
        const leiste = geruest.footer.mapToItem(geruest, 0, 0).y
        verify(unten <= leiste - 8, "Meldung endet bei " + unten + ", die Leiste beginnt bei " + leiste)
    }

    // One look for every choice: segments of a row equally wide whatever their labels, and the
    // chosen segment in the same green as the chosen kind of document.
    function test_9d_auswahlEinheitlich() {
        waitForRendering(seite)
        const inland = feld("segment_inland")
        fuzzyCompare(feld("segment_euRc").width, inland.width, 1)
        fuzzyCompare(feld("segment_drittland").width, inland.width, 1)
        fuzzyCompare(feld("segment_zeitraum").width, feld("segment_rechnungsdatum").width, 1)
        verify(inland.checked)
        compare(inland.Material.background, Farben.gewaehlt)
        compare(feld("art_standard").Material.background, Farben.gewaehlt)
        compare(feld("segment_euRc").Material.background, feld("art_angebot").Material.background)
    }
}

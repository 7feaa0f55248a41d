import QtQuick
import QtQuick.Controls
import QtTest
import Kontorello.Ui

// The validation page driven through its real QML: picking one and two files, the samples,
// filing twice, the findings toggle, and the first-start folder question.
TestCase {
    id: test
    name: "Pruefen"
    when: windowShown
    visible: true
    width: 1000
    height: 1400

    readonly property string beispiele: Qt.resolvedUrl("../../../assets/beispiele/")

    Component {
        id: seiteVorlage
        PruefSeite { width: 1000; height: 1400 }
    }
    Component {
        id: kurzeVorlage
        PruefSeite { width: 1000; height: 450 }
    }
    Component {
        id: erststartVorlage
        ErststartFrage {}
    }

    property var seite

    function init() {
        seite = createTemporaryObject(seiteVorlage, test)
        verify(seite)
    }

    // With KONTORELLO_FOTOS set, the window as the user sees it at this step.
    function foto(name) {
        const ordner = testDaten.fotoOrdner()
        if (ordner !== "") {
            wait(150)
            grabImage(test).save(ordner + "/" + name + ".png")
        }
    }

    function kind(name) {
        const k = findChild(seite, name)
        verify(k, name)
        return k
    }

    // The mailbox card holds its own content: its dialog, made on first use, is no second
    // visual child that would cost the card its height.
    function test_postfachKarteUmfasstInhalt() {
        const karte = kind("postfachKarte")
        const knopf = findChild(karte, "postfachVerbinden")
        verify(knopf.visible)
        const umfasst = () => knopf.mapToItem(karte, 0, knopf.height).y <= karte.height
        waitForRendering(seite)
        verify(umfasst(), knopf.mapToItem(karte, 0, knopf.height).y + " > " + karte.height)
        mouseClick(knopf)
        tryVerify(() => karte.einrichtung && karte.einrichtung.opened)
        karte.einrichtung.close()
        waitForRendering(seite)
        verify(umfasst())
    }

    function test_eineDateiZeigtKarte() {
        seite.dateienGewaehlt([beispiele + "beispiel_xrechnung.xml"])
        verify(kind("ergebnisKarte").visible)
        verify(!kind("stapel").visible)
        compare(kind("bandTitel").text, "Alles in Ordnung")
        compare(kind("alle").checked, true)
        verify(findChild(seite, "uebergabeLeiste").visible)
    }

    function test_zweiDateienZeigenListe() {
        seite.dateienGewaehlt([beispiele + "beispiel_xrechnung.xml",
                               beispiele + "beispiel_fehlerhaft.xml"])
        verify(kind("stapel").visible)
        verify(!kind("ergebnisKarte").visible)
        compare(kind("stapelKopf").text, "2 geprüft")
        const zeile = kind("stapelZeile1")
        mouseClick(zeile)
        verify(kind("ergebnisKarte").visible)
        compare(kind("bandTitel").text, "Da fehlt etwas")
        compare(kind("auffaelliges").checked, true)
        verify(kind("zurueckZurListe").visible)
        waitForRendering(seite)
        mouseClick(kind("zurueckZurListe"))
        tryVerify(() => kind("stapel").visible)
        verify(!kind("ergebnisKarte").visible)
    }

    function test_beispiele_data() {
        return [
            { tag: "zugferd", knopf: "ZUGFeRD-PDF", titel: "Alles in Ordnung" },
            { tag: "xrechnung", knopf: "XRechnung", titel: "Alles in Ordnung" },
            { tag: "fehler", knopf: "Mit Fehlern", titel: "Da fehlt etwas" }
        ]
    }
    function test_beispiele(daten) {
        mouseClick(kind("beispiel_" + daten.knopf))
        verify(kind("ergebnisKarte").visible)
        compare(kind("bandTitel").text, daten.titel)
    }

    function test_aufbewahrenZweimal() {
        mouseClick(kind("beispiel_XRechnung"))
        const knopf = kind("aufbewahren")
        kind("ergebnisKarte").forceActiveFocus()
        mouseClick(knopf)
        const erste = kind("ablageText").text
        verify(erste.startsWith("Als EB-") || erste.includes("bereits als"), erste)
        mouseClick(knopf)
        verify(kind("ablageText").text.includes("nicht doppelt gespeichert"),
               kind("ablageText").text)
    }

    // Filing a red invoice asks once; the complaint to the sender is offered from there.
    function test_rotesAufbewahrenFragt() {
        mouseClick(kind("beispiel_Mit Fehlern"))
        mouseClick(kind("aufbewahren"))
        // The question is built when it is first asked.
        const rot = kind("rotAblage")
        tryVerify(() => rot.frage.opened)
        compare(rot.frage.title, "Trotz Fehlern aufbewahren?")
        foto("pruefen-rot-frage")
        mouseClick(findChild(rot.frage.footer, "reklamieren"))
        tryVerify(() => rot.reklamation.opened)
        const text = findChild(rot.reklamation.contentItem, "reklamationText").text
        verify(text.indexOf("Sehr geehrte Damen und Herren,") === 0, text)
        verify(text.indexOf("Wir bitten Sie") > 0, text)
        foto("pruefen-reklamation")
        rot.reklamation.close()
        tryVerify(() => !rot.reklamation.visible)
        mouseClick(findChild(rot.frage.footer, "trotzdemAufbewahren"))
        tryVerify(() => !rot.frage.visible)
        verify(kind("ablageText").text.startsWith("Als EB-") ||
               kind("ablageText").text.includes("bereits"), kind("ablageText").text)
    }

    // On a short window a sample's verdict scrolls into view; the findings' filter stands
    // above the first finding rather than below the list.
    function test_urteilImBlick() {
        seite = createTemporaryObject(kurzeVorlage, test)
        seite.modell.beispiel("Mit Fehlern")
        const band = kind("bandTitel")
        tryVerify(() => {
            const y = band.mapToItem(seite, 0, 0).y
            return y >= 0 && y + band.height <= seite.height
        }, 2000, "Urteil nicht im Blick")
        waitForRendering(seite)
        const filterY = kind("auffaelliges").mapToItem(seite, 0, 0).y
        verify(filterY < kind("befundZeile").mapToItem(seite, 0, 0).y)
        verify(filterY > kind("normSatz").mapToItem(seite, 0, 0).y)
    }

    function test_befundFilter() {
        mouseClick(kind("beispiel_Mit Fehlern"))
        // The sample breaks the schema: the sentence stands once above the findings.
        const satz = kind("normSatz")
        verify(satz.visible)
        verify(satz.text.startsWith("Diese Datei ist keine E-Rechnung im Sinne von § 14 UStG"))
        verify(kind("rechnungAnsehen").visible)
        waitForRendering(seite)
        foto("pruefen-norm")
        const auffaellig = kind("auffaelliges")
        const alle = kind("alle")
        verify(auffaellig.checked)
        // With the XRechnung group the toggle may sit below the window's edge.
        alle.clicked()
        verify(alle.checked)
        verify(!seite.modell.nurAuffaellige)
    }

    // "Rechnung ansehen" on a checked sample: the readable view with its lines and the code
    // to pay it.
    function test_rechnungAnsehen() {
        mouseClick(kind("beispiel_XRechnung"))
        const knopf = kind("rechnungAnsehen")
        verify(knopf.visible)
        waitForRendering(seite)
        foto("pruefen-karte-ansehen")
        compare(knopf.Accessible.name, "Rechnung ansehen")
        mouseClick(knopf)
        const dialog = seite.ansicht
        tryVerify(() => dialog.opened)
        verify(dialog.title.startsWith("Rechnung "), dialog.title)
        compare(findChild(dialog.contentItem, "vermerk").visible, true)
        verify(findChild(dialog.contentItem, "position0"))
        const qr = findChild(dialog.contentItem, "girocode")
        verify(qr && qr.visible)
        verify(qr.modulzahl >= 21, qr.modulzahl)
        compare(findChild(dialog.footer, "alsPdfSichern").text, "Als PDF sichern")
        foto("pruefen-ansicht")
        mouseClick(findChild(dialog.footer, "ansichtSchliessen"))
        tryVerify(() => !dialog.visible)
    }

    // A received line with an allowance shows it below its text, so quantity × price and the
    // line total agree on screen; sub-lines stand indented below their line.
    function test_ansichtZeigtNachlassUndUnterpositionen() {
        seite.dateienGewaehlt([Qt.resolvedUrl("../daten/rechnung_nachlass_unterzeilen.xml")])
        const knopf = kind("rechnungAnsehen")
        verify(knopf.visible)
        waitForRendering(seite)
        mouseClick(knopf)
        const dialog = seite.ansicht
        tryVerify(() => dialog.opened)
        waitForRendering(dialog.contentItem)
        const erste = findChild(dialog.contentItem, "position0")
        const details = findChild(erste, "details")
        verify(details.visible)
        verify(details.text.includes("Nachlass: Stammkundenrabatt (10 % von 500,00): -50,00 EUR"),
               details.text)
        compare(findChild(erste, "netto").text, "450,00")
        const liste = findChild(dialog.contentItem, "ansichtListe")
        liste.positionViewAtIndex(2, ListView.Contain)
        waitForRendering(liste)
        const zeile = findChild(dialog.contentItem, "position1")
        const unter = findChild(dialog.contentItem, "position2")
        verify(zeile && unter)
        verify(!findChild(zeile, "details").visible)
        verify(findChild(unter, "rahmen").x > findChild(zeile, "rahmen").x)
        foto("pruefen-ansicht-nachlass")
        mouseClick(findChild(dialog.footer, "ansichtSchliessen"))
        tryVerify(() => !dialog.visible)
    }

    // Every Text and Label below `wurzel` (with a Dialog's header, content and footer) whose
    // text contains `wort`.
    function texteMit(wurzel, wort) {
        const gefunden = []
        const besuchen = item => {
            if (!item)
                return
            if (item.textFormat !== undefined && typeof item.text === "string"
                    && item.text.includes(wort))
                gefunden.push(item)
            for (let i = 0; i < item.children.length; ++i)
                besuchen(item.children[i])
        }
        besuchen(wurzel)
        return gefunden
    }

    // A supplier's markup in every text of the file: the check page and the readable view show
    // it literally and nothing is fetched from the address it names.
    function test_markupBleibtText() {
        const vorher = netzwache.verbindungen()
        seite.dateienGewaehlt([netzwache.markupRechnung()])
        verify(kind("ergebnisKarte").visible)
        waitForRendering(seite)
        const aufSeite = texteMit(seite, "ELEKTRON")
        verify(aufSeite.length > 0)
        for (const t of aufSeite) {
            compare(t.textFormat, Text.PlainText, t.text)
            verify(t.text.includes("<img src="), t.text)
        }

        mouseClick(kind("rechnungAnsehen"))
        const dialog = seite.ansicht
        tryVerify(() => dialog.opened)
        waitForRendering(dialog.contentItem)
        const inAnsicht = texteMit(dialog.header, "ELEKTRON")
                .concat(texteMit(dialog.contentItem, "ELEKTRON"))
        // Title, seller and buyer, their addresses, the lines and the payment terms.
        verify(inAnsicht.length >= 8, inAnsicht.length)
        for (const t of inAnsicht) {
            compare(t.textFormat, Text.PlainText, t.text)
            verify(t.text.includes(netzwache.markup()), t.text)
        }
        foto("pruefen-ansicht-markup")
        wait(300)
        compare(netzwache.verbindungen(), vorher)
        mouseClick(findChild(dialog.footer, "ansichtSchliessen"))
        tryVerify(() => !dialog.visible)
    }

    function test_erststartFrage() {
        const frage = createTemporaryObject(erststartVorlage, test)
        frage.pruefen()
        tryVerify(() => frage.dialog.opened)
        verify(frage.modell.vorschlag !== "")
        const knopf = findChild(frage.dialog, "diesenOrdner")
        verify(knopf)
        mouseClick(knopf)
        tryVerify(() => !frage.dialog.visible)
        verify(!frage.modell.frageNoetig())
        // Remembered: the question does not come again.
        frage.pruefen()
        verify(!frage.dialog.opened)
    }
}

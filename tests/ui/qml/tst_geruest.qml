import QtQuick
import QtTest
import Kontorello.Ui

// The navigation frame: pages built on first visit and kept, tab notifications only on a
// real change, and a data-set change that rebuilds all but the validation page.
TestCase {
    id: test
    name: "Geruest"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    Component {
        id: geruestVorlage
        Geruest { width: 1280; height: 720 }
    }

    function init() {
        geruest = createTemporaryObject(geruestVorlage, test)
        verify(geruest)
    }
    property var geruest

    function gebaute() {
        let l = []
        for (let i = 0; i < 5; ++i)
            l.push(geruest.seite(i) !== null)
        return l
    }

    function test_nurPruefseiteBeimStart() {
        compare(geruest.modell.index, 0)
        compare(gebaute(), [true, false, false, false, false])
    }

    function test_seiteBeimErstenBesuchGebautUndBehalten() {
        geruest.modell.waehle(1)
        compare(gebaute(), [true, true, false, false, false])
        const erstellen = geruest.seite(1)
        erstellen.objectName = "ungespeicherte Eingabe"
        geruest.modell.waehle(3)
        geruest.modell.waehle(1)
        compare(geruest.seite(1), erstellen)
        compare(geruest.seite(1).objectName, "ungespeicherte Eingabe")
        compare(geruest.footer.currentIndex, 1)
    }

    function test_klickAufReiterWaehltSeite() {
        const reiter = findChild(geruest.footer, "reiter4")
        tryVerify(() => reiter.visible)
        mouseClick(reiter)
        compare(geruest.modell.index, 4)
        verify(geruest.seite(4) !== null)
    }

    function test_erneutesAntippenFrischtNichtsAuf() {
        geruest.modell.waehle(2)
        const rechnungen = geruest.seite(2)
        compare(rechnungen.auffrischungen, 0)
        geruest.modell.waehle(2)
        compare(rechnungen.auffrischungen, 0)
        geruest.modell.waehle(0)
        geruest.modell.waehle(2)
        compare(rechnungen.auffrischungen, 2)
    }

    function test_datenwechselBautSeitenNeu() {
        geruest.modell.waehle(1)
        const alteErstellen = geruest.seite(1)
        geruest.modell.waehle(4)
        const pruefen = geruest.seite(0)
        const alteKunden = geruest.seite(4)
        testDienste.verwirfZwischenspeicher()
        // The current page is new at once, the validation page is kept, others come later.
        verify(geruest.seite(4) !== null)
        verify(geruest.seite(4) !== alteKunden)
        compare(geruest.seite(0), pruefen)
        compare(geruest.seite(1), null)
        geruest.modell.waehle(1)
        verify(geruest.seite(1) !== alteErstellen)
    }
}

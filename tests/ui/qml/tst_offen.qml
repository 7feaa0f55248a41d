import QtQuick
import QtTest
import Kontorello.Ui

// The open-items page: nothing open, marking paid, the dunning dialog handing its text on.
TestCase {
    id: test
    name: "OffenePosten"
    when: windowShown
    visible: true
    width: 1000
    height: 720

    Component {
        id: vorlage
        OffenePostenSeite { width: 1000; height: 720 }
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

    function test_nichtsOffen() {
        const s = createTemporaryObject(vorlage, test)
        tryVerify(() => findChild(s, "nichtsOffen").visible)
        foto("offen-leer")
    }

    function test_alsBezahltMarkieren() {
        testDaten.rechnung("Alt KG", 10000, "2024-01-10")
        testDaten.rechnung("Neu AG", 20000, "2024-01-12")
        const s = createTemporaryObject(vorlage, test)
        tryCompare(findChild(s, "kopf"), "text", "2 offen · 357,00 €")
        tryVerify(() => findChild(s, "bezahlt_0") !== null)
        foto("offen-liste")
        mouseClick(findChild(s, "bezahlt_0"))
        compare(findChild(s, "kopf").text, "1 offen · 238,00 €")
    }

    function test_mahnungAlsText() {
        const nummer = testDaten.rechnung("Alt KG", 10000, "2024-01-10")
        const s = createTemporaryObject(vorlage, test)
        tryVerify(() => findChild(s, "mahnung_0") !== null)
        mouseClick(findChild(s, "mahnung_0"))
        const dialog = findChild(s, "mahnDialog")
        tryVerify(() => dialog.opened)
        compare(dialog.title, "Mahnung zu " + nummer)
        compare(dialog.stufe, 2)
        mouseClick(findChild(dialog.contentItem, "stufe0"))
        compare(dialog.stufe, 0)
        foto("offen-mahnung")
        dialog.accept()
        compare(App.teilen.betreff, "Zahlungserinnerung – Rechnung " + nummer)
        App.teilen.schliessen()
    }
}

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

    // The action of the first, middle and last row reaches that row's invoice.
    function test_zeilenaktionenTreffenIhreZeile_data() {
        return [{ tag: "erste", zeile: 0 }, { tag: "mittlere", zeile: 1 }, { tag: "letzte", zeile: 2 }]
    }
    function test_zeilenaktionenTreffenIhreZeile(data) {
        // Most overdue first: the oldest invoice stands on top.
        const nummern = [testDaten.rechnung("Alt KG", 10000, "2024-01-10"),
                         testDaten.rechnung("Mittel AG", 20000, "2024-01-11"),
                         testDaten.rechnung("Neu AG", 30000, "2024-01-12")]
        const s = createTemporaryObject(vorlage, test)
        tryVerify(() => findChild(s, "bezahlt_2") !== null)
        mouseClick(findChild(s, "bezahlt_" + data.zeile))
        const zahlung = findChild(s, "zahlDialog")
        tryVerify(() => zahlung.opened)
        compare(zahlung.title, "Zahlung zu " + nummern[data.zeile])
        zahlung.close()
        tryVerify(() => !zahlung.visible)
        mouseClick(findChild(s, "mahnung_" + data.zeile))
        const mahnung = findChild(s, "mahnDialog")
        tryVerify(() => mahnung.opened)
        compare(mahnung.title, "Mahnung zu " + nummern[data.zeile])
        mahnung.close()
    }

    function test_zahlungMitRueckgaengig() {
        testDaten.rechnung("Alt KG", 10000, "2024-01-10")
        testDaten.rechnung("Neu AG", 20000, "2024-01-12")
        const s = createTemporaryObject(vorlage, test)
        tryCompare(findChild(s, "kopf"), "text", "2 offen · 357,00 €")
        tryVerify(() => findChild(s, "bezahlt_0") !== null)
        foto("offen-liste")
        mouseClick(findChild(s, "bezahlt_0"))
        const dialog = findChild(s, "zahlDialog")
        tryVerify(() => dialog.opened)
        const betrag = findChild(dialog.contentItem, "zahlBetrag")
        compare(betrag.text, "119,00")
        betrag.text = "100,00"
        foto("offen-zahlung")
        mouseClick(findChild(dialog.footer, "zahlungBuchen"))
        tryVerify(() => !dialog.visible)
        compare(findChild(s, "kopf").text, "2 offen · 257,00 €")
        const leiste = findChild(s, "rueckgabeLeiste")
        tryVerify(() => leiste.visible)
        foto("offen-rueckgaengig")
        mouseClick(findChild(s, "rueckgaengig"))
        tryCompare(findChild(s, "kopf"), "text", "2 offen · 357,00 €")
        verify(!leiste.visible)
    }

    function test_mahnungLesenBearbeitenSenden() {
        const nummer = testDaten.rechnung("Alt KG", 10000, "2024-01-10")
        const s = createTemporaryObject(vorlage, test)
        tryVerify(() => findChild(s, "mahnung_0") !== null)
        mouseClick(findChild(s, "mahnung_0"))
        const dialog = findChild(s, "mahnDialog")
        tryVerify(() => dialog.opened)
        compare(dialog.title, "Mahnung zu " + nummer)
        // No letter on record yet: the reminder comes first, whole and editable.
        compare(dialog.stufe, 0)
        const text = findChild(dialog.contentItem, "mahnText")
        tryVerify(() => text.text.indexOf("Mit freundlichen Grüßen") > 0)
        verify(text.text.indexOf("Ein Zahlungseingang liegt uns bisher nicht vor.") > 0)
        foto("offen-mahnung")
        text.text = text.text + "\nPS: von Hand"
        mouseClick(findChild(dialog.footer, "mahnungSenden"))
        compare(App.teilen.betreff, "Zahlungserinnerung – Rechnung " + nummer)
        verify(App.teilen.text.endsWith("PS: von Hand"))
        App.teilen.schliessen()
    }
}

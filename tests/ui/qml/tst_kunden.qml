import QtQuick
import QtTest
import Kontorello.Ui

// The customers page: the CSV fixture through the preview dialog, then a short code.
TestCase {
    id: test
    name: "Kunden"
    when: windowShown
    visible: true
    width: 1000
    height: 720

    Component {
        id: vorlage
        KundenSeite { width: 1000; height: 720 }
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

    function test_importUeberVorschauUndKuerzel() {
        const s = createTemporaryObject(vorlage, test)
        tryVerify(() => findChild(s, "kundenLeer").visible)
        foto("kunden-leer")
        s.modell.importLesen(testDaten.kundenCsv())
        tryVerify(() => s.vorschau.opened)
        compare(s.vorschau.title, "2 Kunden gefunden")
        foto("kunden-import-vorschau")
        s.vorschau.accept()
        tryCompare(s.modell.kunden, "count", 2)
        compare(Hinweise.text, "2 Kunden übernommen (KD-0001 bis KD-0002).")

        const liste = findChild(s, "kundenListe")
        tryVerify(() => liste.visible && liste.count === 2)
        s.kundeBearbeiten(0, "KD-0001")
        const dialog = s.bearbeiten
        tryVerify(() => dialog.opened)
        compare(dialog.title, "Kunde KD-0001 bearbeiten")
        compare(findChild(dialog.contentItem, "name").text, "Müller GmbH")
        foto("kunden-bearbeiten")
        findChild(dialog.contentItem, "kuerzel").text = "tr-2"
        mouseClick(findChild(dialog.footer, "kundeSpeichern"))
        tryVerify(() => !dialog.visible)
        compare(s.modell.kunden.zeile(0).kuerzel, "TR2")
        foto("kunden-liste")
    }

    // A click on the first, middle or last row opens that row's customer; a refused save keeps
    // the dialog open with its reason.
    function test_zeilenOeffnenIhrenKunden() {
        const nummern = [testDaten.kunde("Anton AG", "Aachen"), testDaten.kunde("Berta KG", "Bonn"),
                         testDaten.kunde("Cäsar OHG", "Celle")]
        const s = createTemporaryObject(vorlage, test)
        const liste = findChild(s, "kundenListe")
        tryVerify(() => liste.visible && liste.count === 3)
        const dialog = s.bearbeiten
        for (const zeile of [2, 0, 1]) {
            liste.positionViewAtIndex(zeile, ListView.Contain)
            tryVerify(() => liste.itemAtIndex(zeile) !== null)
            waitForItemPolished(liste)
            waitForRendering(liste)
            const karte = liste.itemAtIndex(zeile)
            compare(karte.nummer, nummern[zeile])
            mouseClick(karte)
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Kunde " + nummern[zeile] + " bearbeiten")
            dialog.close()
            tryVerify(() => !dialog.visible)
        }
        mouseClick(findChild(liste.itemAtIndex(1), "bearbeiten"))
        tryVerify(() => dialog.opened)
        findChild(dialog.contentItem, "name").text = "anton ag"
        mouseClick(findChild(dialog.footer, "kundeSpeichern"))
        compare(findChild(dialog.contentItem, "kundeFehler").text,
                "Den Namen trägt schon KD-0001 (Anton AG).")
        verify(dialog.visible)
        foto("kunden-bearbeiten-fehler")
        findChild(dialog.contentItem, "name").text = "Berta & Söhne KG"
        findChild(dialog.contentItem, "email").text = "post@berta.de"
        mouseClick(findChild(dialog.footer, "kundeSpeichern"))
        tryVerify(() => !dialog.visible)
        compare(s.modell.kunden.zeile(1).name, "Berta & Söhne KG")

        const suche = findChild(s, "kundenSuche")
        suche.text = "celle"
        tryCompare(liste, "count", 1)
        compare(s.modell.kunden.zeile(0).nummer, nummern[2])
        foto("kunden-suche")
    }
}

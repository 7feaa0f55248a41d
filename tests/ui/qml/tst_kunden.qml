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
        s.kuerzelBearbeiten(0)
        const dialog = findChild(s, "kuerzelDialog")
        tryVerify(() => dialog.opened)
        compare(dialog.title, "Kürzel für Müller GmbH")
        foto("kunden-kuerzel")
        findChild(dialog.contentItem, "kuerzel").text = "tr-2"
        dialog.accept()
        compare(s.modell.kunden.zeile(0).kuerzel, "TR2")
        foto("kunden-liste")
    }
}

import QtQuick
import QtTest
import Kontorello.Ui

// The settings sheet behind the gear: reachable from every page, each entry opens the dialog
// that edits it, and the sheet's own button closes it.
TestCase {
    id: test
    name: "Einstellungen"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    Component {
        id: vorlage
        Geruest { width: 1280; height: 800 }
    }

    property var geruest
    property var einstellungen

    function init() {
        geruest = createTemporaryObject(vorlage, test)
        verify(geruest)
        // Nothing of the sheet is built before the gear is tapped.
        compare(geruest.einstellungen, null)
    }

    // With KONTORELLO_FOTOS set, the window as the user sees it at this step.
    function foto(name) {
        const ordner = testDaten.fotoOrdner()
        if (ordner !== "") {
            wait(300)
            grabImage(test).save(ordner + "/" + name + ".png")
        }
    }

    function oeffneBlatt() {
        const knopf = findChild(geruest, "einstellungenKnopf")
        verify(knopf)
        compare(knopf.Accessible.name, "Einstellungen")
        waitForRendering(geruest)
        mouseClick(knopf)
        einstellungen = geruest.einstellungen
        verify(einstellungen)
        tryVerify(() => einstellungen.blatt.opened)
    }

    function eintrag(schluessel) {
        const e = findChild(einstellungen.blatt.contentItem, "einstellung_" + schluessel)
        verify(e, schluessel)
        return e
    }

    function test_zahnradAufJederSeiteUndSchliessen() {
        for (let i = 0; i < 5; ++i) {
            geruest.modell.waehle(i)
            oeffneBlatt()
            if (i === 0)
                foto("einstellungen")
            const zu = findChild(einstellungen.blatt.contentItem, "einstellungenSchliessen")
            verify(zu)
            compare(zu.Accessible.name, "Schließen")
            mouseClick(zu)
            tryVerify(() => !einstellungen.blatt.visible)
        }
    }

    function test_eintragOeffnetDialog_data() {
        return [
            { tag: "logo", dialog: () => einstellungen.logoDialog },
            { tag: "design", dialog: () => einstellungen.designDialog },
            { tag: "nummernkreis", dialog: () => einstellungen.nummernkreisDialog },
            { tag: "sicherung", dialog: () => einstellungen.sicherungDialog },
            { tag: "versand", dialog: () => einstellungen.versandDialog },
            { tag: "postfach", dialog: () => einstellungen.postfachDialog },
            { tag: "uebergabe", dialog: () => geruest.seite(0).uebergabeEinstellungen }
        ]
    }
    function test_eintragOeffnetDialog(daten) {
        // From a page other than the creation page, which the dialogs build but do not show.
        geruest.modell.waehle(3)
        oeffneBlatt()
        mouseClick(eintrag(daten.tag))
        tryVerify(() => !einstellungen.blatt.visible)
        tryVerify(() => daten.dialog() && daten.dialog().opened, 3000, daten.tag)
        compare(geruest.modell.index, 3)
        foto("einstellungen-" + daten.tag)
        daten.dialog().close()
    }

    // The company data are the form's seller card: the creation page with that card open,
    // scrolled to its first empty field, which has the focus.
    function test_firmendatenFuehrenZurKarte() {
        geruest.modell.baue(1)
        const seite = geruest.seite(1)
        verify(seite)
        const felder = { fName: "Kontor Lehmann", fStrasse: "Hafenweg 3", fPlz: "20457",
                         fOrt: "Hamburg", fUstId: "DE123456788", fIban: "DE02120300000000202051",
                         fEmail: "info@lehmann.example", fTelefon: "" }
        for (const name in felder)
            seite.modell.setze(name, felder[name])
        seite.modell.setze("firmaOffen", false)
        geruest.modell.waehle(3)
        oeffneBlatt()
        mouseClick(eintrag("firma"))
        tryVerify(() => !einstellungen.blatt.visible)
        compare(geruest.modell.index, 1)
        verify(seite.modell.f.firmaOffen)
        const formular = findChild(seite, "formular")
        tryVerify(() => {
            const feld = findChild(seite, "feld_fTelefon")
            return feld && feld.visible && feld.activeFocus
        }, 3000, "Telefon fokussiert")
        const feld = findChild(seite, "feld_fTelefon")
        const oben = feld.mapToItem(formular, 0, 0).y
        verify(oben >= 0 && oben + feld.height <= formular.height, "Telefon im Blick: " + oben)
        foto("einstellungen-firma")
    }
}

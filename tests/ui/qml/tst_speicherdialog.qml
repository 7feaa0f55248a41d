import QtQuick
import QtQuick.Controls
import QtTest
import Kontorello.Ui

// The program's own save dialog: German labels, an empty folder, a typed absolute path and a
// proposed name that survives moving between folders.
TestCase {
    id: test
    name: "Speicherdialog"
    when: windowShown
    visible: true
    width: 800
    height: 700

    Component {
        id: vorlage
        Item {
            width: 800
            height: 700
            property alias dialog: dialog
            property string gewaehlt
            Speicherdialog {
                id: dialog
                onGewaehlt: pfad => parent.gewaehlt = pfad
            }
        }
    }

    function foto(name) {
        const ordner = testDaten.fotoOrdner()
        if (ordner !== "") {
            wait(150)
            grabImage(test).save(ordner + "/" + name + ".png")
        }
    }

    function test_sichernInLeerenOrdnerUndAbsolut() {
        const h = createTemporaryObject(vorlage, test)
        const d = h.dialog
        d.oeffnen("Rechnung RE-1 sichern", "RE-1.pdf")
        tryVerify(() => d.opened)
        // Never inside the data folder.
        verify(App.datenordner !== "")
        verify(d.modell.ordner.indexOf(App.datenordner) !== 0, d.modell.ordner)
        const knopf = findChild(d.footer, "sichern")
        compare(knopf.text, "Sichern")

        const leer = testDaten.leererOrdner()
        d.modell.geheZu(leer)
        compare(d.modell.eintraege.length, 0)
        compare(findChild(d.contentItem, "dateiname").text, "RE-1.pdf")
        verify(knopf.enabled)
        foto("speicherdialog-leer")

        // A folder change keeps the name; a typed full path is not put below the folder.
        d.modell.hoch()
        compare(d.modell.name, "RE-1.pdf")
        const feld = findChild(d.contentItem, "dateiname")
        feld.text = ""
        feld.forceActiveFocus()
        for (const zeichen of leer + "/Ablage-RE-1")
            keyClick(zeichen)
        compare(d.modell.name, leer + "/Ablage-RE-1")
        mouseClick(knopf)
        tryVerify(() => !d.visible)
        compare(h.gewaehlt, leer + "/Ablage-RE-1.pdf")
    }

    function test_fehlenderOrdnerWirdGesagt() {
        const h = createTemporaryObject(vorlage, test)
        const d = h.dialog
        d.oeffnen("Sichern", "RE-2.pdf")
        tryVerify(() => d.opened)
        d.modell.name = "/gibt/es/nicht/RE-2.pdf"
        verify(!findChild(d.footer, "sichern").enabled)
        compare(findChild(d.contentItem, "speicherHinweis").text,
                "Den Ordner /gibt/es/nicht gibt es nicht.")
        d.close()
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kontorello.Ui

// "BELEG ÜBERGEBEN": hands a checked document on — share it or upload it to Lexware Office.
// Set `ergebnis` to the Eingangsergebnis (as the page's view model gives it). A red verdict
// asks before either action; outcomes show as a notice and come out as `meldung(text)`.
ColumnLayout {
    id: leiste
    objectName: "uebergabeLeiste"
    property alias ergebnis: modell.ergebnis
    property alias modell: modell
    property alias rueckfrage: rueckfrage
    signal meldung(string text)
    spacing: 6

    UebergabeModell {
        id: modell
        onMeldung: (text) => {
            hinweis.zeige(text)
            leiste.meldung(text)
        }
    }

    function _ausfuehren(aktion) {
        if (modell.mussBestaetigen) {
            rueckfrage.aktion = aktion
            rueckfrage.open()
            return
        }
        aktion()
    }

    Label {
        text: "BELEG ÜBERGEBEN"
        font.pointSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 1
        color: Farben.textGrau
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Button {
            objectName: "weitergeben"
            text: "Weitergeben"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: leiste._ausfuehren(modell.teilen)
        }
        Button {
            objectName: "lexware"
            text: modell.laedtHoch ? "Lädt hoch …" : "Lexware"
            enabled: !modell.laedtHoch
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: leiste._ausfuehren(modell.hochladen)
        }
    }

    Dialog {
        id: rueckfrage
        objectName: "rotRueckfrage"
        property var aktion: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(440, parent ? parent.width - 32 : 440)
        title: "Prüfung ist ROT"
        Label {
            width: rueckfrage.availableWidth
            wrapMode: Text.Wrap
            text: "Diese Rechnung hat Fehler. Du kannst sie trotzdem übergeben – zum Beispiel, damit deine Buchhaltung sie sieht und klärt."
        }
        footer: DialogButtonBox {
            Button {
                text: "Abbrechen"
                flat: true
                onClicked: rueckfrage.close()
            }
            Button {
                objectName: "trotzdem"
                text: "Trotzdem übergeben"
                flat: true
                onClicked: {
                    const a = rueckfrage.aktion
                    rueckfrage.aktion = null
                    rueckfrage.close()
                    if (a) a()
                }
            }
        }
    }

    Meldungsleiste {
        id: hinweis
    }
}

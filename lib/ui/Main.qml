import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kontorello.Ui

// The root window. The host creates it hidden and shows it once the first frame is drawn.
ApplicationWindow {
    id: fenster
    title: "Kontorello"
    x: 10
    y: 10
    width: 1280
    height: 720
    visible: false
    color: Farben.hintergrund

    Material.theme: Material.Light
    Material.accent: Farben.gruen
    Material.primary: Farben.gruen
    Material.background: Farben.hintergrund
    // Buttons read as written ("Rechnung ausstellen"), not in the style's capitals; every
    // control and popup inherits the window's font.
    font.capitalization: Font.MixedCase

    Geruest {
        id: geruest
        anchors.fill: parent
    }

    // Dialogs are loaded from their files when first needed, so their types are not even
    // compiled before the first frame.
    Loader {
        id: teilenLader
        function bauen() {
            if (!item && App.teilen && App.teilen.offen)
                setSource(Qt.resolvedUrl("TeilenDialog.qml"), { teilen: App.teilen })
        }
        Connections {
            target: App.teilen
            function onAnfrageGeaendert() { teilenLader.bauen() }
        }
    }

    // Another running instance owns the data folder: known before the window is built.
    Loader {
        active: App.sperrMeldung !== ""
        source: active ? Qt.resolvedUrl("Sperrdialog.qml") : ""
        onLoaded: item.meldung = Qt.binding(() => App.sperrMeldung)
    }

    // Asks where the data go, once the first picture is on screen and until answered.
    Loader {
        id: erststart
        function pruefen() {
            if (!item)
                source = Qt.resolvedUrl("uebergabe/ErststartFrage.qml")
            item.pruefen()
        }
    }
    Connections {
        target: App
        function onStartFertig() { erststart.pruefen() }
        function onHinweis(text, sekunden) { Hinweise.zeige(text, sekunden) }
    }

    Hinweisleiste {}
}

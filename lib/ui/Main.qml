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

    TeilenDialog {
        teilen: App.teilen
    }

    Sperrdialog {
        meldung: App.sperrMeldung
    }

    // Asks where the data go, once the first picture is on screen and until answered.
    ErststartFrage {
        id: erststart
    }
    Connections {
        target: App
        function onStartFertig() { erststart.pruefen() }
        function onHinweis(text, sekunden) { Hinweise.zeige(text, sekunden) }
    }

    Hinweisleiste {}
}

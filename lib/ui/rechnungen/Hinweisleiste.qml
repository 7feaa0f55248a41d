import QtQuick
import QtQuick.Controls
import Kontorello.Ui

// Shows the current notice of `Hinweise` for its time at the bottom of the window.
Popup {
    id: leiste
    objectName: "hinweisleiste"
    x: (parent ? (parent.width - width) / 2 : 0)
    y: (parent ? parent.height - height - 96 : 0)
    width: Math.min(560, parent ? parent.width - 32 : 560)
    padding: 14
    closePolicy: Popup.NoAutoClose
    background: Rectangle { color: "#323232"; radius: 4 }
    contentItem: Label {
        textFormat: Text.PlainText
        text: Hinweise.text
        color: "white"
        wrapMode: Text.Wrap
    }
    Connections {
        target: Hinweise
        function onZaehlerChanged() {
            leiste.open()
            uhr.interval = Hinweise.sekunden * 1000
            uhr.restart()
        }
    }
    Timer { id: uhr; onTriggered: leiste.close() }
}

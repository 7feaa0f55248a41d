import QtQuick
import QtQuick.Controls
import Kontorello.Ui

// A notice at the bottom of the window: stays `dauer` ms (4 s unless told), then goes.
Popup {
    id: leiste
    objectName: "meldungsleiste"
    property string text: ""
    property int dauer: 4000

    function zeige(t, ms) {
        text = t
        zeit.interval = ms || dauer
        open()
        zeit.restart()
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 96 : 0
    width: Math.min(640, parent ? parent.width - 32 : 640)
    padding: 14
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: "#323232"; radius: 6 }
    contentItem: Label {
        textFormat: Text.PlainText
        text: leiste.text
        color: "white"
        wrapMode: Text.Wrap
    }
    Timer {
        id: zeit
        onTriggered: leiste.close()
    }
}

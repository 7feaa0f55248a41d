pragma Singleton
import QtQuick

// The app-wide notice at the bottom of the window: pages hand their texts here, so a notice
// outlives the page that raised it (a restore rebuilds every page).
QtObject {
    property string text: ""
    property int sekunden: 4
    property int zaehler: 0
    function zeige(t, s) {
        text = t
        sekunden = s > 0 ? s : 4
        zaehler++
    }
}

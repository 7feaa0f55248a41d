import QtQuick

// Makes a records page re-read its stores whenever the user switches tabs.
Connections {
    required property Item seite
    function onReiterMelderChanged() {
        if (seite && seite.parent)
            seite.auffrischen()
    }
}

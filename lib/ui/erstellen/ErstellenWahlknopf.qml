import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kontorello.Ui

// A choice among several (kind of document, a segment): the chosen one in the app's one
// colour for "selected" (as the tab bar and the list pages), the others white.
Button {
    id: knopf
    checkable: true
    flat: false
    Material.elevation: 0
    Material.background: checked ? Farben.gewaehlt : "white"
    Material.foreground: Farben.text
    font.bold: checked
    Accessible.name: text
}

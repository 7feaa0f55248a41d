import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kontorello.Ui

// A choice among several (kind of document, a segment): the chosen one in the one green of
// the app with white text, the others white — the same look wherever the form offers a pick.
Button {
    id: knopf
    checkable: true
    flat: false
    Material.elevation: 0
    Material.background: checked ? Farben.gruen : "white"
    Material.foreground: checked ? "white" : Farben.text
    Accessible.name: text
}

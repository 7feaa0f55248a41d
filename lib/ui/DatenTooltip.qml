import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tooltip whose text comes from data (a mail address, a date, an amount): shown exactly as it
// stands, never read as markup, whatever the string looks like. Used as a child of the control
// it explains, with `visible` bound to that control's hover.
ToolTip {
    id: tipp
    contentItem: Text {
        text: tipp.text
        textFormat: Text.PlainText
        font: tipp.font
        wrapMode: Text.Wrap
        color: tipp.Material.foreground
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kontorello.Ui

// A labelled text field bound to one form field.
ColumnLayout {
    id: feld
    property var modell
    property string label
    property string name
    property string hilfe
    property bool hilfeRot: false
    property alias eingabe: eingabe
    // Why issuing needs this field, while the form shows its gaps.
    readonly property string fehler: feld.modell ? (feld.modell.z.luecken[feld.name] ?? "") : ""
    Layout.fillWidth: true
    spacing: 2
    Label {
        textFormat: Text.PlainText
        text: feld.label
        font.pointSize: 9
        color: feld.fehler !== "" ? Farben.rot : Farben.textGrau
    }
    TextField {
        id: eingabe
        objectName: "feld_" + feld.name
        Layout.fillWidth: true
        text: feld.modell ? (feld.modell.f[feld.name] ?? "") : ""
        onTextEdited: feld.modell.setze(feld.name, text)
        Accessible.name: feld.label
        Accessible.description: feld.fehler
        selectByMouse: true
        ErstellenMarke { visible: feld.fehler !== "" }
    }
    Label {
        objectName: "fehler_" + feld.name
        textFormat: Text.PlainText
        visible: feld.fehler !== ""
        Layout.fillWidth: true
        text: feld.fehler
        wrapMode: Text.Wrap
        font.pointSize: 9
        color: Farben.rot
    }
    Label {
        textFormat: Text.PlainText
        visible: feld.hilfe !== ""
        Layout.fillWidth: true
        text: feld.hilfe
        wrapMode: Text.Wrap
        font.pointSize: 9
        color: feld.hilfeRot ? Farben.rot : "#B45309"
    }
}

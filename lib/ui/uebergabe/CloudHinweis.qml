import QtQuick
import QtQuick.Controls

// Amber warning for a folder that a cloud service mirrors.
Rectangle {
    objectName: "cloudHinweis"
    implicitHeight: hinweisText.implicitHeight + 20
    radius: 6
    color: "#FEF3C7"
    border.color: "#FCD34D"
    Label {
        id: hinweisText
        anchors.fill: parent
        anchors.margins: 10
        wrapMode: Text.Wrap
        font.pointSize: 10
        color: "#78350F"
        text: "Dieser Ordner wird von einem Cloud-Dienst gespiegelt (z. B. OneDrive). Deine Rechnungen lägen dann auch dort. Wenn du das nicht willst, wähle einen anderen Ordner."
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kontorello.Ui

// The navigation frame: five tabs over a stack of pages. A page is built on its first visit
// and then kept with its state; a data-set change rebuilds all but the validation page.
// The settings gear floats at the top right over every page's head.
Page {
    id: geruest
    property alias modell: modell
    readonly property var seiten: seitenRepeater
    // The settings sheet, built on the first tap on the gear; null before.
    readonly property var einstellungen: einstellungenLader.item

    // The built page of a slot, or null.
    function seite(i) {
        const lader = seitenRepeater.itemAt(i)
        return lader ? lader.item : null
    }

    GeruestModell {
        id: modell
    }

    Connections {
        target: App
        function onDatenstandChanged() { modell.bestandGetauscht() }
    }

    StackLayout {
        id: stapel
        anchors.fill: parent
        currentIndex: modell.index

        Repeater {
            id: seitenRepeater
            model: 5
            delegate: Loader {
                required property int index
                active: modell.gebaut[index]
                sourceComponent: [pruefSeite, erstellenSeite, rechnungenSeite,
                                  offenePostenSeite, kundenSeite][index]
            }
        }
    }

    ToolButton {
        id: zahnrad
        objectName: "einstellungenKnopf"
        z: 1
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.rightMargin: 4
        icon.source: "symbole/zahnrad.svg"
        icon.color: Farben.text
        ToolTip.visible: hovered
        ToolTip.text: "Einstellungen"
        Accessible.name: "Einstellungen"
        onClicked: {
            einstellungenLader.active = true
            einstellungenLader.item.oeffnen()
        }
    }

    // The sheet and its dialogs stay out of the first frame.
    Loader {
        id: einstellungenLader
        active: false
        sourceComponent: Component {
            Einstellungen { rahmen: geruest }
        }
    }

    Component { id: pruefSeite; PruefSeite {} }
    Component {
        id: erstellenSeite
        ErstellenSeite {
            melder: geruest.modell
            // The restore flow lives on the invoices page, where the restored data show.
            onSicherungEinlesenGewuenscht: {
                modell.waehle(2)
                Qt.callLater(() => geruest.seite(2).sicherungEinlesen())
            }
            onRechnungAnsehenGewuenscht: nummer => {
                modell.waehle(2)
                Qt.callLater(() => geruest.seite(2).ansehenNummer(nummer))
            }
        }
    }
    Component { id: rechnungenSeite; RechnungenSeite { melder: geruest.modell } }
    Component { id: offenePostenSeite; OffenePostenSeite { melder: geruest.modell } }
    Component { id: kundenSeite; KundenSeite { melder: geruest.modell } }

    // Bottom navigation bar: the selected destination carries a pill behind its icon.
    footer: TabBar {
        id: leiste
        currentIndex: modell.index
        implicitHeight: 80
        padding: 0
        background: Rectangle { color: Farben.leiste }
        contentItem: ListView {
            model: leiste.contentModel
            currentIndex: leiste.currentIndex
            orientation: ListView.Horizontal
            interactive: false
        }
        Repeater {
            // The labels come from the model, the one place that names the tabs.
            model: [
                { aus: "symbole/pruefen.svg", an: "symbole/pruefen_voll.svg" },
                { aus: "symbole/erstellen.svg", an: "symbole/erstellen.svg" },
                { aus: "symbole/ordner.svg", an: "symbole/ordner_voll.svg" },
                { aus: "symbole/euro.svg", an: "symbole/euro.svg" },
                { aus: "symbole/personen.svg", an: "symbole/personen_voll.svg" }
            ]
            delegate: TabButton {
                id: reiter
                required property var modelData
                required property int index
                objectName: "reiter" + index
                text: modell.beschriftungen()[index]
                height: leiste.availableHeight
                font.pointSize: 11
                font.weight: checked ? 700 : 500
                onClicked: modell.waehle(index)
                padding: 0
                background: Item {}
                contentItem: Column {
                    spacing: 4
                    topPadding: 12
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 64
                        height: 32
                        radius: 16
                        color: reiter.checked ? Farben.gruenHell : "transparent"
                        Image {
                            anchors.centerIn: parent
                            source: reiter.checked ? reiter.modelData.an : reiter.modelData.aus
                            sourceSize: Qt.size(24, 24)
                        }
                    }
                    Label {
                        textFormat: Text.PlainText
                        // On a narrow window the label shrinks rather than running into its
                        // neighbour.
                        width: reiter.width - 4
                        anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter
                        text: reiter.text
                        font: reiter.font
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 7
                        color: Farben.text
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        // The first-start question runs once the first picture is on screen.
        const fenster = Window.window
        if (fenster)
            fenster.frameSwapped.connect(einmalNachErstemFrame)
    }
    function einmalNachErstemFrame() {
        Window.window.frameSwapped.disconnect(einmalNachErstemFrame)
        App.ersterFrameGezeichnet()
    }
}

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
            // Each page is loaded from its file on its first visit: naming the page types here
            // would compile every page and its dialogs before the window's first frame.
            delegate: Loader {
                id: lader
                required property int index
                readonly property bool gewuenscht: modell.gebaut[index]
                onGewuenschtChanged: richten()
                Component.onCompleted: richten()
                function richten() {
                    if (!gewuenscht)
                        source = ""
                    else if (!item)
                        setSource(geruest.seitenDateien[index], { melder: geruest.modell })
                }
                onLoaded: {
                    if (index !== 1)
                        return
                    // The restore flow lives on the invoices page, where the restored data
                    // show.
                    item.sicherungEinlesenGewuenscht.connect(() => {
                        modell.waehle(2)
                        Qt.callLater(() => geruest.seite(2).sicherungEinlesen())
                    })
                    item.rechnungAnsehenGewuenscht.connect(nummer => {
                        modell.waehle(2)
                        Qt.callLater(() => geruest.seite(2).ansehenNummer(nummer))
                    })
                }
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
            if (!einstellungenLader.item)
                einstellungenLader.setSource(Qt.resolvedUrl("Einstellungen.qml"),
                                             { rahmen: geruest })
            einstellungenLader.item.oeffnen()
        }
    }

    // The sheet and its dialogs stay out of the first frame; loaded from its file on the
    // first tap, so not even its type is compiled before.
    Loader {
        id: einstellungenLader
    }

    readonly property var seitenDateien: [
        Qt.resolvedUrl("pruefen/PruefSeite.qml"), Qt.resolvedUrl("erstellen/ErstellenSeite.qml"),
        Qt.resolvedUrl("rechnungen/RechnungenSeite.qml"), Qt.resolvedUrl("offen/OffenePostenSeite.qml"),
        Qt.resolvedUrl("kunden/KundenSeite.qml")
    ]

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

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Kontorello.Ui

// The "Rechnungen" tab: issued invoices, quotes and received documents behind a segmented
// switch; the hand-over packages and the restore in the app bar.
Page {
    id: dieseSeite
    property var melder
    property int auffrischungen: 0
    readonly property alias modell: modell
    function auffrischen() {
        auffrischungen++
        modell.auffrischen()
    }
    Reiterauffrischung { target: dieseSeite.melder; seite: dieseSeite }

    RechnungenModell {
        id: modell
        dienste: App
        onHinweis: (text, sekunden) => Hinweise.zeige(text, sekunden)
    }

    background: Rectangle { color: Farben.hintergrund }

    header: Seitenkopf {
        titel: modell.titel
        ToolButton {
            objectName: "sicherungEinlesen"
            text: "⟲"
            font.pixelSize: 20
            enabled: !modell.beschaeftigt
            ToolTip.visible: hovered
            ToolTip.text: "Sicherung einlesen"
            Accessible.name: "Sicherung einlesen"
            onClicked: sicherungWahl.open()
        }
        BusyIndicator {
            visible: modell.beschaeftigt
            running: visible
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
        }
        Label {
            textFormat: Text.PlainText
            visible: modell.beschaeftigt && modell.fortschritt !== ""
            text: modell.fortschritt
            color: Farben.textGrau
        }
        Button {
            id: weitergeben
            objectName: "weitergeben"
            visible: modell.ablageOffen && !modell.beschaeftigt
            enabled: modell.weitergebenAktiv
            text: "Weitergeben"
            flat: true
            onClicked: weitergebenMenue.open()
            Menu {
                id: weitergebenMenue
                y: weitergeben.height
                MenuItem {
                    objectName: "datev"
                    text: "An die Kanzlei geben"
                    Accessible.name: text
                    contentItem: Column {
                        Label { text: "An die Kanzlei geben" }
                        Label { text: "DATEV-Paket mit Belegen"; color: Farben.textGrau; font.pixelSize: 12 }
                    }
                    onTriggered: {
                        modell.datevVorbereiten()
                        datevDialog.open()
                    }
                }
                MenuItem {
                    objectName: "pruefer"
                    text: "Für die Betriebsprüfung"
                    Accessible.name: text
                    contentItem: Column {
                        Label { text: "Für die Betriebsprüfung" }
                        Label { text: "Originale, Prüfsummen, Doku"; color: Farben.textGrau; font.pixelSize: 12 }
                    }
                    onTriggered: {
                        if (modell.jahre.length > 0)
                            prueferDialog.open()
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        width: Math.min(parent.width - 24, Farben.seitenBreite)
        spacing: 8

        // Segmented switch: exactly one of the three lists.
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 0
            ButtonGroup { id: segmente }
            Repeater {
                model: ["Ausgang", "Angebote", "Eingang"]
                delegate: Button {
                    required property string modelData
                    required property int index
                    objectName: "segment" + index
                    text: modelData
                    checkable: true
                    checked: modell.segment === index
                    ButtonGroup.group: segmente
                    flat: false
                    Material.elevation: 0
                    Material.background: checked ? Farben.gewaehlt : Farben.leiste
                    Material.foreground: Farben.text
                    font.weight: checked ? Font.Bold : Font.Normal
                    Layout.preferredWidth: 140
                    onClicked: modell.segment = index
                }
            }
        }

        Label {
            textFormat: Text.PlainText
            visible: modell.ladefehler !== ""
            text: modell.ladefehler
            color: Farben.rot
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: modell.segment

            // Issued invoices.
            Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: !modell.ablageOffen && modell.ladefehler === ""
                    running: visible
                }
                ColumnLayout {
                    objectName: "ausgangLeer"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 460)
                    visible: modell.ablageOffen && modell.anzahlAbgelegt === 0
                    spacing: 12
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Noch keine Ausgangsrechnungen.\nErstelle die erste über den Reiter „Erstellen“."
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        horizontalAlignment: Text.AlignHCenter
                        font.weight: Font.Bold
                        text: "Neues Gerät oder neu installiert?"
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: Farben.textGrau
                        text: "Eine vorhandene Sicherung holt Rechnungen, Entwürfe, Angebote und Kunden vollständig zurück — mit allen Nummern."
                    }
                    Button {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Sicherung einlesen"
                        enabled: !modell.beschaeftigt
                        onClicked: sicherungWahl.open()
                    }
                }
                ColumnLayout {
                    anchors.fill: parent
                    visible: modell.anzahlAbgelegt > 0
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        TextField {
                            id: suchfeld
                            objectName: "suche"
                            Layout.fillWidth: true
                            placeholderText: "Suchen: Nummer, Kunde oder Betrag"
                            Accessible.name: "Suchen"
                            text: modell.suche
                            onTextChanged: modell.suche = text
                        }
                        ComboBox {
                            objectName: "jahr"
                            Accessible.name: "Jahr"
                            Layout.preferredWidth: 160
                            model: ["Alle Jahre"].concat(modell.jahre.map(j => String(j)))
                            onActivated: i => modell.jahr = i === 0 ? 0 : modell.jahre[i - 1]
                        }
                    }
                    Monatsbalken {
                        Layout.fillWidth: true
                        monate: modell.monate
                        summe: modell.jahresText
                    }
                    Label {
                        visible: ausgangListe.count === 0
                        text: "Keine Rechnung passt zur Suche."
                        color: Farben.textGrau
                    }
                    ListView {
                        id: ausgangListe
                        objectName: "ausgangListe"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        spacing: 6
                        model: modell.ausgang
                        reuseItems: true
                        ScrollBar.vertical: ScrollBar {}
                        delegate: AusgangKarte {
                            width: ausgangListe.width
                            seitenModell: modell
                            onSichern: (i, nummer) => {
                                const titel = modell.speicherTitel(i, nummer)
                                if (titel !== "")
                                    dieseSeite.sichernUnter(titel, modell.speicherVorschlag(i, nummer), ".pdf",
                                                            pfad => modell.pdfSichern(i, nummer, pfad))
                            }
                            onSenden: (i, nummer) => dieseSeite.senden(i, nummer)
                            onAnsehen: (i, nummer) => dieseSeite.ansehen(i, nummer)
                        }
                    }
                }
            }

            // Quotes.
            Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: !modell.angeboteOffen && modell.ladefehler === ""
                    running: visible
                }
                Label {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 460)
                    visible: modell.angeboteOffen && angebotListe.count === 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Noch keine Angebote.\nErstelle eines über den Reiter „Erstellen“ – Rechnungsart „Angebot“."
                }
                ListView {
                    id: angebotListe
                    objectName: "angebotListe"
                    anchors.fill: parent
                    clip: true
                    model: modell.angebote
                    ScrollBar.vertical: ScrollBar {}
                    delegate: AngebotZeile {
                        width: angebotListe.width
                        seitenModell: modell
                    }
                }
            }

            // Received documents.
            Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: !modell.eingangOffen && modell.ladefehler === ""
                    running: visible
                }
                Label {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 460)
                    visible: modell.eingangOffen && eingangListe.count === 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Noch keine eingegangenen Rechnungen abgelegt.\nPrüfe eine Rechnung im Reiter „Prüfen“ und lege sie dort ab."
                }
                ColumnLayout {
                    anchors.fill: parent
                    visible: eingangListe.count > 0
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: banner.implicitHeight + 16
                        color: Farben.leiste
                        radius: 6
                        Label {
                            id: banner
                            textFormat: Text.PlainText
                            objectName: "eingangBanner"
                            anchors.fill: parent
                            anchors.margins: 8
                            text: modell.eingangBanner
                        }
                    }
                    ListView {
                        id: eingangListe
                        objectName: "eingangListe"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        model: modell.eingang
                        ScrollBar.vertical: ScrollBar {}
                        delegate: EingangZeile {
                            width: eingangListe.width
                            seitenModell: modell
                            onAnsehen: (i, id) => {
                                if (modell.eingangAnsehen(i, id))
                                    eigeneAnsicht.open()
                            }
                        }
                    }
                }
            }
        }
    }

    // The readable view of the issued invoice `nummer`, wherever it stands in the list.
    function ansehenNummer(nummer) {
        modell.segment = 0
        let zeile = modell.zeileVon(nummer)
        if (zeile < 0) {
            // Issued a moment ago on another page: the list may not hold it yet.
            modell.auffrischen()
            zeile = modell.zeileVon(nummer)
        }
        ansehen(zeile, nummer)
    }
    // The readable view of an issued invoice, with the row's actions.
    function ansehen(i, nummer) {
        if (!modell.ansehen(i, nummer))
            return
        eigeneAnsicht.zeile = i
        eigeneAnsicht.nummer = nummer
        eigeneAnsicht.open()
    }
    RechnungsAnsicht {
        id: eigeneAnsicht
        objectName: "eigeneAnsicht"
        property int zeile: -1
        property string nummer
        modell: dieseSeite.modell.ansicht
        aktionen: dieseSeite.modell.ansichtAktionen
        onAktion: name => {
            const i = zeile, n = nummer
            close()
            if (name === "sichern")
                dieseSeite.sichernUnter(dieseSeite.modell.speicherTitel(i, n),
                                        dieseSeite.modell.speicherVorschlag(i, n), ".pdf",
                                        pfad => dieseSeite.modell.pdfSichern(i, n, pfad))
            else if (name === "senden")
                dieseSeite.senden(i, n)
            else if (name === "teilen")
                dieseSeite.modell.teilen(i, n)
            else if (name === "stornieren")
                dieseSeite.modell.stornieren(i, n)
        }
    }

    // Opens the picker of the restore flow (also started from the creation page's backup card).
    function sicherungEinlesen() { sicherungWahl.open() }

    // Mail: the shared send dialog asks for the account first when none is set up.
    function senden(i, nummer) {
        const d = modell.versandDaten(i, nummer)
        if (!d.pdf)
            return
        sendenDialog.nummer = d.nummer
        sendenDialog.rechnungSenden(d.pdf, d.nummer, d.email, d.brutto, d.datum, d.faelligAm,
                                    d.waehrung)
    }
    SendenDialog {
        id: sendenDialog
        property string nummer
        onGesendet: (zeitpunkt, meldung) => modell.versendet(nummer, zeitpunkt)
    }

    Rueckfrage { modell: modell }

    // Every file this page writes goes through the program's own save dialog; `weiter` gets
    // the chosen path.
    function sichernUnter(titel, vorschlag, endung, weiter) {
        speichern.weiter = weiter
        speichern.endung = endung
        speichern.oeffnen(titel, vorschlag)
    }
    Speicherdialog {
        id: speichern
        objectName: "seitenSpeicherdialog"
        property var weiter: null
        onGewaehlt: pfad => {
            if (weiter)
                weiter(pfad)
        }
    }

    FileDialog {
        id: sicherungWahl
        title: "Welche Sicherung soll eingelesen werden?"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Sicherung (*.zip)"]
        currentFolder: modell.startOrdner()
        onAccepted: modell.sicherungPruefen(selectedFile)
    }

    Dialog {
        id: datevDialog
        objectName: "datevDialog"
        title: "An die Kanzlei geben"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(480, dieseSeite.width - 32)
        onAboutToShow: {
            berater.text = modell.datevBerater
            mandant.text = modell.datevMandant
            skr04.checked = modell.datevSkr04
            skr03.checked = !modell.datevSkr04
            datevJahr.currentIndex = modell.datevJahrIndex
        }
        onAccepted: {
            const b = berater.text, m = mandant.text, s = skr04.checked
            const jahr = modell.datevJahre[datevJahr.currentIndex]
            dieseSeite.sichernUnter("DATEV-Paket sichern", modell.datevVorschlag(), ".zip",
                                    pfad => modell.datevExport(b, m, s, jahr, pfad))
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Du bekommst eine ZIP-Datei mit dem Buchungsstapel eines Wirtschaftsjahres im DATEV-Format, seinen Rechnungen im Original und den in dem Jahr empfangenen Rechnungen. Die beiden Nummern stehen auf jedem Schreiben deiner Kanzlei — frag im Zweifel dort nach."
            }
            RowLayout {
                Label { text: "Wirtschaftsjahr"; Layout.rightMargin: 12 }
                ComboBox {
                    id: datevJahr
                    objectName: "datevJahr"
                    Accessible.name: "Wirtschaftsjahr"
                    model: modell.datevJahre.map(j => String(j))
                }
            }
            Label { text: "Beraternummer" }
            TextField {
                id: berater
                objectName: "beraternummer"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhDigitsOnly
                Accessible.name: "Beraternummer"
            }
            Label { text: "Mandantennummer" }
            TextField {
                id: mandant
                objectName: "mandantennummer"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhDigitsOnly
                Accessible.name: "Mandantennummer"
            }
            RowLayout {
                Label { text: "Kontenrahmen"; Layout.rightMargin: 12 }
                RadioButton { id: skr03; text: "SKR 03"; checked: true }
                RadioButton { id: skr04; text: "SKR 04" }
            }
        }
        footer: DialogButtonBox {
            Button { text: "Abbrechen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "paketErstellen"; text: "Paket erstellen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }

    Dialog {
        id: prueferDialog
        objectName: "prueferDialog"
        title: "Paket für die Betriebsprüfung"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(480, dieseSeite.width - 32)
        onAboutToShow: jahrWahl.currentIndex = 0
        onAccepted: {
            const jahr = modell.jahre[jahrWahl.currentIndex]
            dieseSeite.sichernUnter("Paket für die Betriebsprüfung sichern",
                                    modell.prueferVorschlag(jahr), ".zip",
                                    pfad => modell.prueferExport(jahr, pfad))
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Du bekommst ein ZIP mit allen Original-Datensätzen, einer Übersichtstabelle, Prüfsummen zu jeder Datei und einer vorbereiteten Verfahrensdokumentation."
            }
            RowLayout {
                Label { text: "Jahr"; Layout.rightMargin: 12 }
                ComboBox {
                    id: jahrWahl
                    Accessible.name: "Jahr"
                    model: modell.jahre.map(j => String(j))
                }
            }
        }
        footer: DialogButtonBox {
            Button { text: "Abbrechen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: "Paket erstellen"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }
}

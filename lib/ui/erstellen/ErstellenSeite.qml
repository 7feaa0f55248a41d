import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Dialogs
import QtCore
import Kontorello.Ui

// The "Erstellen" tab: the creation form, or the result view after issuing. Everything it
// shows comes from ErstellenModell; this file only lays out, binds and calls.
Page {
    id: seite
    objectName: "erstellenSeite"
    property var melder
    property alias modell: modell
    // "Sicherung einlesen" on the backup card: the frame runs the restore flow.
    signal sicherungEinlesenGewuenscht()
    // The readable view of the invoice just issued, shown on the invoices page.
    signal rechnungAnsehenGewuenscht(string nummer)
    readonly property var f: modell.f
    readonly property var zs: modell.z
    readonly property bool schmal: width < 360 + 48

    background: Rectangle { color: Farben.hintergrund }
    Material.accent: Farben.gruen
    Material.primary: Farben.gruen

    ErstellenModell {
        id: modell
        dienste: App
        onMeldung: (text) => snack.zeige(text)
        onRuecksicherungGewuenscht: seite.sicherungEinlesenGewuenscht()
        // The program's own save dialog starts where the user saved last (or in Documents),
        // never inside the data folder.
        onSpeicherDialog: (titel, dateiname, ordner) => speichernDialog.oeffnen(titel, dateiname)
    }

    Connections {
        target: seite.melder
        ignoreUnknownSignals: true
        function onReiterMelderChanged() { modell.reiterGewechselt(seite.melder.index) }
    }

    header: ToolBar {
        Material.background: Farben.hintergrund
        Material.elevation: 0
        Label {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            text: seite.zs.titel
            font.pointSize: 18
            font.weight: Font.DemiBold
            color: Farben.text
        }
    }

    // ---- building blocks ----------------------------------------------------------------

    // A switch whose text wraps, so that a narrow window never pushes the card wider.
    component Schalter: Switch {
        id: schalter
        Layout.fillWidth: true
        contentItem: Label {
            textFormat: Text.PlainText
            leftPadding: schalter.indicator.width + schalter.spacing
            text: schalter.text
            font: schalter.font
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
    }

    // What the official XRechnung rules would reject, as a grey box; hidden when nothing is.
    component XRechnungCheck: Rectangle {
        id: pruefBox
        property var hinweise: []
        visible: hinweise.length > 0
        implicitHeight: spalte.implicitHeight + 20
        radius: 8
        color: "#F1F5F9"
        ColumnLayout {
            id: spalte
            anchors.fill: parent
            anchors.margins: 10
            spacing: 4
            Label { text: "XRechnung-Check"; font.bold: true }
            Repeater {
                model: pruefBox.hinweise
                delegate: Label {
                    textFormat: Text.PlainText
                    required property string modelData
                    Layout.fillWidth: true
                    text: "• " + modelData
                    wrapMode: Text.Wrap
                    font.pointSize: 9
                }
            }
        }
    }

    component Karte: Rectangle {
        id: karte
        property string titel
        property string zusammenfassung
        property bool offen: true
        property bool klappbar: false
        signal aufklappen()
        default property alias inhalt: spalte.data
        Layout.fillWidth: true
        implicitHeight: aussen.implicitHeight + 32
        color: "white"
        border.color: "#E0DED8"
        radius: 12
        ColumnLayout {
            id: aussen
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: karte.offen || !karte.klappbar
                          ? karte.titel.toUpperCase()
                          : karte.titel.toUpperCase() + " · " + karte.zusammenfassung
                    font.pointSize: 9
                    font.letterSpacing: 1.2
                    font.weight: Font.DemiBold
                    color: Farben.textGrau
                    elide: Text.ElideRight
                }
                ToolButton {
                    visible: karte.klappbar
                    text: karte.offen ? "▴" : "▾"
                    Accessible.name: karte.offen ? "Einklappen" : "Aufklappen"
                    ToolTip.text: Accessible.name
                    onClicked: karte.aufklappen()
                }
            }
            ColumnLayout {
                id: spalte
                Layout.fillWidth: true
                visible: karte.offen
                spacing: 8
            }
        }
        TapHandler {
            enabled: karte.klappbar && !karte.offen
            onTapped: karte.aufklappen()
        }
    }

    // A labelled text field bound to one form field.
    component Feld: ColumnLayout {
        id: feld
        property string label
        property string name
        property string hilfe
        property bool hilfeRot: false
        property alias eingabe: eingabe
        Layout.fillWidth: true
        spacing: 2
        Label {
            textFormat: Text.PlainText
            text: feld.label
            font.pointSize: 9
            color: Farben.textGrau
        }
        TextField {
            id: eingabe
            objectName: "feld_" + feld.name
            Layout.fillWidth: true
            text: seite.f[feld.name] ?? ""
            onTextEdited: modell.setze(feld.name, text)
            Accessible.name: feld.label
            selectByMouse: true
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

    component Hinweis: Label {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pointSize: 10
        color: Farben.textGrau
    }

    component AmberBox: Rectangle {
        property alias text: amberText.text
        Layout.fillWidth: true
        implicitHeight: amberText.implicitHeight + 20
        radius: 8
        color: "#FEF3C7"
        border.color: Farben.amber
        Label {
            id: amberText
            textFormat: Text.PlainText
            anchors.fill: parent
            anchors.margins: 10
            wrapMode: Text.Wrap
            font.pointSize: 10
            color: "#78350F"
        }
    }

    // Segmented control: a group of checkable buttons.
    component Segmente: RowLayout {
        id: segmente
        property var eintraege: []   // [{wert, text}]
        property string wert
        signal gewaehlt(string wert)
        spacing: 0
        Repeater {
            model: segmente.eintraege
            delegate: Button {
                required property var modelData
                Layout.fillWidth: true
                text: modelData.text
                checkable: true
                checked: segmente.wert === modelData.wert
                flat: !checked
                highlighted: checked
                Accessible.name: modelData.text
                onClicked: segmente.gewaehlt(modelData.wert)
            }
        }
    }

    component Auswahl: RowLayout {
        id: auswahl
        property string label
        property var eintraege: []   // [{wert, text}]
        property var wert
        signal gewaehlt(var wert)
        Layout.fillWidth: true
        Label { textFormat: Text.PlainText; text: auswahl.label; visible: auswahl.label !== "" }
        ComboBox {
            Layout.fillWidth: true
            model: auswahl.eintraege
            textRole: "text"
            valueRole: "wert"
            currentIndex: Math.max(0, indexOfValue(auswahl.wert))
            onActivated: auswahl.gewaehlt(currentValue)
            Accessible.name: auswahl.label
        }
    }

    component DatumZeile: RowLayout {
        id: datumZeile
        property string label
        property string name
        Layout.fillWidth: true
        Label { textFormat: Text.PlainText; text: datumZeile.label; Layout.preferredWidth: 120 }
        Button {
            text: seite.f[datumZeile.name] !== "" ? seite.f[datumZeile.name] : "wählen"
            Accessible.name: datumZeile.label
            flat: true
            onClicked: datumDialog.waehle(datumZeile.name, seite.zs[datumZeile.name + "Iso"])
        }
    }

    // ---- the form ------------------------------------------------------------------------

    ScrollView {
        id: formular
        objectName: "formular"
        anchors.fill: parent
        visible: !seite.zs.ergebnisDa
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: karten
            objectName: "karten"
            width: Math.min(760, formular.availableWidth - 24)
            x: (formular.availableWidth - width) / 2
            spacing: 12

            Item { implicitHeight: 4 }

            // 1. Due recurring invoices
            Karte {
                titel: "Fällige Dauerrechnungen"
                visible: modell.faellige.anzahl > 0
                Repeater {
                    model: modell.faellige
                    delegate: RowLayout {
                        required property string id
                        required property string titel
                        required property string periode
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: titel; font.bold: true }
                            Hinweis { text: periode }
                        }
                        Button {
                            text: "Jetzt ausstellen"
                            enabled: !modell.beschaeftigt
                            onClicked: modell.stelleDauerAus(id)
                        }
                    }
                }
            }

            // 2. Saved drafts
            Karte {
                titel: "Gespeicherte Entwürfe"
                visible: modell.entwuerfe.anzahl > 0
                Repeater {
                    model: modell.entwuerfe
                    delegate: RowLayout {
                        required property string id
                        required property string titel
                        required property string zeile
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: titel; font.bold: true; Layout.fillWidth: true; elide: Text.ElideRight }
                            Hinweis { text: zeile }
                        }
                        Button {
                            text: "Laden"
                            enabled: !modell.beschaeftigt
                            onClicked: modell.entwurfLaden(id)
                        }
                        ToolButton {
                            text: "🗑"
                            Accessible.name: "Entwurf löschen"
                            ToolTip.text: "Entwurf löschen"
                            ToolTip.visible: hovered
                            enabled: !modell.beschaeftigt
                            onClicked: modell.entwurfLoeschen(id)
                        }
                    }
                }
            }

            // 3. Kind of document and tax case
            Karte {
                titel: "Rechnungsart & Steuerfall"
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: [{ wert: "standard", text: "Rechnung" },
                                { wert: "angebot", text: "Angebot" },
                                { wert: "anzahlung", text: "Anzahlung" },
                                { wert: "schluss", text: "Schlussrechnung" },
                                { wert: "gutschrift", text: "Gutschrift" }]
                        delegate: Button {
                            required property var modelData
                            objectName: "art_" + modelData.wert
                            text: modelData.text
                            checkable: true
                            checked: seite.f.art === modelData.wert
                            Accessible.name: modelData.text
                            Material.background: checked ? Farben.gruen : "white"
                            Material.foreground: checked ? "white" : Farben.text
                            onClicked: modell.setze("art", modelData.wert)
                        }
                    }
                }
                Segmente {
                    Layout.fillWidth: true
                    eintraege: [{ wert: "inland", text: "Inland" },
                                { wert: "euRc", text: "EU (RC)" },
                                { wert: "drittland", text: "Drittland" }]
                    wert: seite.f.steuerfall
                    onGewaehlt: (w) => modell.setze("steuerfall", w)
                }
                Hinweis {
                    visible: seite.f.steuerfall === "euRc"
                    text: "Sonstige Leistung an EU-Unternehmer: keine USt, Hinweis „Reverse Charge\" und beide USt-IdNrn. auf der Rechnung. Denk an die Zusammenfassende Meldung (ZM)."
                }
                Hinweis {
                    visible: seite.f.steuerfall === "drittland"
                    text: "Leistung an Unternehmer außerhalb der EU: nicht im Inland steuerbar, kein USt-Ausweis (§ 3a Abs. 2 UStG)."
                }
                AmberBox {
                    objectName: "drittlandWarnung"
                    visible: seite.zs.drittlandWarnung
                    text: "Für Rechnungen ins Drittland brauchst du deine STEUERNUMMER in den Firmendaten. Die USt-IdNr. darf hier nicht auf die Rechnung — ohne Steuernummer bliebe sie ohne Kennung des Leistenden."
                }
                CheckBox {
                    visible: seite.f.sprache !== "de"
                    text: "Zweisprachig (Landessprache und Deutsch)"
                    checked: seite.f.zweisprachig
                    onToggled: modell.setze("zweisprachig", checked)
                }
                Hinweis {
                    visible: seite.f.sprache !== "de"
                    text: "Der Empfänger liest seine Sprache, deine Buchhaltung und der Prüfer lesen Deutsch."
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label { text: "Rechnungstexte" }
                    ComboBox {
                        Layout.fillWidth: true
                        model: seite.zs.sprachen
                        textRole: "label"
                        valueRole: "code"
                        currentIndex: seite.zs.sprachIndex
                        Accessible.name: "Rechnungstexte"
                        onActivated: modell.setze("sprache", currentValue)
                    }
                    Label { text: "Währung  "; visible: seite.zs.waehrungWaehlbar }
                    ComboBox {
                        visible: seite.zs.waehrungWaehlbar
                        model: ["EUR", "USD", "CHF", "GBP"]
                        currentIndex: Math.max(0, model.indexOf(seite.f.waehrung))
                        Accessible.name: "Währung"
                        onActivated: modell.setze("waehrung", currentText)
                    }
                }
            }

            // 4. Seller data
            Karte {
                id: firmaKarte
                titel: "Meine Firmendaten"
                klappbar: true
                offen: seite.f.firmaOffen
                zusammenfassung: seite.zs.firmaZusammenfassung
                onAufklappen: modell.setze("firmaOffen", !offen)
                Feld { label: "Firma / Name *"; name: "fName" }
                Feld { label: "Straße und Hausnummer *"; name: "fStrasse" }
                RowLayout {
                    Layout.fillWidth: true
                    Feld { label: "PLZ *"; name: "fPlz"; Layout.fillWidth: false; Layout.preferredWidth: 110 }
                    Feld { label: "Ort *"; name: "fOrt" }
                }
                Feld {
                    label: "USt-IdNr. (oder unten Steuernummer) *"; name: "fUstId"
                    hilfe: seite.zs.ustIdBefund.text ?? ""; hilfeRot: seite.zs.ustIdBefund.fehler ?? false
                }
                Feld {
                    label: "Steuernummer"; name: "fSteuernummer"
                    hilfe: seite.zs.steuernummerBefund.text ?? ""; hilfeRot: seite.zs.steuernummerBefund.fehler ?? false
                }
                Feld { label: "IBAN (für den Zahlhinweis)"; name: "fIban" }
                Feld { label: "E-Mail"; name: "fEmail" }
                Feld { label: "Telefon"; name: "fTelefon" }
                RowLayout {
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: seite.zs.logoText; wrapMode: Text.Wrap }
                    Button {
                        text: seite.zs.hatLogo ? "Ändern" : "Wählen"
                        enabled: !modell.beschaeftigt
                        onClicked: logoDialog.open()
                    }
                    Button {
                        visible: seite.zs.hatLogo
                        text: "Entfernen"
                        enabled: !modell.beschaeftigt
                        onClicked: modell.logoEntfernen()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; objectName: "designZeile"; Layout.fillWidth: true; text: seite.zs.designText }
                    Button {
                        objectName: "designAendern"
                        text: "Ändern"
                        Accessible.name: "Aussehen ändern"
                        enabled: !modell.beschaeftigt
                        onClicked: { modell.designWaehlen(); designDialog.open() }
                    }
                }
                Schalter {
                    visible: seite.f.steuerfall === "inland"
                    text: "Kleinunternehmer (§ 19 UStG, ohne USt)"
                    checked: seite.f.kleinunternehmer
                    onToggled: modell.setze("kleinunternehmer", checked)
                }
            }

            // 5. Backup and number range
            ErstellenSicherung { modell: modell }
            ErstellenNummernkreis { modell: modell }

            // 6. Buyer
            Karte {
                titel: "Kunde"
                Auswahl {
                    visible: seite.zs.kundenAuswahl.length > 1
                    label: "Bestandskunde"
                    eintraege: seite.zs.kundenAuswahl.map((t, i) => ({ wert: i, text: t }))
                    wert: seite.zs.kundeIndex
                    onGewaehlt: (w) => modell.kundeWaehlen(w)
                }
                Hinweis { visible: seite.zs.hatKunde; text: seite.zs.kundeZeile ?? "" }
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: !seite.zs.hatKunde
                    Feld { label: "Name / Firma *"; name: "kName" }
                    Feld { label: "Straße und Hausnummer"; name: "kStrasse" }
                    RowLayout {
                        Layout.fillWidth: true
                        Feld {
                            label: "PLZ"; name: "kPlz"; Layout.fillWidth: false; Layout.preferredWidth: 100
                            Layout.alignment: Qt.AlignTop
                            hilfe: seite.zs.feldHinweise.kPlz ?? ""
                        }
                        Feld {
                            label: "Ort"; name: "kOrt"; Layout.alignment: Qt.AlignTop
                            hilfe: seite.zs.feldHinweise.kOrt ?? ""
                        }
                    }
                    // ISO country codes with their names; a typed text that is no code is
                    // refused by the model, which says why.
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: "Land"; font.pointSize: 9; color: Farben.textGrau }
                        ComboBox {
                            id: landWahl
                            objectName: "feld_kLand"
                            Layout.fillWidth: true
                            editable: true
                            model: seite.zs.laender
                            textRole: "label"
                            valueRole: "code"
                            currentIndex: indexOfValue(seite.f.kLand)
                            Accessible.name: "Land"
                            onActivated: modell.setze("kLand", currentValue)
                            onAccepted: {
                                const treffer = find(editText)
                                modell.setze("kLand", treffer >= 0 ? valueAt(treffer) : editText)
                                editText = Qt.binding(() => textAt(currentIndex))
                            }
                        }
                        Label {
                            visible: (seite.zs.feldHinweise.kLand ?? "") !== ""
                            Layout.fillWidth: true
                            text: seite.zs.feldHinweise.kLand ?? ""
                            wrapMode: Text.Wrap
                            font.pointSize: 9
                            color: Farben.rot
                        }
                    }
                    Feld { label: "E-Mail"; name: "kEmail"; hilfe: seite.zs.feldHinweise.kEmail ?? "" }
                    Feld {
                        label: "USt-IdNr. des Kunden (Pflicht bei EU/RC)"; name: "kUstId"
                        hilfe: seite.zs.kundenUstIdBefund.text ?? ""; hilfeRot: seite.zs.kundenUstIdBefund.fehler ?? false
                    }
                }
                Feld { label: "Leitweg-ID / Kundenreferenz"; name: "kReferenz" }
                Feld {
                    visible: seite.f.art === "gutschrift"
                    label: "Korrigiert Rechnung Nr. * (z. B. RE-2026-0017)"; name: "gsReferenz"
                }
                Hinweis {
                    visible: seite.f.art === "gutschrift"
                    text: "Gutschrift als Rechnungskorrektur (Typ 384): Positionen normal erfassen — sie werden automatisch als Minderung (negativ) verbucht und der Originalrechnung zugeordnet."
                }
                // Hints for public-sector portals: never a block.
                XRechnungCheck {
                    objectName: "xrechnungCheck"
                    Layout.fillWidth: true
                    hinweise: seite.zs.hinweise
                }
            }

            // 7. Down payments
            Karte {
                titel: "Anzahlungen verrechnen"
                visible: seite.f.art === "schluss"
                Hinweis {
                    visible: !seite.zs.hatKunde
                    text: "Bestandskunden wählen, um offene Anzahlungen zu sehen."
                }
                Hinweis {
                    visible: seite.zs.hatKunde && modell.anzahlungsListe.anzahl === 0
                    text: "Keine offenen Anzahlungen für diesen Kunden."
                }
                Repeater {
                    model: modell.anzahlungsListe
                    delegate: CheckBox {
                        id: anzahlung
                        text: model.text
                        contentItem: Text {
                            leftPadding: anzahlung.indicator.width + anzahlung.spacing
                            text: anzahlung.text
                            textFormat: Text.PlainText
                            font: anzahlung.font
                            color: anzahlung.Material.foreground
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        checked: model.gewaehlt
                        onToggled: modell.anzahlungWaehlen(model.nummer, checked)
                    }
                }
            }

            // 8. Supply
            Karte {
                titel: "Leistung"
                Hinweis { text: "Wann wurde geleistet? Pflichtangabe, sobald es nicht der Rechnungstag ist (§ 14 Abs. 4 Nr. 6 UStG)." }
                Segmente {
                    Layout.fillWidth: true
                    eintraege: [{ wert: "rechnungsdatum", text: "Am Rechnungstag" },
                                { wert: "tag", text: "An einem Tag" },
                                { wert: "zeitraum", text: "Über einen Zeitraum" }]
                    wert: seite.f.leistungsart
                    onGewaehlt: (w) => modell.setze("leistungsart", w)
                }
                DatumZeile { visible: seite.f.leistungsart === "tag"; label: "Leistungsdatum"; name: "leistungAm" }
                DatumZeile { visible: seite.f.leistungsart === "zeitraum"; label: "Von"; name: "leistungVon" }
                DatumZeile { visible: seite.f.leistungsart === "zeitraum"; label: "Bis"; name: "leistungBis" }
                Label {
                    visible: seite.f.leistungsart === "zeitraum" && seite.zs.endeVorAnfang
                    text: "Das Ende liegt vor dem Anfang."
                    color: Farben.rot
                }
                AmberBox {
                    visible: seite.zs.anzahlungLeistungHinweis
                    text: "Bei einer Anzahlung ist die Leistung noch nicht erbracht — ein Leistungszeitpunkt gehört dort in der Regel nicht auf den Beleg."
                }
            }

            // 9. Line items
            Karte {
                id: positionenKarte
                titel: "Positionen"
                Repeater {
                    model: modell.positionen
                    delegate: ColumnLayout {
                        id: zeile
                        required property int index
                        required property string bezeichnung
                        required property string menge
                        required property string preis
                        required property string einheit
                        required property int satzBp
                        required property string langHinweis
                        Layout.fillWidth: true
                        spacing: 4
                        Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Leistung / Artikel *"; font.pointSize: 9; color: Farben.textGrau }
                        TextArea {
                            objectName: "bezeichnung" + zeile.index
                            Layout.fillWidth: true
                            text: zeile.bezeichnung
                            wrapMode: TextEdit.Wrap
                            Layout.minimumHeight: 2 * font.pixelSize * 1.6
                            Layout.maximumHeight: 5 * font.pixelSize * 1.6 + 16
                            Accessible.name: "Leistung / Artikel *"
                            inputMethodHints: Qt.ImhNone
                            onTextChanged: if (text !== zeile.bezeichnung) modell.setzeZeile(zeile.index, "bezeichnung", text)
                        }
                        Hinweis { visible: zeile.langHinweis !== ""; text: zeile.langHinweis; color: "#B45309" }
                        RowLayout {
                            Button {
                                text: "Aus Artikelstamm"
                                flat: true
                                enabled: !modell.beschaeftigt
                                onClicked: artikelDialog.zeigeFuer(zeile.index)
                            }
                            Button {
                                visible: modell.positionen.anzahl > 1
                                text: "Position entfernen"
                                flat: true
                                onClicked: modell.zeileEntfernen(zeile.index)
                            }
                        }
                        GridLayout {
                            Layout.fillWidth: true
                            columns: positionenKarte.width < 360 ? 2 : 4
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Menge"; font.pointSize: 9; color: Farben.textGrau }
                                TextField {
                                    objectName: "menge" + zeile.index
                                    Layout.fillWidth: true
                                    text: zeile.menge
                                    Accessible.name: "Menge"
                                    onTextEdited: modell.setzeZeile(zeile.index, "menge", text)
                                }
                            }
                            ComboBox {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignBottom
                                model: seite.zs.einheiten
                                textRole: "label"
                                valueRole: "code"
                                currentIndex: Math.max(0, indexOfValue(zeile.einheit))
                                Accessible.name: "Einheit"
                                onActivated: modell.setzeZeile(zeile.index, "einheit", currentValue)
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "Preis netto €"; font.pointSize: 9; color: Farben.textGrau }
                                TextField {
                                    objectName: "preis" + zeile.index
                                    Layout.fillWidth: true
                                    text: zeile.preis
                                    Accessible.name: "Preis netto €"
                                    onTextEdited: modell.setzeZeile(zeile.index, "preis", text)
                                }
                            }
                            // The tax case fixes the rate of every line: shown, not offered.
                            Label {
                                visible: seite.zs.festerSatz !== ""
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignBottom
                                bottomPadding: 12
                                text: seite.zs.festerSatz
                                wrapMode: Text.Wrap
                                Accessible.name: "USt-Satz " + text
                            }
                            ComboBox {
                                visible: seite.zs.festerSatz === ""
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignBottom
                                model: [{ wert: 1900, text: "19 %" }, { wert: 700, text: "7 %" }, { wert: 0, text: "0 %" }]
                                textRole: "text"
                                valueRole: "wert"
                                currentIndex: Math.max(0, indexOfValue(zeile.satzBp))
                                Accessible.name: "USt-Satz"
                                onActivated: modell.setzeZeile(zeile.index, "satzBp", currentValue)
                            }
                        }
                        MenuSeparator { Layout.fillWidth: true; visible: zeile.index < modell.positionen.anzahl - 1 }
                    }
                }
                Button {
                    text: "Position hinzufügen"
                    flat: true
                    onClicked: modell.zeileHinzufuegen()
                }
            }

            // 10. Payment
            Karte {
                titel: "Zahlung"
                Auswahl {
                    label: "Zahlungsziel"
                    eintraege: [7, 14, 30].map((t) => ({ wert: t, text: t + " Tage" }))
                    wert: seite.f.zahlungszielTage
                    onGewaehlt: (w) => modell.setze("zahlungszielTage", w)
                }
                RowLayout {
                    Layout.fillWidth: true
                    Auswahl {
                        label: "Skonto"
                        eintraege: [{ wert: -1, text: "kein Skonto" }, { wert: 100, text: "1 %" },
                                    { wert: 200, text: "2 %" }, { wert: 300, text: "3 %" }]
                        wert: seite.f.skontoProzentBp
                        onGewaehlt: (w) => modell.setze("skontoProzentBp", w)
                    }
                    Auswahl {
                        visible: seite.f.skontoProzentBp > 0
                        label: "  binnen  "
                        eintraege: [7, 10, 14].map((t) => ({ wert: t, text: t + " Tagen" }))
                        wert: seite.f.skontoTage
                        onGewaehlt: (w) => modell.setze("skontoTage", w)
                    }
                }
                // Where the terms come from; new invoices start from the saved defaults.
                Hinweis { objectName: "bedingungenHerkunft"; text: seite.zs.bedingungenHerkunft ?? "" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Button {
                        text: "Als meinen Standard speichern"
                        flat: true
                        enabled: !modell.beschaeftigt
                        onClicked: modell.bedingungenAlsStandard(false)
                    }
                    Button {
                        visible: seite.zs.hatKunde
                        text: "Als Standard für diesen Kunden"
                        flat: true
                        enabled: !modell.beschaeftigt
                        onClicked: modell.bedingungenAlsStandard(true)
                    }
                }
                Schalter {
                    visible: seite.f.art === "standard"
                    text: "Wiederkehrend (Dauerrechnung)"
                    checked: seite.f.wiederkehrend
                    onToggled: modell.setze("wiederkehrend", checked)
                }
                Auswahl {
                    visible: seite.f.art === "standard" && seite.f.wiederkehrend
                    label: "Intervall"
                    eintraege: [{ wert: "monatlich", text: "monatlich" },
                                { wert: "quartalsweise", text: "quartalsweise" },
                                { wert: "jaehrlich", text: "jährlich" }]
                    wert: seite.f.intervall
                    onGewaehlt: (w) => modell.setze("intervall", w)
                }
                Hinweis {
                    visible: seite.f.art === "standard" && seite.f.wiederkehrend
                    text: "Die erste Rechnung wird sofort ausgestellt (Leistungs-zeitraum = erste Periode). Folgeperioden erscheinen oben als „fällig\" — ein Tipp stellt aus."
                }
            }

            // 11. Running total
            Rectangle {
                objectName: "summe"
                visible: seite.zs.hatSumme
                Layout.fillWidth: true
                implicitHeight: summenSpalte.implicitHeight + 32
                radius: 12
                color: "#F0FDF4"
                border.color: "#BBF7D0"
                ColumnLayout {
                    id: summenSpalte
                    anchors.fill: parent
                    anchors.margins: 16
                    RowLayout {
                        Label { text: "Netto"; Layout.fillWidth: true }
                        Label { textFormat: Text.PlainText; objectName: "summeNetto"; text: seite.zs.netto ?? "" }
                    }
                    Repeater {
                        model: seite.zs.ustGruppen ?? []
                        delegate: RowLayout {
                            required property var modelData
                            Label { textFormat: Text.PlainText; text: modelData.label; Layout.fillWidth: true }
                            Label { textFormat: Text.PlainText; text: modelData.betrag }
                        }
                    }
                    MenuSeparator { Layout.fillWidth: true }
                    RowLayout {
                        Label { text: "Gesamtbetrag"; Layout.fillWidth: true; font.bold: true; font.pointSize: 14 }
                        Label { textFormat: Text.PlainText; objectName: "summeGesamt"; text: seite.zs.gesamt ?? ""; font.bold: true; font.pointSize: 14 }
                    }
                }
            }

            // 12. Actions: side by side, stacked on a narrow window
            GridLayout {
                Layout.fillWidth: true
                columns: seite.schmal ? 1 : 2
                Button {
                    Layout.fillWidth: true
                    text: "Vorschau als PDF (Entwurf)"
                    enabled: !modell.beschaeftigt
                    onClicked: modell.vorschau()
                }
                Button {
                    objectName: "entwurfKnopf"
                    Layout.fillWidth: true
                    text: seite.zs.entwurfKnopf
                    enabled: !modell.beschaeftigt
                    onClicked: modell.entwurfSpeichern()
                }
            }
            Button {
                objectName: "hauptKnopf"
                Layout.fillWidth: true
                text: seite.zs.hauptKnopf
                highlighted: true
                enabled: !modell.beschaeftigt
                onClicked: modell.ausstellen()
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: modell.beschaeftigt
                running: visible
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: seite.zs.fussText
                font.pointSize: 9
                color: Farben.textGrau
            }
            Item { implicitHeight: 24 }
        }
    }

    // ---- result view ---------------------------------------------------------------------

    ScrollView {
        id: ergebnisAnsicht
        objectName: "ergebnisAnsicht"
        anchors.fill: parent
        visible: seite.zs.ergebnisDa
        contentWidth: availableWidth
        ColumnLayout {
            width: Math.min(760, ergebnisAnsicht.availableWidth - 24)
            x: (ergebnisAnsicht.availableWidth - width) / 2
            spacing: 12
            Item { implicitHeight: 4 }
            Rectangle {
                objectName: "ergebnisBand"
                Layout.fillWidth: true
                implicitHeight: band.implicitHeight + 40
                radius: 12
                color: seite.zs.ergebnisGruen ? Farben.gruen : seite.zs.ergebnisAmber ? Farben.amber : Farben.rot
                ColumnLayout {
                    id: band
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        objectName: "ergebnisNummer"
                        text: seite.zs.ergebnisNummer ?? ""
                        color: "white"
                        font.pointSize: 24
                        font.bold: true
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: seite.zs.ergebnisText ?? ""
                        color: "white"
                        wrapMode: Text.Wrap
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "ergebnisBetrag"
                        text: seite.zs.ergebnisBetrag ?? ""
                        color: "white"
                        font.pointSize: 16
                    }
                }
            }
            // The hand-over bar for the invoice as read back, in a white bordered box.
            Rectangle {
                objectName: "ergebnisUebergabe"
                Layout.fillWidth: true
                visible: modell.rueckgelesen !== undefined
                implicitHeight: leiste.implicitHeight + 24
                radius: 12
                color: "white"
                border.color: "#E0DED8"
                UebergabeLeiste {
                    id: leiste
                    anchors.fill: parent
                    anchors.margins: 12
                    ergebnis: modell.rueckgelesen
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: seite.zs.hatAusgestellt
                Button {
                    objectName: "rechnungAnsehen"
                    Layout.fillWidth: true
                    visible: (seite.zs.ergebnisNummer ?? "") !== ""
                    text: "Rechnung ansehen"
                    Accessible.name: text
                    onClicked: seite.rechnungAnsehenGewuenscht(seite.zs.ergebnisNummer)
                }
                Button {
                    Layout.fillWidth: true
                    text: "Als ZUGFeRD-PDF sichern"
                    enabled: !modell.beschaeftigt
                    onClicked: modell.sichereZugferd()
                }
                Button {
                    Layout.fillWidth: true
                    text: "Als ZUGFeRD-PDF teilen (mit Logo)"
                    enabled: !modell.beschaeftigt
                    onClicked: modell.teileZugferd()
                }
                Button {
                    objectName: "mailKnopf"
                    Layout.fillWidth: true
                    text: "Per E-Mail an den Kunden"
                    enabled: !modell.beschaeftigt
                    onClicked: seite.mailSenden()
                }
            }
            Button {
                objectName: "naechsteRechnung"
                Layout.fillWidth: true
                text: "Nächste Rechnung erstellen"
                highlighted: true
                onClicked: modell.neueRechnungBeginnen()
            }
        }
    }

    // ---- dialogs -------------------------------------------------------------------------

    // The shared send dialog asks for the account first when none is set up.
    function mailSenden() {
        const d = modell.versandDaten()
        if (!d.pdf)
            return
        sendenDialog.rechnungSenden(d.pdf, d.nummer, d.email, d.brutto, d.datum, d.faelligAm,
                                    d.waehrung)
    }
    SendenDialog {
        id: sendenDialog
        objectName: "erstellenSendenDialog"
        onGesendet: (zeitpunkt, meldung) => modell.versendet(zeitpunkt)
    }

    // The questions of the issuing flow; the buttons answer the model.
    Dialog {
        id: frageDialog
        objectName: "frageDialog"
        Material.accent: Farben.gruen
        property string offeneArt
        // Copies, so the dialog keeps its texts while it fades out.
        property string frageText
        property var knoepfe: []
        property var hinweise: []
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(520, seite.width - 32)
        closePolicy: Popup.CloseOnEscape
        // A Column, not a layout: the dialog sizes to the wrapped height of its texts.
        Column {
            width: parent.width
            spacing: 12
            Label {
                textFormat: Text.PlainText
                objectName: "frageText"
                width: parent.width
                text: frageDialog.frageText
                wrapMode: Text.Wrap
            }
            XRechnungCheck {
                objectName: "frageHinweise"
                width: parent.width
                hinweise: frageDialog.hinweise
            }
        }
        footer: DialogButtonBox {
            Repeater {
                model: frageDialog.knoepfe
                delegate: Button {
                    required property string modelData
                    required property int index
                    objectName: "frageKnopf" + index
                    text: modelData
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                    onClicked: modell.antworte(index)
                }
            }
        }
        onClosed: if (offeneArt !== "" && modell.frage.art === offeneArt) modell.antworte(-1)
        Connections {
            target: modell
            function onFrageChanged() {
                if (modell.frage.art) {
                    frageDialog.offeneArt = modell.frage.art
                    frageDialog.title = modell.frage.titel
                    frageDialog.frageText = modell.frage.text
                    frageDialog.knoepfe = modell.frage.knoepfe
                    frageDialog.hinweise = modell.frage.hinweise || []
                    frageDialog.open()
                } else {
                    frageDialog.offeneArt = ""
                    frageDialog.close()
                }
            }
        }
    }

    ErstellenDesignDialog {
        id: designDialog
        modell: modell
    }

    Dialog {
        id: artikelDialog
        objectName: "artikelDialog"
        property int zeile: 0
        function zeigeFuer(i) { zeile = i; modell.artikelWaehlen(i); open() }
        title: "Artikel oder Leistung"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(480, seite.width - 32)
        ColumnLayout {
            width: parent.width
            Hinweis {
                visible: modell.artikel.anzahl === 0
                text: "Noch nichts gespeichert. Erfasse die Position und lege sie unten als Vorlage an."
            }
            Repeater {
                model: modell.artikel
                delegate: ItemDelegate {
                    required property int index
                    required property string bezeichnung
                    required property string zeile
                    Layout.fillWidth: true
                    text: bezeichnung
                    Accessible.name: bezeichnung
                    contentItem: ColumnLayout {
                        Label { textFormat: Text.PlainText; text: bezeichnung; font.bold: true }
                        Label { textFormat: Text.PlainText; text: zeile; color: Farben.textGrau }
                    }
                    onClicked: { artikelDialog.close(); modell.artikelUebernehmen(artikelDialog.zeile, index) }
                }
            }
            MenuSeparator { Layout.fillWidth: true }
            ItemDelegate {
                Layout.fillWidth: true
                text: "Diese Position als Vorlage speichern"
                icon.color: Farben.gruen
                contentItem: Label {
                    text: "<font color='" + Farben.gruen + "'>＋</font>  Diese Position als Vorlage speichern"
                    textFormat: Text.StyledText
                }
                onClicked: { artikelDialog.close(); modell.alsVorlageSpeichern(artikelDialog.zeile) }
            }
        }
    }

    Dialog {
        id: datumDialog
        property string feld
        property date anzeige: new Date()
        function waehle(name, iso) {
            feld = name
            anzeige = iso ? new Date(iso + "T12:00:00") : new Date(seite.zs.heute + "T12:00:00")
            open()
        }
        title: "Datum wählen"
        modal: true
        anchors.centerIn: Overlay.overlay
        standardButtons: Dialog.Cancel
        ColumnLayout {
            RowLayout {
                Layout.fillWidth: true
                ToolButton {
                    text: "‹"
                    Accessible.name: "Voriger Monat"
                    enabled: new Date(datumDialog.anzeige.getFullYear(), datumDialog.anzeige.getMonth(), 1) > new Date(seite.zs.datumMin + "T00:00:00")
                    onClicked: datumDialog.anzeige = new Date(datumDialog.anzeige.getFullYear(), datumDialog.anzeige.getMonth() - 1, 15)
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: datumDialog.anzeige.toLocaleDateString(Qt.locale("de_DE"), "MMMM yyyy")
                }
                ToolButton {
                    text: "›"
                    Accessible.name: "Nächster Monat"
                    enabled: new Date(datumDialog.anzeige.getFullYear(), datumDialog.anzeige.getMonth() + 1, 1) <= new Date(seite.zs.datumMax + "T00:00:00")
                    onClicked: datumDialog.anzeige = new Date(datumDialog.anzeige.getFullYear(), datumDialog.anzeige.getMonth() + 1, 15)
                }
            }
            DayOfWeekRow { locale: Qt.locale("de_DE"); Layout.fillWidth: true }
            MonthGrid {
                Layout.fillWidth: true
                locale: Qt.locale("de_DE")
                month: datumDialog.anzeige.getMonth()
                year: datumDialog.anzeige.getFullYear()
                onClicked: (tag) => {
                    const iso = tag.getFullYear() + "-" + String(tag.getMonth() + 1).padStart(2, "0")
                              + "-" + String(tag.getDate()).padStart(2, "0")
                    modell.setze(datumDialog.feld, iso)
                    datumDialog.close()
                }
            }
        }
    }

    Speicherdialog {
        id: speichernDialog
        onGewaehlt: pfad => modell.sichereNach(pfad)
    }

    FileDialog {
        id: logoDialog
        title: "Logo wählen"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Bilder (*.png *.jpg *.jpeg)", "Alle Dateien (*)"]
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        onAccepted: modell.logoSetzen(selectedFile.toString())
    }

    // ---- notices -------------------------------------------------------------------------

    Popup {
        id: snack
        objectName: "snack"
        property string text
        function zeige(t) { text = t; open(); snackZeit.restart() }
        x: (seite.width - width) / 2
        y: seite.height - height - 16
        width: Math.min(560, seite.width - 32)
        padding: 14
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: "#323232"; radius: 6 }
        contentItem: Label {
            textFormat: Text.PlainText
            text: snack.text
            color: "white"
            wrapMode: Text.Wrap
        }
        Timer { id: snackZeit; interval: 4000; onTriggered: snack.close() }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Dialogs
import QtCore
import Kontorello.Ui

// The seller's own data (the profile), logo and design; folds once complete.
ErstellenKarte {
    id: karte
    required property var modell
    readonly property var f: modell.f
    readonly property var zs: modell.z
    titel: "Meine Firmendaten"
    klappbar: true
    offen: karte.f.firmaOffen
    zusammenfassung: karte.zs.firmaZusammenfassung
    onAufklappen: karte.modell.setze("firmaOffen", !offen)
    ErstellenFeld { modell: karte.modell; label: "Firma / Name *"; name: "fName" }
    ErstellenFeld { modell: karte.modell; label: "Straße und Hausnummer *"; name: "fStrasse" }
    RowLayout {
        Layout.fillWidth: true
        ErstellenFeld { modell: karte.modell; label: "PLZ *"; name: "fPlz"; Layout.fillWidth: false; Layout.preferredWidth: 110 }
        ErstellenFeld { modell: karte.modell; label: "Ort *"; name: "fOrt" }
    }
    ErstellenFeld {
        modell: karte.modell
        label: "USt-IdNr. (oder unten Steuernummer) *"; name: "fUstId"
        hilfe: karte.zs.ustIdBefund.text ?? ""; hilfeRot: karte.zs.ustIdBefund.fehler ?? false
    }
    ErstellenFeld {
        modell: karte.modell
        label: "Steuernummer"; name: "fSteuernummer"
        hilfe: karte.zs.steuernummerBefund.text ?? ""; hilfeRot: karte.zs.steuernummerBefund.fehler ?? false
    }
    ErstellenFeld { modell: karte.modell; label: "IBAN (für den Zahlhinweis)"; name: "fIban" }
    ErstellenFeld { modell: karte.modell; label: "E-Mail"; name: "fEmail" }
    ErstellenFeld { modell: karte.modell; label: "Telefon"; name: "fTelefon" }
    RowLayout {
        Layout.fillWidth: true
        Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: karte.zs.logoText; wrapMode: Text.Wrap }
        Button {
            text: karte.zs.hatLogo ? "Ändern" : "Wählen"
            enabled: !karte.modell.beschaeftigt
            onClicked: logoDialog.open()
        }
        Button {
            visible: karte.zs.hatLogo
            text: "Entfernen"
            enabled: !karte.modell.beschaeftigt
            onClicked: karte.modell.logoEntfernen()
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Label { textFormat: Text.PlainText; objectName: "designZeile"; Layout.fillWidth: true; text: karte.zs.designText }
        Button {
            objectName: "designAendern"
            text: "Ändern"
            Accessible.name: "Aussehen ändern"
            enabled: !karte.modell.beschaeftigt
            onClicked: { karte.modell.designWaehlen(); designDialog.open() }
        }
    }
    ErstellenSchalter {
        visible: karte.f.steuerfall === "inland"
        text: "Kleinunternehmer (§ 19 UStG, ohne USt)"
        checked: karte.f.kleinunternehmer
        onToggled: karte.modell.setze("kleinunternehmer", checked)
    }

    ErstellenDesignDialog {
        id: designDialog
        modell: karte.modell
    }

    FileDialog {
        id: logoDialog
        title: "Logo wählen"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Bilder (*.png *.jpg *.jpeg)", "Alle Dateien (*)"]
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        onAccepted: karte.modell.logoSetzen(selectedFile.toString())
    }
}

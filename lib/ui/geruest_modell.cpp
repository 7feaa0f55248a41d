/*
 * Tracks the shell's pages: which one is selected, which have been built, and how often the stored
 * data was swapped. Pages are built lazily. waehle selects a page and marks it built on its first
 * visit, baue builds one without selecting it, and bestandGetauscht unbuilds pages so they rebuild
 * from the new data. Changes to the built list, the selection and the tab notifier are announced
 * through their own signals.
 */
#include "geruest_modell.h"

#include <QVariantMap>

namespace kontorello::ui {

GeruestModell::GeruestModell(QObject *parent) : QObject(parent) {}

// Gives the view one bool per page, in page order.
QVariantList GeruestModell::gebaut() const {
    QVariantList l;
    for (bool b : gebaut_)
        l << b;
    return l;
}

QStringList GeruestModell::beschriftungen() {
    return {QStringLiteral("Prüfen"), QStringLiteral("Erstellen"), QStringLiteral("Rechnungen"),
            QStringLiteral("Offen"), QStringLiteral("Kunden")};
}

QVariantList GeruestModell::einstellungen() {
    const auto eintrag = [](const char *schluessel, const char *titel, const char *text) {
        return QVariantMap{{QStringLiteral("schluessel"), QString::fromUtf8(schluessel)},
                           {QStringLiteral("titel"), QString::fromUtf8(titel)},
                           {QStringLiteral("text"), QString::fromUtf8(text)}};
    };
    return {eintrag("firma", "Meine Firmendaten", "Name, Anschrift, Steuernummer, Bankverbindung"),
            eintrag("logo", "Logo", "Erscheint oben auf deinen Rechnungen"),
            eintrag("design", "Aussehen der Rechnung", "Schrift, Farbe und Fußzeile"),
            eintrag("nummernkreis", "Nummernkreis", "Wie deine Rechnungsnummern aufgebaut sind"),
            eintrag("sicherung", "Sicherung", "Bestand sichern oder eine Sicherung einlesen"),
            eintrag("versand", "E-Mail-Versand", "Rechnungen selbst per E-Mail versenden"),
            eintrag("postfach", "Postfach", "Eingehende E-Rechnungen aus dem Postfach holen"),
            eintrag("uebergabe", "Übergabe an die Buchhaltung",
                    "Postfach der Kanzlei, Lexware-Schlüssel und Datenordner")};
}

void GeruestModell::baue(int i) {
    // Out-of-range indexes and already built pages are ignored, so gebautChanged fires only when a
    // flag really flips.
    if (i < 0 || i >= anzahlSeiten || gebaut_[i])
        return;
    gebaut_[i] = true;
    emit gebautChanged();
}

void GeruestModell::waehle(int i) {
    if (i < 0 || i >= anzahlSeiten)
        return;
    if (index_ != i) {
        index_ = i;
        emit indexChanged();
    }
    // Only a real change tells the pages, so re-tapping the selected tab refreshes nothing.
    // A page built by this visit is not yet listening: it reads its stores as it is built.
    if (reiterMelder_ != i) {
        reiterMelder_ = i;
        emit reiterMelderChanged();
    }
    if (!gebaut_[i]) {
        gebaut_[i] = true;
        emit gebautChanged();
    }
}

void GeruestModell::bestandGetauscht() {
    // Page 0 is never cleared; the other pages rebuild on their next visit.
    for (int i = 1; i < anzahlSeiten; ++i)
        gebaut_[i] = false;
    // Counts each swap of the stored data.
    ++aufbauten_;
    emit gebautChanged();
    // The selected page is rebuilt at once, which emits gebautChanged a second time; when index_
    // is 0 it was never cleared and this step does nothing.
    if (!gebaut_[index_]) {
        gebaut_[index_] = true;
        emit gebautChanged();
    }
}

} // namespace kontorello::ui

// Drafts and the article picker of the creation screen.

#include "erstellen/erstellen_schritte.h"

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

void ErstellenModell::entwurfSpeichern() {
    if (beschaeftigt_ || !speicher_)
        return;
    // Any position with a non-blank description counts.
    bool position = false;
    for (const PositionsEingabe &p : f_.positionen)
        position = position || !p.bezeichnung.trimmed().isEmpty();
    // Saving needs either a buyer name or such a position.
    if (kaeuferName(f_).isEmpty() && !position) {
        melde(
            QStringLiteral("Nichts zu speichern — bitte erst Kunde oder eine Position erfassen."));
        return;
    }
    auto speicher = geoeffnet(speicher_->appEntwuerfe());
    if (!speicher)
        return;
    versuche([&] {
        const QDate d = heute();
        // The label is the day and month as two digits and the full year, joined by dots. The
        // current draft id is passed along, and the returned id is stored back on the form.
        const Entwurf e = speicher->speichere(formularDaten(f_),
                                              QStringLiteral("%1.%2.%3")
                                                  .arg(zweistellig(d.day()), zweistellig(d.month()))
                                                  .arg(d.year()),
                                              f_.entwurfId, entwurfsTitel(f_));
        f_.entwurfId = e.id;
        melde(QStringLiteral("Entwurf %1 gespeichert — ohne Nummer, jederzeit änderbar. Scharf "
                             "wird erst „Rechnung ausstellen“.")
                  .arg(e.id));
    });
    ladeListen();
    aenderung();
}

void ErstellenModell::entwurfLaden(const QString &id) {
    if (!speicher_)
        return;
    auto e = speicher_->appEntwuerfe();
    if (!e)
        return;
    // A linear search; an unknown id changes nothing.
    for (const Entwurf &x : e.speicher->entwuerfe()) {
        if (x.id != id)
            continue;
        const auto nr = kundennummerAus(x.daten);
        std::optional<Kunde> kunde;
        // The customer is looked up by number in the loaded list; if several match, the last one
        // wins.
        if (nr)
            for (const Kunde &k : kunden_)
                if (k.kundennummer == *nr)
                    kunde = k;
        f_ = formularAusDaten(x.daten, f_, kunde);
        f_.entwurfId = x.id;
        lueckenZeigen_ = false;
        positionen_.neuGeladen();
        ladeListen();
        aenderung();
        // When the draft names a customer who is gone, the form loads without a customer and a
        // notice says so.
        if (nr && !kunde)
            melde(QStringLiteral("Kunde %1 ist nicht mehr im Stamm — bitte neu wählen.").arg(*nr));
        return;
    }
}

void ErstellenModell::entwurfLoeschen(const QString &id) {
    if (!speicher_)
        return;
    if (auto e = speicher_->appEntwuerfe()) {
        versuche([&] { e.speicher->loeschen(id); });
    }
    // The form's link to the draft is dropped even when the deletion failed.
    if (f_.entwurfId == id)
        f_.entwurfId.reset();
    ladeListen();
    aenderung();
}

// The argument is ignored, and the rows are built from the whole article store.
void ErstellenModell::artikelWaehlen(int) {
    QList<QVariantMap> zeilen;
    if (speicher_)
        if (auto a = speicher_->appArtikel())
            for (const Artikel &x : a.speicher->artikel()) {
                QString satz = zweiDezimalen(x.satz);
                // A rate rendered as "19.00" shows as "19"; every ".00" in the text is removed.
                satz.remove(QStringLiteral(".00"));
                zeilen << QVariantMap{{QStringLiteral("bezeichnung"), x.bezeichnung},
                                      {QStringLiteral("zeile"),
                                       QStringLiteral("%1 € · %2 %").arg(eur(x.preis), satz)}};
            }
    artikel_.setzeZeilen(zeilen);
}

void ErstellenModell::artikelUebernehmen(int zeile, int artikelIndex) {
    if (!speicher_)
        return;
    auto a = speicher_->appArtikel();
    // An invalid article index is ignored; `zeile` is passed on unchecked.
    if (!a || artikelIndex < 0 || artikelIndex >= a.speicher->artikel().size())
        return;
    const Artikel &x = a.speicher->artikel().at(artikelIndex);
    positionen_.setze(zeile, QStringLiteral("bezeichnung"), x.bezeichnung);
    positionen_.setze(zeile, QStringLiteral("preis"), zweiDezimalenKomma(x.preis));
    positionen_.setze(zeile, QStringLiteral("einheit"), x.einheit);
    positionen_.setze(zeile, QStringLiteral("satzBp"), x.satz);
    aenderung();
}

void ErstellenModell::alsVorlageSpeichern(int zeile) {
    if (zeile < 0 || zeile >= f_.positionen.size() || !speicher_)
        return;
    const PositionsEingabe z = f_.positionen.at(zeile);
    // The price has to parse as a German cent amount, otherwise nothing is stored.
    const auto preis = parseCentDe(z.preis);
    if (z.bezeichnung.trimmed().isEmpty() || !preis) {
        melde(QStringLiteral("Erst Bezeichnung und Preis eintragen, dann als Vorlage speichern."));
        return;
    }
    auto stamm = geoeffnet(speicher_->appArtikel());
    if (!stamm)
        return;
    // Duplicates are checked by the trimmed description.
    if (stamm->duplikat(z.bezeichnung.trimmed())) {
        melde(QStringLiteral("Gibt es schon im Stamm."));
        return;
    }
    versuche([&] {
        stamm->anlegen(z.bezeichnung.trimmed(), z.einheit, *preis, z.satzBp);
        melde(QStringLiteral("Als Vorlage gespeichert."));
    });
}

} // namespace kontorello::ui

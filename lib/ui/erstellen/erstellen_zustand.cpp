// What the creation screen shows: the form fields and every derived text, hint and flag.

#include "erstellen/erstellen_schritte.h"

#include "domain/rechnung/belegtexte.h"
#include "domain/rechnung/belegtexte_laender.h"
#include "domain/rechnung/steuernummern.h"

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

namespace {

// No check result gives an empty map, so the field shows no message.
QVariantMap befund(const std::optional<Nummernbefund> &b) {
    if (!b)
        return {};
    return {{QStringLiteral("text"), b->meldung}, {QStringLiteral("fehler"), b->istFehler}};
}

// The return after the switch covers values outside the enum with an empty label.
QString layoutLabel(Beleglayout l) {
    switch (l) {
    case Beleglayout::konservativ:
        return QStringLiteral("Konservativ");
    case Beleglayout::signal:
        return QStringLiteral("Signal");
    case Beleglayout::technisch:
        return QStringLiteral("Technisch");
    }
    return {};
}

QString schriftLabel(Belegschrift s) {
    switch (s) {
    case Belegschrift::serifenlos:
        return QStringLiteral("Serifenlos");
    case Belegschrift::serife:
        return QStringLiteral("Mit Serifen");
    case Belegschrift::schreibmaschine:
        return QStringLiteral("Schreibmaschine");
    }
    return {};
}

} // namespace

// Mirrors the form into a map keyed by the field names the screen binds to. Enums go out as their
// stable names, and dates as German text that stays empty when unset.
QVariantMap ErstellenModell::felder() const {
    QVariantMap m;
    m[QStringLiteral("fName")] = f_.fName;
    m[QStringLiteral("fStrasse")] = f_.fStrasse;
    m[QStringLiteral("fPlz")] = f_.fPlz;
    m[QStringLiteral("fOrt")] = f_.fOrt;
    m[QStringLiteral("fUstId")] = f_.fUstId;
    m[QStringLiteral("fSteuernummer")] = f_.fSteuernummer;
    m[QStringLiteral("fIban")] = f_.fIban;
    m[QStringLiteral("fEmail")] = f_.fEmail;
    m[QStringLiteral("fTelefon")] = f_.fTelefon;
    m[QStringLiteral("kleinunternehmer")] = f_.kleinunternehmer;
    m[QStringLiteral("art")] = artName(f_.art);
    m[QStringLiteral("steuerfall")] = steuerfallName(f_.steuerfall);
    m[QStringLiteral("sprache")] = f_.sprache;
    m[QStringLiteral("zweisprachig")] = f_.zweisprachig;
    m[QStringLiteral("waehrung")] = f_.waehrung;
    m[QStringLiteral("zahlungszielTage")] = f_.zahlungszielTage;
    // -1 stands for no Skonto rate chosen.
    m[QStringLiteral("skontoProzentBp")] = f_.skontoProzentBp ? *f_.skontoProzentBp : -1;
    m[QStringLiteral("skontoTage")] = f_.skontoTage;
    m[QStringLiteral("leistungsart")] = leistungsartName(f_.leistungsart);
    m[QStringLiteral("leistungAm")] = f_.leistungAm ? datumDe(*f_.leistungAm) : QString();
    m[QStringLiteral("leistungVon")] = f_.leistungVon ? datumDe(*f_.leistungVon) : QString();
    m[QStringLiteral("leistungBis")] = f_.leistungBis ? datumDe(*f_.leistungBis) : QString();
    m[QStringLiteral("wiederkehrend")] = f_.wiederkehrend;
    m[QStringLiteral("intervall")] = intervallName(f_.intervall);
    m[QStringLiteral("kName")] = f_.kName;
    m[QStringLiteral("kStrasse")] = f_.kStrasse;
    m[QStringLiteral("kPlz")] = f_.kPlz;
    m[QStringLiteral("kOrt")] = f_.kOrt;
    m[QStringLiteral("kLand")] = f_.kLand;
    m[QStringLiteral("kEmail")] = f_.kEmail;
    m[QStringLiteral("kUstId")] = f_.kUstId;
    m[QStringLiteral("kReferenz")] = f_.kReferenz;
    m[QStringLiteral("gsReferenz")] = f_.gsReferenz;
    m[QStringLiteral("firmaOffen")] = firmaOffen_;
    return m;
}

// Totals appear only when entwurf can build an invoice: a complete seller profile, a buyer name
// and at least one complete row. Every other text, hint and flag is derived from the form and the
// model's fields on each call. ergebnisBand and sicherungsZustand then add their entries into the
// same map.
QVariantMap ErstellenModell::zustand() const {
    QVariantMap z;
    const auto r = entwurf(f_, heute());
    z[QStringLiteral("hatSumme")] = r.has_value();
    if (r) {
        // The same currency the invoice would carry: EUR unless waehrungWaehlbar allows a choice.
        const QString w = effektiveWaehrung(f_);
        z[QStringLiteral("netto")] = betragText(r->nettoCent(), w);
        QVariantList gruppen;
        for (const UstGruppe &g : r->ustGruppen())
            gruppen << QVariantMap{
                {QStringLiteral("label"),
                 QStringLiteral("USt %1 %").arg(zweiDezimalen(g.satz).replace(u'.', u','))},
                {QStringLiteral("betrag"), betragText(g.steuerCent, w)}};
        z[QStringLiteral("ustGruppen")] = gruppen;
        z[QStringLiteral("gesamt")] = betragText(r->bruttoCent(), w);
    }
    z[QStringLiteral("titel")] =
        ergebnis_ ? QStringLiteral("Rechnung ausgestellt") : QStringLiteral("Rechnung erstellen");
    z[QStringLiteral("firmaZusammenfassung")] =
        f_.fName.trimmed().isEmpty() ? QStringLiteral("noch nicht ausgefüllt") : f_.fName.trimmed();
    z[QStringLiteral("ustIdBefund")] = befund(pruefeEigeneUstId(f_.fUstId));
    z[QStringLiteral("steuernummerBefund")] = befund(pruefeSteuernummer(f_.fSteuernummer));
    z[QStringLiteral("kundenUstIdBefund")] = befund(pruefeKundenUstId(f_.kUstId));
    z[QStringLiteral("drittlandWarnung")] =
        f_.steuerfall == Steuerfall::drittland && f_.fSteuernummer.trimmed().isEmpty();
    z[QStringLiteral("waehrungWaehlbar")] = waehrungWaehlbar(f_);
    // True only when both dates are set and the end lies before the start.
    z[QStringLiteral("endeVorAnfang")] =
        f_.leistungVon && f_.leistungBis && *f_.leistungBis < *f_.leistungVon;
    z[QStringLiteral("anzahlungLeistungHinweis")] =
        f_.art == Rechnungsart::anzahlung && f_.leistungsart != Leistungsangabe::rechnungsdatum;
    z[QStringLiteral("hinweise")] = hinweisTexte(regelhinweise_);
    z[QStringLiteral("feldHinweise")] = feldHinweise(f_, regelhinweise_);
    QVariantMap offen;
    // Gaps are listed only once lueckenZeigen_ is set, so a fresh form is not flagged everywhere.
    // insert keeps one reason per field key, and a later gap for the same key replaces an earlier
    // one.
    if (lueckenZeigen_)
        for (const Luecke &l : luecken(f_))
            offen.insert(l.feld, l.grund);
    z[QStringLiteral("luecken")] = offen;
    z[QStringLiteral("festerSatz")] = festerSatzText(f_).value_or(QString());
    z[QStringLiteral("bedingungenHerkunft")] = bedingungenHerkunft(f_, standardBedingungen_);
    z[QStringLiteral("designText")] =
        QStringLiteral("Aussehen: %1 · %2")
            .arg(layoutLabel(design_.layout), schriftLabel(design_.schrift));
    z[QStringLiteral("hatLogo")] = hatLogo_;
    z[QStringLiteral("logoText")] = hatLogo_
                                        ? QStringLiteral("Logo hinterlegt (erscheint auf dem "
                                                         "ZUGFeRD-PDF)")
                                        : QStringLiteral("Logo für das Rechnungs-PDF (optional)");
    z[QStringLiteral("entwurfKnopf")] = f_.entwurfId ? QStringLiteral("Entwurf aktualisieren")
                                                     : QStringLiteral("Entwurf speichern");
    const bool angebot = f_.art == Rechnungsart::angebot;
    z[QStringLiteral("hauptKnopf")] =
        angebot ? QStringLiteral("Angebot speichern") : QStringLiteral("Rechnung ausstellen");
    z[QStringLiteral("fussText")] =
        angebot ? QStringLiteral("Angebote sind änderbar — verbindlich wird erst die Rechnung")
                : QStringLiteral("Nummer wird beim Ausstellen vergeben · danach nur Storno");
    // Entry 0 is the new-customer choice, so the saved customer at list position i sits at index
    // i+1. kundeIndex stays 0 when the form's customer number matches none of them.
    QStringList kundenAuswahl{QStringLiteral("— Neuer Kunde —")};
    int kundeIndex = 0;
    for (int i = 0; i < kunden_.size(); ++i) {
        kundenAuswahl << QStringLiteral("%1 · %2").arg(kunden_.at(i).kundennummer,
                                                       kunden_.at(i).name);
        if (f_.kunde && f_.kunde->kundennummer == kunden_.at(i).kundennummer)
            kundeIndex = i + 1;
    }
    z[QStringLiteral("kundenAuswahl")] = kundenAuswahl;
    z[QStringLiteral("kundeIndex")] = kundeIndex;
    z[QStringLiteral("hatKunde")] = f_.kunde.has_value();
    if (f_.kunde) {
        QString zeile = QStringLiteral("%1 · %2 %3 (%4)")
                            .arg(f_.kunde->name, f_.kunde->plz, f_.kunde->ort, f_.kunde->land);
        if (f_.kunde->ustId)
            zeile += QStringLiteral(" · ") + *f_.kunde->ustId;
        z[QStringLiteral("kundeZeile")] = zeile;
    }
    QVariantList sprachen;
    int sprachIndex = 0;
    // The index is read before the entry is appended, so it equals that entry's position. It stays
    // 0 when no language code matches.
    for (const Belegsprache &s : Belegsprache::alle()) {
        if (s.code() == f_.sprache)
            sprachIndex = static_cast<int>(sprachen.size());
        sprachen << QVariantMap{{QStringLiteral("code"), s.code()},
                                {QStringLiteral("label"), s.bezeichnung()}};
    }
    z[QStringLiteral("sprachen")] = sprachen;
    z[QStringLiteral("sprachIndex")] = sprachIndex;
    QVariantList einh;
    for (const Einheit &e : einheiten())
        einh << QVariantMap{{QStringLiteral("code"), e.code},
                            {QStringLiteral("label"), e.klartext}};
    z[QStringLiteral("einheiten")] = einh;
    // Static: built on the first call and reused by every later call, because the country list
    // does not depend on the form.
    static const QVariantList laenderListe = [] {
        QVariantList l;
        for (const Land &land : laender())
            l << QVariantMap{{QStringLiteral("code"), land.code},
                             {QStringLiteral("label"), landEintrag(land.code)}};
        return l;
    }();
    z[QStringLiteral("laender")] = laenderListe;
    const int jahr = heute().year();
    // If today lies in year J, the date pickers run from 1 January of J−3 to 31 December of J+1.
    z[QStringLiteral("datumMin")] = QDate(jahr - 3, 1, 1).toString(Qt::ISODate);
    z[QStringLiteral("datumMax")] = QDate(jahr + 1, 12, 31).toString(Qt::ISODate);
    z[QStringLiteral("heute")] = heute().toString(Qt::ISODate);
    // ISO copies for the date inputs, empty when the date is unset.
    z[QStringLiteral("leistungAmIso")] = f_.leistungAm ? f_.leistungAm->toString(Qt::ISODate) : "";
    z[QStringLiteral("leistungVonIso")] =
        f_.leistungVon ? f_.leistungVon->toString(Qt::ISODate) : "";
    z[QStringLiteral("leistungBisIso")] =
        f_.leistungBis ? f_.leistungBis->toString(Qt::ISODate) : "";

    ergebnisBand(z);
    sicherungsZustand(z);
    return z;
}

} // namespace kontorello::ui

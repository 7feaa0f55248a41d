/*
 * Converts between the creation form's raw text fields, the domain invoice and the JSON kept with
 * drafts. entwurf is the centre: it cleans seller data with profilAusFeldern, takes the buyer from
 * kaeuferPartei, turns each row with alsPosition, and yields nothing until a full invoice can be
 * formed. luecken and pruefeVorAusstellen tell the user why not. formularDaten writes a draft and
 * formularAusDaten reads it back, taking seller fields from a base form instead of the draft. The
 * remaining functions name enums, handle payment terms and check country codes.
 */
#include "erstellen/formular.h"

#include "domain/basis/format.h"
#include "domain/basis/zeichen.h"
#include "domain/rechnung/ausstellbar.h"
#include "domain/rechnung/belegtexte_laender.h"

#include <QRegularExpression>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace {

// Whitespace-only text counts as unset.
std::optional<QString> wennGesetzt(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Strips every whitespace character, so an IBAN typed in groups such as "DE12 3456" is kept as
// "DE123456".
QString ohneLeerzeichen(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A missing or non-string member gives the default, so a draft holding a number where text belongs
// falls back silently.
QString text(const Json &j, const char *schluessel, const QString &standard = {}) {
    const auto it = j.find(schluessel);
    if (it == j.end() || !it->is_string())
        return standard;
    return QString::fromStdString(it->get<std::string>());
}

// Only JSON integers count; floats, strings and missing members give the default.
int zahl(const Json &j, const char *schluessel, int standard) {
    const auto it = j.find(schluessel);
    if (it == j.end() || !it->is_number_integer())
        return standard;
    return it->get<int>();
}

// An absent, non-string or non-ISO entry yields an invalid QDate and so no date.
std::optional<QDate> datum(const Json &j, const char *schluessel) {
    const QDate d = QDate::fromString(text(j, schluessel), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

Json str(const QString &s) {
    return s.toStdString();
}

} // namespace

QString artLabel(Rechnungsart art) {
    return bezeichnung(art);
}

// These keys appear in the UI map and in saved drafts, so changing one breaks loading older
// drafts. An out-of-range value maps to "standard".
QString artName(Rechnungsart art) {
    switch (art) {
    case Rechnungsart::standard:
        return QStringLiteral("standard");
    case Rechnungsart::angebot:
        return QStringLiteral("angebot");
    case Rechnungsart::anzahlung:
        return QStringLiteral("anzahlung");
    case Rechnungsart::schluss:
        return QStringLiteral("schluss");
    case Rechnungsart::gutschrift:
        return QStringLiteral("gutschrift");
    }
    return QStringLiteral("standard");
}

// Inverse of artName, found by trying each kind; an unknown name gives no value, which callers
// replace with a default.
std::optional<Rechnungsart> artAusName(const QString &name) {
    for (auto a : {Rechnungsart::standard, Rechnungsart::angebot, Rechnungsart::anzahlung,
                   Rechnungsart::schluss, Rechnungsart::gutschrift})
        if (artName(a) == name)
            return a;
    return std::nullopt;
}

QString leistungsartName(Leistungsangabe a) {
    switch (a) {
    case Leistungsangabe::rechnungsdatum:
        return QStringLiteral("rechnungsdatum");
    case Leistungsangabe::tag:
        return QStringLiteral("tag");
    case Leistungsangabe::zeitraum:
        return QStringLiteral("zeitraum");
    }
    return QStringLiteral("rechnungsdatum");
}

// An unknown name gives no value, as with artAusName.
std::optional<Leistungsangabe> leistungsartAusName(const QString &name) {
    for (auto a :
         {Leistungsangabe::rechnungsdatum, Leistungsangabe::tag, Leistungsangabe::zeitraum})
        if (leistungsartName(a) == name)
            return a;
    return std::nullopt;
}

// Every seller field is trimmed, and the IBAN loses all inner whitespace as well.
Verkaeuferprofil profilAusFeldern(const Formular &f) {
    Verkaeuferprofil p;
    p.name = f.fName.trimmed();
    p.strasse = f.fStrasse.trimmed();
    p.plz = f.fPlz.trimmed();
    p.ort = f.fOrt.trimmed();
    p.ustId = f.fUstId.trimmed();
    p.steuernummer = f.fSteuernummer.trimmed();
    p.iban = ohneLeerzeichen(f.fIban);
    p.email = f.fEmail.trimmed();
    p.telefon = f.fTelefon.trimmed();
    p.kleinunternehmer = f.kleinunternehmer;
    return p;
}

// A saved customer takes precedence over the typed buyer fields. A typed country is upper-cased
// and defaults to DE when blank, so " at" becomes "AT". Blank VAT id and e-mail stay unset.
Partei kaeuferPartei(const Formular &f) {
    if (f.kunde)
        return f.kunde->alsPartei();
    Partei p;
    p.name = f.kName.trimmed();
    p.strasse = f.kStrasse.trimmed();
    p.plz = f.kPlz.trimmed();
    p.ort = f.kOrt.trimmed();
    const QString land = f.kLand.trimmed().toUpper();
    p.land = land.isEmpty() ? QStringLiteral("DE") : land;
    p.ustId = wennGesetzt(f.kUstId);
    p.email = wennGesetzt(f.kEmail);
    return p;
}

// Same precedence as kaeuferPartei: the saved customer's name, else the trimmed typed name.
QString kaeuferName(const Formular &f) {
    return f.kunde ? f.kunde->name : f.kName.trimmed();
}

// A row without a name, with an unreadable or zero quantity, or with an unreadable price gives
// nothing, so callers skip it instead of failing; a price of zero is accepted. With ohneSteuer the
// rate is forced to 0.
std::optional<Position> alsPosition(const PositionsEingabe &zeile, const QString &kat,
                                    bool ohneSteuer) {
    const auto menge = parseMilliDe(zeile.menge);
    const auto preis = parseCentDe(zeile.preis);
    const QString bez = zeile.bezeichnung.trimmed();
    if (bez.isEmpty() || !menge || *menge == 0 || !preis)
        return std::nullopt;
    Position p;
    p.bez = bez;
    p.menge = *menge;
    p.einheit = zeile.einheit;
    p.preis = *preis;
    p.satz = ohneSteuer ? 0 : zeile.satzBp;
    // A taxable line at 0 % (say a solar installation) is zero-rated: category S needs a rate.
    p.kat = kat == QLatin1String("S") && p.satz == 0 ? QStringLiteral("Z") : kat;
    return p;
}

// True for small businesses and for any tax case other than domestic; otherwise effektiveWaehrung
// forces EUR.
bool waehrungWaehlbar(const Formular &f) {
    return f.kleinunternehmer || f.steuerfall != Steuerfall::inland;
}

QString effektiveWaehrung(const Formular &f) {
    return waehrungWaehlbar(f) ? f.waehrung : QStringLiteral("EUR");
}

// Gives nothing while the seller profile is incomplete, the buyer has no name, or no row is
// usable. A passed kaeufer replaces the buyer taken from the form, and the deposits are attached
// as given.
std::optional<Rechnung> entwurf(const Formular &f, const QDate &heute,
                                const std::optional<Partei> &kaeufer,
                                const QList<Anzahlung> &anzahlungen) {
    const Verkaeuferprofil profil = profilAusFeldern(f);
    if (!profil.vollstaendig() || kaeuferName(f).isEmpty())
        return std::nullopt;
    const QString kat = ustKategorie(f.steuerfall, f.kleinunternehmer);
    // Rates are zeroed under the same conditions that make festerSatzText show a fixed 0 % rate.
    const bool ohneSteuer = f.kleinunternehmer || f.steuerfall != Steuerfall::inland;
    QList<Position> positionen;
    for (const PositionsEingabe &zeile : f.positionen) {
        auto p = alsPosition(zeile, kat, ohneSteuer);
        if (!p)
            continue;
        // Quantities of a credit note are negated, so its totals come out negative.
        if (f.art == Rechnungsart::gutschrift)
            p->menge = -p->menge;
        positionen << *p;
    }
    if (positionen.isEmpty())
        return std::nullopt;

    Rechnung r;
    r.verkaeufer = profil.alsPartei();
    r.kaeufer = kaeufer ? *kaeufer : kaeuferPartei(f);
    r.datum = heute;
    r.kaeuferReferenz = wennGesetzt(f.kReferenz);
    r.kleinunternehmer = f.kleinunternehmer;
    r.typ = belegartAus(f.art);
    if (f.art == Rechnungsart::gutschrift)
        r.referenzAuf = wennGesetzt(f.gsReferenz);
    r.steuerfall = f.steuerfall;
    // Only the date fields of the chosen kind are copied; the others stay unset even if the form
    // still holds them.
    if (f.leistungsart == Leistungsangabe::tag)
        r.leistungsdatum = f.leistungAm;
    if (f.leistungsart == Leistungsangabe::zeitraum) {
        r.leistungVon = f.leistungVon;
        r.leistungBis = f.leistungBis;
    }
    r.sprache = f.sprache;
    r.zweisprachig = f.zweisprachig;
    r.waehrung = effektiveWaehrung(f);
    r.skontoProzentBp = f.skontoProzentBp;
    // The Skonto period is carried only together with a rate.
    if (f.skontoProzentBp)
        r.skontoTage = f.skontoTage;
    r.zahlungszielTage = f.zahlungszielTage;
    r.iban = wennGesetzt(ohneLeerzeichen(f.fIban));
    r.anzahlungen = anzahlungen;
    r.status = Status::entwurf;
    r.setzePositionen(positionen);
    // Drafts and customers from the stores may predate the cleaning of typed input.
    entferneSteuerzeichen(r);
    return r;
}

// Archived invoices whose number the form lists are kept in archive order; listed numbers not
// found in the archive are dropped silently.
QList<Anzahlung> anzahlungenAus(const Formular &f, const Ablage &ablage) {
    QList<Anzahlung> liste;
    for (const AbgelegteRechnung &e : ablage.rechnungen())
        if (f.anzahlungen.contains(e.nummer))
            liste << Anzahlung{e.nummer, e.netto, e.ust, e.brutto};
    return liste;
}

// Seller fields, the small-business flag and the bilingual flag are not written. A saved customer
// is stored only by number, null for a typed buyer, while the typed buyer fields are always
// written. Unset dates are left out, and an unset Skonto rate is written as null.
Json formularDaten(const Formular &f) {
    Json j = Json::object();
    j["art"] = str(artName(f.art));
    j["steuerfall"] = str(steuerfallName(f.steuerfall));
    j["sprache"] = str(f.sprache);
    j["waehrung"] = str(f.waehrung);
    j["zahlungszielTage"] = f.zahlungszielTage;
    j["leistungsart"] = str(leistungsartName(f.leistungsart));
    if (f.leistungAm)
        j["leistungAm"] = str(f.leistungAm->toString(Qt::ISODate));
    if (f.leistungVon)
        j["leistungVon"] = str(f.leistungVon->toString(Qt::ISODate));
    if (f.leistungBis)
        j["leistungBis"] = str(f.leistungBis->toString(Qt::ISODate));
    j["skontoTage"] = f.skontoTage;
    j["skontoProzentBp"] = f.skontoProzentBp ? Json(*f.skontoProzentBp) : Json(nullptr);
    j["kdNummer"] = f.kunde ? str(f.kunde->kundennummer) : Json(nullptr);
    j["kName"] = str(f.kName);
    j["kStrasse"] = str(f.kStrasse);
    j["kPlz"] = str(f.kPlz);
    j["kOrt"] = str(f.kOrt);
    j["kEmail"] = str(f.kEmail);
    j["kUstId"] = str(f.kUstId);
    j["kLand"] = str(f.kLand);
    j["kReferenz"] = str(f.kReferenz);
    j["gsReferenz"] = str(f.gsReferenz);
    j["wiederkehrend"] = f.wiederkehrend;
    j["intervall"] = str(intervallName(f.intervall));
    Json anz = Json::array();
    for (const QString &n : f.anzahlungen)
        anz.push_back(str(n));
    j["anzahlungen"] = anz;
    Json pos = Json::array();
    for (const PositionsEingabe &p : f.positionen) {
        Json o = Json::object();
        o["bezeichnung"] = str(p.bezeichnung);
        // Rows keep their raw text, so a half-typed quantity or price survives a reload unchanged.
        o["menge"] = str(p.menge);
        o["einheit"] = str(p.einheit);
        o["preis"] = str(p.preis);
        o["satzBp"] = p.satzBp;
        pos.push_back(o);
    }
    j["positionen"] = pos;
    return j;
}

// A missing or empty number gives no value; the caller looks up the customer and passes it to
// formularAusDaten.
std::optional<QString> kundennummerAus(const Json &daten) {
    const QString nr = text(daten, "kdNummer");
    if (nr.isEmpty())
        return std::nullopt;
    return nr;
}

// Every missing or wrongly typed entry falls back to a default. These are standard kind, domestic
// case, "de", EUR, 14 days, 10 Skonto days, DE and monthly. A row defaults to quantity "1", unit
// "C62" and rate 1900. The customer is whatever the caller found for the saved number.
Formular formularAusDaten(const Json &daten, const Formular &basis,
                          const std::optional<Kunde> &kundeGefunden) {
    Formular f;
    // Seller fields, the bilingual flag and the small-business rule are not part of a draft.
    f.fName = basis.fName;
    f.fStrasse = basis.fStrasse;
    f.fPlz = basis.fPlz;
    f.fOrt = basis.fOrt;
    f.fUstId = basis.fUstId;
    f.fSteuernummer = basis.fSteuernummer;
    f.fIban = basis.fIban;
    f.fEmail = basis.fEmail;
    f.fTelefon = basis.fTelefon;
    f.kleinunternehmer = basis.kleinunternehmer;
    f.zweisprachig = basis.zweisprachig;

    f.art = artAusName(text(daten, "art")).value_or(Rechnungsart::standard);
    f.steuerfall = steuerfallAusName(text(daten, "steuerfall")).value_or(Steuerfall::inland);
    f.sprache = text(daten, "sprache", QStringLiteral("de"));
    f.waehrung = text(daten, "waehrung", QStringLiteral("EUR"));
    f.zahlungszielTage = zahl(daten, "zahlungszielTage", 14);
    f.leistungsart =
        leistungsartAusName(text(daten, "leistungsart")).value_or(Leistungsangabe::rechnungsdatum);
    f.leistungAm = datum(daten, "leistungAm");
    f.leistungVon = datum(daten, "leistungVon");
    f.leistungBis = datum(daten, "leistungBis");
    f.skontoTage = zahl(daten, "skontoTage", 10);
    // The null written for no rate fails the integer check, so the rate reads back as unset.
    if (const auto it = daten.find("skontoProzentBp"); it != daten.end() && it->is_number_integer())
        f.skontoProzentBp = it->get<int>();
    f.kunde = kundeGefunden;
    f.kName = text(daten, "kName");
    f.kStrasse = text(daten, "kStrasse");
    f.kPlz = text(daten, "kPlz");
    f.kOrt = text(daten, "kOrt");
    f.kEmail = text(daten, "kEmail");
    f.kUstId = text(daten, "kUstId");
    f.kReferenz = text(daten, "kReferenz");
    f.gsReferenz = text(daten, "gsReferenz");
    f.kLand = text(daten, "kLand", QStringLiteral("DE"));
    if (const auto it = daten.find("wiederkehrend"); it != daten.end() && it->is_boolean())
        f.wiederkehrend = it->get<bool>();
    f.intervall = intervallAusName(text(daten, "intervall")).value_or(Intervall::monatlich);
    // Non-string entries in the deposit list are skipped.
    if (const auto it = daten.find("anzahlungen"); it != daten.end() && it->is_array())
        for (const Json &n : *it)
            if (n.is_string())
                f.anzahlungen << QString::fromStdString(n.get<std::string>());
    f.positionen.clear();
    if (const auto it = daten.find("positionen"); it != daten.end() && it->is_array()) {
        for (const Json &o : *it) {
            if (!o.is_object())
                continue;
            PositionsEingabe p;
            p.bezeichnung = text(o, "bezeichnung");
            p.menge = text(o, "menge", QStringLiteral("1"));
            p.einheit = text(o, "einheit", QStringLiteral("C62"));
            p.preis = text(o, "preis");
            p.satzBp = zahl(o, "satzBp", 1900);
            f.positionen << p;
        }
    }
    // At least one row is always present, so the form has a row to type into.
    if (f.positionen.isEmpty())
        f.positionen << PositionsEingabe{};
    return f;
}

// Collects the fields that keep an invoice from forming, keyed by the screen's field names, each
// with a reason.
QList<Luecke> luecken(const Formular &f) {
    QList<Luecke> l;
    const auto fehlt = [&l](const QString &wert, const QString &feld, const QString &grund) {
        if (wert.trimmed().isEmpty())
            l << Luecke{feld, grund};
    };
    fehlt(f.fName, QStringLiteral("fName"),
          QStringLiteral("Dein Firmenname fehlt — er steht als Absender auf der Rechnung."));
    fehlt(f.fStrasse, QStringLiteral("fStrasse"),
          QStringLiteral("Straße und Hausnummer fehlen — deine Anschrift ist Pflicht."));
    fehlt(f.fPlz, QStringLiteral("fPlz"), QStringLiteral("PLZ fehlt."));
    fehlt(f.fOrt, QStringLiteral("fOrt"), QStringLiteral("Ort fehlt."));
    // The texts are joined, so this gap appears only when both the VAT id and the tax number are
    // blank.
    fehlt(f.fUstId + f.fSteuernummer, QStringLiteral("fUstId"),
          QStringLiteral("USt-IdNr. oder Steuernummer fehlt — eine von beiden muss auf die "
                         "Rechnung."));
    // The typed buyer name matters only when no saved customer is chosen.
    if (!f.kunde)
        fehlt(f.kName, QStringLiteral("kName"), QStringLiteral("Name des Kunden fehlt."));
    // The buyer's VAT id field only shows for typed buyers; a saved one is corrected in the
    // customer data, which the check before issuing says.
    if (f.steuerfall == Steuerfall::euRc && f.art != Rechnungsart::angebot && !f.kunde)
        fehlt(f.kUstId, QStringLiteral("kUstId"),
              QStringLiteral("Bei Reverse Charge ist die USt-IdNr. des Kunden Pflicht "
                             "(§ 14a UStG)."));
    if (f.art == Rechnungsart::gutschrift)
        fehlt(f.gsReferenz, QStringLiteral("gsReferenz"),
              QStringLiteral("Nummer der Rechnung fehlt, die diese Gutschrift korrigiert."));

    // Once any row is complete, checked as taxable category S so its rate is kept, no row gaps are
    // reported.
    for (const PositionsEingabe &zeile : f.positionen)
        if (alsPosition(zeile, QStringLiteral("S"), false))
            return l;
    // No complete row: the first one the user began (else the first) shows what it lacks.
    qsizetype i = 0;
    for (qsizetype j = 0; j < f.positionen.size(); ++j) {
        const PositionsEingabe &z = f.positionen.at(j);
        if (!z.bezeichnung.trimmed().isEmpty() || !z.preis.trimmed().isEmpty()) {
            i = j;
            break;
        }
    }
    // Guards an empty row list, where there is no row to point at.
    if (i >= f.positionen.size())
        return l;
    const PositionsEingabe &z = f.positionen.at(i);
    // The row index is appended to the key, giving for example "menge2" for the third row.
    const QString nr = QString::number(i);
    fehlt(z.bezeichnung, QStringLiteral("bezeichnung") + nr,
          QStringLiteral("Bezeichnung fehlt — mindestens eine vollständige Position gehört auf "
                         "die Rechnung."));
    const auto menge = parseMilliDe(z.menge);
    // Zero is flagged like an unreadable quantity, matching alsPosition, which rejects both.
    if (!menge || *menge == 0)
        l << Luecke{QStringLiteral("menge") + nr,
                    QStringLiteral("Menge fehlt oder ist keine Zahl über 0.")};
    if (!parseCentDe(z.preis))
        l << Luecke{QStringLiteral("preis") + nr,
                    z.preis.trimmed().isEmpty()
                        ? QStringLiteral("Preis fehlt.")
                        : QStringLiteral("Kein Preis, den ich lesen kann — z. B. 80 oder 80,50.")};
    return l;
}

// Returns the first refusal in a fixed order, or no value when issuing may go ahead. Only one
// message is shown, so the order decides which problem the user sees first.
std::optional<QString> pruefeVorAusstellen(const Formular &f, const QDate &heute) {
    const std::optional<Rechnung> r = entwurf(f, heute);
    if (!r)
        return QStringLiteral("Bitte Firmendaten (mit USt-IdNr. oder Steuernummer), Kundenname und "
                              "mindestens eine vollständige Position ausfüllen.");
    // The country comes from a saved customer, else from the typed field. For a saved customer the
    // message points to the customer data, since the field is not on the form.
    const QString land = f.kunde ? f.kunde->land : f.kLand;
    if (const auto fehler = landFehler(land))
        return f.kunde ? *fehler + QStringLiteral(" Bitte in den Kundendaten korrigieren.")
                       : *fehler;
    if (f.steuerfall == Steuerfall::euRc) {
        // A saved customer's VAT id is preferred, and the typed field is the fallback.
        QString ust = f.kunde && f.kunde->ustId ? f.kunde->ustId->trimmed() : QString();
        if (ust.isEmpty())
            ust = f.kUstId.trimmed();
        if (ust.isEmpty())
            return QStringLiteral("Reverse Charge (EU): bitte die USt-IdNr. des Kunden eintragen – "
                                  "sie ist Pflicht auf der Rechnung (§ 14a UStG).");
    }
    if (f.art == Rechnungsart::gutschrift && f.gsReferenz.trimmed().isEmpty())
        return QStringLiteral("Gutschrift: bitte die Nummer der Rechnung angeben, die korrigiert "
                              "wird — die Zuordnung ist Pflicht.");
    if (f.art == Rechnungsart::schluss && f.anzahlungen.isEmpty())
        return QStringLiteral("Schlussrechnung: bitte mindestens eine Anzahlung zum Verrechnen "
                              "auswählen (oder Rechnungsart „Rechnung“ nutzen).");
    // The same refusal the CLI gives for a blueprint.
    return ausstellungsmangel(*r);
}

// The deposit clause appears only when deposits are attached, and it names both the deducted gross
// amount and the amount to pay.
QString bestaetigungsText(const Rechnung &r) {
    QString anzahlungsteil;
    if (!r.anzahlungen.isEmpty())
        anzahlungsteil = QStringLiteral(" — abzüglich %1 € Anzahlungen, Zahlbetrag %2 €")
                             .arg(eur(r.anzahlungenBruttoCent()), eur(r.zahlbetragCent()));
    return QStringLiteral("An %1 über %2 € brutto%3.\n\nDie Rechnung erhält die nächste "
                          "fortlaufende Nummer und wird festgeschrieben — Änderungen sind danach "
                          "nur noch per Storno möglich (GoBD).")
        .arg(r.kaeufer.name, eur(r.bruttoCent()), anzahlungsteil);
}

// Reads as the kind's label, " · ", and the buyer's name, or "ohne Kunde" when no name is given.
QString entwurfsTitel(const Formular &f) {
    const QString name = kaeuferName(f);
    return artLabel(f.art) + QStringLiteral(" · ") +
           (name.isEmpty() ? QStringLiteral("ohne Kunde") : name);
}

// Seller data, tax case, language, currency and payment terms carry over. Buyer, rows (reset to
// one empty row), deposits and the draft id are cleared, so the next save creates a new draft.
Formular neueRechnung(const Formular &f) {
    Formular n = f;
    n.positionen = {PositionsEingabe{}};
    n.kName.clear();
    n.kStrasse.clear();
    n.kPlz.clear();
    n.kOrt.clear();
    n.kLand = QStringLiteral("DE");
    n.kEmail.clear();
    n.kUstId.clear();
    n.kReferenz.clear();
    n.kunde.reset();
    n.anzahlungen.clear();
    n.entwurfId.reset();
    return n;
}

// The customer's own terms come first, then the saved standard, then the default-constructed
// terms.
Zahlungsbedingungen startbedingungen(const Formular &f,
                                     const std::optional<Zahlungsbedingungen> &standard) {
    if (f.kunde && f.kunde->bedingungen)
        return *f.kunde->bedingungen;
    return standard.value_or(Zahlungsbedingungen{});
}

Zahlungsbedingungen bedingungenAus(const Formular &f) {
    return {f.zahlungszielTage, f.skontoProzentBp, f.skontoTage};
}

Formular mitBedingungen(Formular f, const Zahlungsbedingungen &b) {
    f.zahlungszielTage = b.zahlungszielTage;
    f.skontoProzentBp = b.skontoProzentBp;
    f.skontoTage = b.skontoTage;
    return f;
}

// Each branch is tried in order, and the first match decides the text shown under the terms.
QString bedingungenHerkunft(const Formular &f, const std::optional<Zahlungsbedingungen> &standard) {
    const Zahlungsbedingungen jetzt = bedingungenAus(f);
    // The Skonto period counts only while a rate is chosen.
    const auto gleich = [&jetzt](Zahlungsbedingungen b) {
        if (!b.skontoProzentBp)
            b.skontoTage = jetzt.skontoTage;
        return b == jetzt;
    };
    if (f.kunde && f.kunde->bedingungen && gleich(*f.kunde->bedingungen))
        return QStringLiteral("Zahlungsbedingungen von %1 (%2)")
            .arg(f.kunde->name, f.kunde->kundennummer);
    // The customer has their own terms, but the form's terms no longer match them.
    if (f.kunde && f.kunde->bedingungen)
        return QStringLiteral("Für diese Rechnung geändert — %1 hat eigene Zahlungsbedingungen.")
            .arg(f.kunde->name);
    if (standard && gleich(*standard))
        return QStringLiteral("Deine Standard-Zahlungsbedingungen");
    // Reached only without a saved standard, when the form still equals the default-constructed
    // terms.
    if (!standard && gleich(Zahlungsbedingungen{}))
        return QStringLiteral("Voreinstellung (14 Tage, kein Skonto) — als Standard speichern, "
                              "um sie zu ändern");
    return QStringLiteral("Für diese Rechnung geändert");
}

// Blank input means DE. Otherwise the trimmed, upper-cased code is accepted only if landAusCode
// knows it, so " at" gives "AT".
std::optional<QString> landcodeAusEingabe(const QString &eingabe) {
    const QString code = eingabe.trimmed().toUpper();
    if (code.isEmpty())
        return QStringLiteral("DE");
    if (!landAusCode(code))
        return std::nullopt;
    return code;
}

// No value means the input is accepted. A country typed by its German or English name, in any
// letter case, is pointed to its code; any other input gets the general message.
std::optional<QString> landFehler(const QString &eingabe) {
    if (landcodeAusEingabe(eingabe))
        return std::nullopt;
    const QString text = eingabe.trimmed();
    // A country typed by its name is pointed at its code.
    for (const Land &l : laender())
        if (text.compare(l.deutsch, Qt::CaseInsensitive) == 0 ||
            text.compare(l.englisch, Qt::CaseInsensitive) == 0)
            return QStringLiteral("„%1“ ist kein Ländercode — bitte %2 (%3) aus der Liste wählen.")
                .arg(text, l.code, l.deutsch);
    return QStringLiteral("„%1“ ist kein Ländercode nach ISO 3166 (zwei Buchstaben, z. B. DE "
                          "oder AT) — bitte das Land aus der Liste wählen.")
        .arg(text);
}

// The code followed by the country's German name.
QString landEintrag(const QString &code) {
    return code + QStringLiteral(" · ") + landName(code, Belegsprache::de);
}

// The small-business rule is checked first, so it wins over the tax case. Domestic invoices get no
// value, because their rates are set per row.
std::optional<QString> festerSatzText(const Formular &f) {
    if (f.kleinunternehmer)
        return QStringLiteral("0 % · Kleinunternehmer (§ 19 UStG)");
    if (f.steuerfall == Steuerfall::euRc)
        return QStringLiteral("0 % · Reverse Charge");
    if (f.steuerfall == Steuerfall::drittland)
        return QStringLiteral("0 % · nicht im Inland steuerbar");
    return std::nullopt;
}

// The check ignores letter case, so "a.PDF" is kept as it is.
QString mitPdfEndung(const QString &pfad) {
    if (pfad.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return pfad;
    return pfad + QStringLiteral(".pdf");
}

// Only "386" and "384" choose a special name; any other type gives "Rechnung".
QString vorschauDateiname(const QString &typ) {
    QString art = QStringLiteral("Rechnung");
    if (typ == QLatin1String("386"))
        art = QStringLiteral("Anzahlungsrechnung");
    else if (typ == QLatin1String("384"))
        art = QStringLiteral("Gutschrift");
    return QStringLiteral("Vorschau_%1-Entwurf.pdf").arg(art);
}

} // namespace kontorello::ui

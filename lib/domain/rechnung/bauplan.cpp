/*
 * Turns an invoice into a JSON blueprint and rebuilds an invoice from one. bauplanVon writes every
 * value it needs and leaves out absent optional fields as well as the defaults: the domestic tax
 * case and the language "de". rechnungAusBauplanDaten reads them back with matching defaults and
 * strips control characters. It turns any structural error into one UngueltigesArgument starting
 * "Der Bauplan ist fehlerhaft". rechnungAusBauplan adds the filing entry's number, type, reference
 * and hash, and marks the result issued and frozen.
 */
#include "domain/rechnung/bauplan.h"

#include "domain/ausgang/ablage.h"
#include "domain/rechnung/ausstellbar.h"

#include <limits>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

// Declared noreturn, so callers inside catch blocks need no return after it.
[[noreturn]] void bauplanFehler(const QString &was) {
    throw UngueltigesArgument(QStringLiteral("Der Bauplan ist fehlerhaft: %1").arg(was));
}

// A required value under the key; the toolkit's own errors name the field.
const Json &pflicht(const Json &objekt, const char *schluessel) {
    // The dereference below needs js::feldFehler to leave by throwing when the key is absent.
    const Json *wert = js::feld(objekt, schluessel);
    if (!wert)
        js::feldFehler(QString::fromLatin1(schluessel), QStringLiteral("fehlt."));
    return *wert;
}

const Json &objektAus(const Json &wert, const char *schluessel) {
    // The label passed to js::objekt names the outer key, so every entry of a list shares it, e.g.
    // "Feld „positionen“".
    return js::objekt(wert, QStringLiteral("Feld „%1“").arg(QLatin1String(schluessel)));
}

QString iso(const QDate &d) {
    return d.toString(Qt::ISODate);
}

// Name and address fields are always written, even when empty; each optional field is written only
// when set.
Json parteiJson(const Partei &p) {
    Json j = Json::object();
    j["name"] = js::text(p.name);
    j["strasse"] = js::text(p.strasse);
    j["plz"] = js::text(p.plz);
    j["ort"] = js::text(p.ort);
    j["land"] = js::text(p.land);
    const auto optional = [&j](const char *schluessel, const std::optional<QString> &wert) {
        if (wert)
            j[schluessel] = js::text(*wert);
    };
    optional("ustId", p.ustId);
    optional("steuernummer", p.steuernummer);
    optional("email", p.email);
    optional("telefon", p.telefon);
    optional("kennung", p.kennung);
    return j;
}

Partei parteiAus(const Json &wert, const char *schluessel) {
    const Json &j = objektAus(wert, schluessel);
    Partei p;
    // Only the name is required; a missing address field becomes empty and a missing country
    // becomes DE.
    p.name = js::pflichtText(j, "name");
    p.strasse = js::optText(j, "strasse").value_or(QString());
    p.plz = js::optText(j, "plz").value_or(QString());
    p.ort = js::optText(j, "ort").value_or(QString());
    p.land = js::optText(j, "land").value_or(QStringLiteral("DE"));
    p.ustId = js::optText(j, "ustId");
    p.steuernummer = js::optText(j, "steuernummer");
    p.email = js::optText(j, "email");
    p.telefon = js::optText(j, "telefon");
    p.kennung = js::optText(j, "kennung");
    return p;
}

Position positionAus(const Json &wert) {
    const Json &j = objektAus(wert, "positionen");
    Position p;
    p.bez = js::pflichtText(j, "bez");
    p.menge = js::ganzzahl(j, "menge");
    p.einheit = js::pflichtText(j, "einheit");
    p.preis = js::ganzzahl(j, "preis");
    // The rate is read as int; a missing category becomes S, the regular rate.
    p.satz = js::ganzzahl<int>(j, "satz");
    p.kat = js::optText(j, "kat").value_or(QStringLiteral("S"));
    return p;
}

Anzahlung anzahlungAus(const Json &wert) {
    const Json &j = objektAus(wert, "anzahlungen");
    Anzahlung a;
    a.nummer = js::pflichtText(j, "nummer");
    a.netto = js::ganzzahl(j, "netto");
    a.ust = js::ganzzahl(j, "ust");
    a.brutto = js::ganzzahl(j, "brutto");
    return a;
}

} // namespace

Bauplan bauplanVon(const Rechnung &r) {
    Json j = Json::object();
    j["verkaeufer"] = parteiJson(r.verkaeufer);
    j["kaeufer"] = parteiJson(r.kaeufer);
    // Lines are written in their current order, and rebuilding appends them in the same order.
    Json positionen = Json::array();
    for (const Position &p : r.positionen()) {
        Json z = Json::object();
        z["bez"] = js::text(p.bez);
        z["menge"] = p.menge;
        z["einheit"] = js::text(p.einheit);
        z["preis"] = p.preis;
        z["satz"] = p.satz;
        z["kat"] = js::text(p.kat);
        positionen.push_back(std::move(z));
    }
    j["positionen"] = std::move(positionen);
    j["datum"] = js::text(iso(r.datum));
    if (r.leitwegId)
        j["leitwegId"] = js::text(*r.leitwegId);
    if (r.kaeuferReferenz)
        j["kaeuferReferenz"] = js::text(*r.kaeuferReferenz);
    j["kleinunternehmer"] = r.kleinunternehmer;
    j["waehrung"] = js::text(r.waehrung);
    // Without its own service date, the invoice date is written, so every blueprint has
    // leistungsdatum; rebuilding ignores it when a service period is present.
    j["leistungsdatum"] = js::text(iso(r.leistungsdatum.value_or(r.datum)));
    // The service period is part of what was filed; blueprints from before simply lack it.
    if (r.leistungVon)
        j["leistungVon"] = js::text(iso(*r.leistungVon));
    if (r.leistungBis)
        j["leistungBis"] = js::text(iso(*r.leistungBis));
    j["zahlungszielTage"] = r.zahlungszielTage;
    if (r.iban)
        j["iban"] = js::text(*r.iban);
    // The defaults are left out, and the reader restores inland and "de" when the keys are
    // missing.
    if (r.steuerfall != Steuerfall::inland)
        j["steuerfall"] = js::text(steuerfallName(r.steuerfall));
    if (r.sprache != QLatin1String("de"))
        j["sprache"] = js::text(r.sprache);
    if (r.skontoTage)
        j["skontoTage"] = *r.skontoTage;
    if (r.skontoProzentBp)
        j["skontoProzentBp"] = *r.skontoProzentBp;
    // An empty list of advance payments is not written; reading a missing list leaves anzahlungen
    // empty.
    if (!r.anzahlungen.isEmpty()) {
        Json anzahlungen = Json::array();
        for (const Anzahlung &a : r.anzahlungen) {
            Json z = Json::object();
            z["nummer"] = js::text(a.nummer);
            z["netto"] = a.netto;
            z["ust"] = a.ust;
            z["brutto"] = a.brutto;
            anzahlungen.push_back(std::move(z));
        }
        j["anzahlungen"] = std::move(anzahlungen);
    }
    return j;
}

Rechnung rechnungAusBauplanDaten(const Bauplan &bauplan, const std::optional<QDate> &datum,
                                 const std::optional<QDate> &leistungVon,
                                 const std::optional<QDate> &leistungBis) {
    // Refused before any field access; this throw is an UngueltigesArgument and so is not caught
    // by the handler below.
    if (!bauplan.is_object())
        bauplanFehler(QStringLiteral("er ist kein Objekt."));
    try {
        Rechnung r;
        r.verkaeufer = parteiAus(pflicht(bauplan, "verkaeufer"), "verkaeufer");
        r.kaeufer = parteiAus(pflicht(bauplan, "kaeufer"), "kaeufer");
        QList<Position> positionen;
        // A missing list is refused, but an empty one passes here; ausstellungsmangel refuses it
        // later.
        const Json *zeilen = js::optListe(bauplan, "positionen");
        if (!zeilen)
            js::feldFehler(QStringLiteral("positionen"), QStringLiteral("fehlt."));
        for (const Json &z : *zeilen)
            positionen.append(positionAus(z));
        r.setzePositionen(std::move(positionen));
        // A given date replaces the stored one; without it, the stored datum is required.
        r.datum = datum ? *datum : js::datum(bauplan, "datum");
        // If either bound is given, both come from the arguments, so passing only leistungVon
        // clears the stored end date: leistungVon set and leistungBis none gives a period with no
        // end.
        if (leistungVon || leistungBis) {
            r.leistungVon = leistungVon;
            r.leistungBis = leistungBis;
        } else {
            r.leistungVon = js::optDatum(bauplan, "leistungVon");
            r.leistungBis = js::optDatum(bauplan, "leistungBis");
        }
        // A single service date is read only when no period bound is set, matching how bauplanVon
        // writes it.
        if (!r.leistungVon && !r.leistungBis)
            r.leistungsdatum = js::optDatum(bauplan, "leistungsdatum");
        r.leitwegId = js::optText(bauplan, "leitwegId");
        r.kaeuferReferenz = js::optText(bauplan, "kaeuferReferenz");
        if (const auto klein = js::optWahrheitswert(bauplan, "kleinunternehmer"))
            r.kleinunternehmer = *klein;
        r.waehrung = js::optText(bauplan, "waehrung").value_or(QStringLiteral("EUR"));
        // Missing keys fall back to EUR and a 14-day term; the values are not range-checked here.
        r.zahlungszielTage = js::optGanzzahl<int>(bauplan, "zahlungszielTage").value_or(14);
        r.iban = js::optText(bauplan, "iban");
        // An unknown tax case falls back to domestic rather than refusing an old blueprint.
        r.steuerfall = steuerfallAusName(js::optText(bauplan, "steuerfall").value_or(QString()))
                           .value_or(Steuerfall::inland);
        r.sprache = js::optText(bauplan, "sprache").value_or(QStringLiteral("de"));
        r.skontoTage = js::optGanzzahl<int>(bauplan, "skontoTage");
        r.skontoProzentBp = js::optGanzzahl<int>(bauplan, "skontoProzentBp");
        if (const Json *a = js::optListe(bauplan, "anzahlungen")) {
            for (const Json &z : *a)
                r.anzahlungen.append(anzahlungAus(z));
        }
        // Control characters from a hand-edited or foreign blueprint never reach a document.
        entferneSteuerzeichen(r);
        return r;
    } catch (const js::Aufbaufehler &e) {
        // A blueprint is an argument to rebuilding, wherever it was kept.
        bauplanFehler(e.meldung());
    }
}

Rechnung rechnungAusBauplan(const AbgelegteRechnung &eintrag) {
    // Rebuilt with the stored dates and period, since no overrides are passed.
    Rechnung r = rechnungAusBauplanDaten(eintrag.bauplan);
    r.nummer = eintrag.nummer;
    r.typ = eintrag.typ;
    r.referenzAuf = eintrag.referenzAuf;
    r.sha256 = eintrag.sha256;
    r.status = Status::ausgestellt;
    // A filed invoice is frozen like the one that was issued; only a cancellation changes it.
    r.festgeschrieben = true;
    return r;
}

} // namespace kontorello::domain

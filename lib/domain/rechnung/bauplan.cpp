#include "domain/rechnung/bauplan.h"

#include "domain/ausgang/ablage.h"

#include <limits>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

[[noreturn]] void bauplanFehler(const QString &was) {
    throw UngueltigesArgument(QStringLiteral("Der Bauplan ist fehlerhaft: %1").arg(was));
}

QString name(const char *schluessel) {
    return QStringLiteral("\"%1\"").arg(QLatin1String(schluessel));
}

const Json *finde(const Json &objekt, const char *schluessel) {
    const auto it = objekt.find(schluessel);
    if (it == objekt.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json &pflicht(const Json &objekt, const char *schluessel) {
    const Json *wert = finde(objekt, schluessel);
    if (!wert)
        bauplanFehler(QStringLiteral("%1 fehlt.").arg(name(schluessel)));
    return *wert;
}

QString textAus(const Json &wert, const char *schluessel) {
    if (!wert.is_string())
        bauplanFehler(QStringLiteral("%1 ist kein Text.").arg(name(schluessel)));
    return js::text(wert);
}

std::optional<QString> optText(const Json &objekt, const char *schluessel) {
    const Json *wert = finde(objekt, schluessel);
    if (!wert)
        return std::nullopt;
    return textAus(*wert, schluessel);
}

// Only true integers: a float such as 19.99 must not be truncated into a wrong amount.
qint64 ganzzahlAus(const Json &wert, const char *schluessel) {
    const bool zuGross = wert.is_number_unsigned() &&
                         wert.get<quint64>() > quint64(std::numeric_limits<qint64>::max());
    if (!wert.is_number_integer() || zuGross)
        bauplanFehler(QStringLiteral("%1 ist keine ganze Zahl.").arg(name(schluessel)));
    return wert.get<qint64>();
}

int kleineZahlAus(const Json &wert, const char *schluessel) {
    const qint64 zahl = ganzzahlAus(wert, schluessel);
    if (zahl < std::numeric_limits<int>::min() || zahl > std::numeric_limits<int>::max())
        bauplanFehler(QStringLiteral("%1 ist außerhalb des Wertebereichs.").arg(name(schluessel)));
    return static_cast<int>(zahl);
}

std::optional<int> optKleineZahl(const Json &objekt, const char *schluessel) {
    const Json *wert = finde(objekt, schluessel);
    if (!wert)
        return std::nullopt;
    return kleineZahlAus(*wert, schluessel);
}

QDate datumAus(const Json &wert, const char *schluessel) {
    const QString text = textAus(wert, schluessel);
    // A calendar date is the first ten characters of the ISO form; a full timestamp is accepted.
    const bool form = text.size() == 10 || (text.size() > 10 && text.at(10) == u'T');
    const QDate d = form ? QDate::fromString(text.left(10), Qt::ISODate) : QDate();
    if (!d.isValid())
        bauplanFehler(QStringLiteral("%1 ist kein Datum: %2").arg(name(schluessel), text));
    return d;
}

const Json &objektAus(const Json &wert, const char *schluessel) {
    if (!wert.is_object())
        bauplanFehler(QStringLiteral("%1 ist kein Objekt.").arg(name(schluessel)));
    return wert;
}

const Json &listeAus(const Json &wert, const char *schluessel) {
    if (!wert.is_array())
        bauplanFehler(QStringLiteral("%1 ist keine Liste.").arg(name(schluessel)));
    return wert;
}

QString iso(const QDate &d) {
    return d.toString(Qt::ISODate);
}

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
    p.name = textAus(pflicht(j, "name"), "name");
    p.strasse = optText(j, "strasse").value_or(QString());
    p.plz = optText(j, "plz").value_or(QString());
    p.ort = optText(j, "ort").value_or(QString());
    p.land = optText(j, "land").value_or(QStringLiteral("DE"));
    p.ustId = optText(j, "ustId");
    p.steuernummer = optText(j, "steuernummer");
    p.email = optText(j, "email");
    p.telefon = optText(j, "telefon");
    p.kennung = optText(j, "kennung");
    return p;
}

Position positionAus(const Json &wert) {
    const Json &j = objektAus(wert, "positionen");
    Position p;
    p.bez = textAus(pflicht(j, "bez"), "bez");
    p.menge = ganzzahlAus(pflicht(j, "menge"), "menge");
    p.einheit = textAus(pflicht(j, "einheit"), "einheit");
    p.preis = ganzzahlAus(pflicht(j, "preis"), "preis");
    p.satz = kleineZahlAus(pflicht(j, "satz"), "satz");
    p.kat = optText(j, "kat").value_or(QStringLiteral("S"));
    return p;
}

Anzahlung anzahlungAus(const Json &wert) {
    const Json &j = objektAus(wert, "anzahlungen");
    Anzahlung a;
    a.nummer = textAus(pflicht(j, "nummer"), "nummer");
    a.netto = ganzzahlAus(pflicht(j, "netto"), "netto");
    a.ust = ganzzahlAus(pflicht(j, "ust"), "ust");
    a.brutto = ganzzahlAus(pflicht(j, "brutto"), "brutto");
    return a;
}

} // namespace

Bauplan bauplanVon(const Rechnung &r) {
    Json j = Json::object();
    j["verkaeufer"] = parteiJson(r.verkaeufer);
    j["kaeufer"] = parteiJson(r.kaeufer);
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
    j["leistungsdatum"] = js::text(iso(r.leistungsdatum.value_or(r.datum)));
    j["zahlungszielTage"] = r.zahlungszielTage;
    if (r.iban)
        j["iban"] = js::text(*r.iban);
    if (r.steuerfall != Steuerfall::inland)
        j["steuerfall"] = js::text(steuerfallName(r.steuerfall));
    if (r.sprache != QLatin1String("de"))
        j["sprache"] = js::text(r.sprache);
    if (r.skontoTage)
        j["skontoTage"] = *r.skontoTage;
    if (r.skontoProzentBp)
        j["skontoProzentBp"] = *r.skontoProzentBp;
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
    if (!bauplan.is_object())
        bauplanFehler(QStringLiteral("er ist kein Objekt."));
    Rechnung r;
    r.verkaeufer = parteiAus(pflicht(bauplan, "verkaeufer"), "verkaeufer");
    r.kaeufer = parteiAus(pflicht(bauplan, "kaeufer"), "kaeufer");
    QList<Position> positionen;
    for (const Json &z : listeAus(pflicht(bauplan, "positionen"), "positionen"))
        positionen.append(positionAus(z));
    r.setzePositionen(std::move(positionen));
    r.datum = datum ? *datum : datumAus(pflicht(bauplan, "datum"), "datum");
    r.leistungVon = leistungVon;
    r.leistungBis = leistungBis;
    if (!leistungVon) {
        if (const Json *l = finde(bauplan, "leistungsdatum"))
            r.leistungsdatum = datumAus(*l, "leistungsdatum");
    }
    r.leitwegId = optText(bauplan, "leitwegId");
    r.kaeuferReferenz = optText(bauplan, "kaeuferReferenz");
    if (const Json *k = finde(bauplan, "kleinunternehmer")) {
        if (!k->is_boolean())
            bauplanFehler(QStringLiteral("\"kleinunternehmer\" ist kein Wahrheitswert."));
        r.kleinunternehmer = k->get<bool>();
    }
    r.waehrung = optText(bauplan, "waehrung").value_or(QStringLiteral("EUR"));
    r.zahlungszielTage = optKleineZahl(bauplan, "zahlungszielTage").value_or(14);
    r.iban = optText(bauplan, "iban");
    // An unknown tax case falls back to domestic rather than refusing an old blueprint.
    r.steuerfall = steuerfallAusName(optText(bauplan, "steuerfall").value_or(QString()))
                       .value_or(Steuerfall::inland);
    r.sprache = optText(bauplan, "sprache").value_or(QStringLiteral("de"));
    r.skontoTage = optKleineZahl(bauplan, "skontoTage");
    r.skontoProzentBp = optKleineZahl(bauplan, "skontoProzentBp");
    if (const Json *a = finde(bauplan, "anzahlungen")) {
        for (const Json &z : listeAus(*a, "anzahlungen"))
            r.anzahlungen.append(anzahlungAus(z));
    }
    return r;
}

Rechnung rechnungAusBauplan(const AbgelegteRechnung &eintrag) {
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

/*
 * Keeps a quote book: a list of quotes and a counter per year, read from and written back to one
 * JSON file in a folder. oeffnen loads the file through the shared JSON helpers and then raises
 * each year's counter to the highest AN number found in the list. Each changing call edits the
 * list in memory first and then calls speichere, which rewrites the whole book. Angebot converts
 * itself to and from JSON and makes copies with a new status.
 */
#include "domain/ausgang/angebote.h"

#include <QRegularExpression>
#include <limits>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

// Added to the quote date in anlegen to get gueltigBis.
constexpr int GUELTIGKEIT_TAGE = 30;

} // namespace

QString angebotsstatusName(Angebotsstatus status) {
    switch (status) {
    case Angebotsstatus::offen:
        return QStringLiteral("offen");
    case Angebotsstatus::angenommen:
        return QStringLiteral("angenommen");
    case Angebotsstatus::abgelehnt:
        return QStringLiteral("abgelehnt");
    }
    // Reached only for a value outside the three enumerators.
    return QStringLiteral("offen");
}

// Only the two exact names are matched; anything else, including an empty string, falls to offen.
Angebotsstatus angebotsstatusAusName(const QString &name) {
    if (name == QLatin1String("angenommen"))
        return Angebotsstatus::angenommen;
    if (name == QLatin1String("abgelehnt"))
        return Angebotsstatus::abgelehnt;
    return Angebotsstatus::offen;
}

bool Angebot::abgelaufen(const QDateTime &jetzt) const {
    // The comparison is against midnight at the start of gueltigBis, so any moment later on that
    // same day already counts as expired; a quote that is accepted or declined never expires.
    return status == Angebotsstatus::offen && jetzt > QDateTime(gueltigBis, QTime(0, 0));
}

Angebot Angebot::kopie(Angebotsstatus neuerStatus, const std::optional<QString> &rechnung) const {
    Angebot k = *this;
    k.status = neuerStatus;
    // With no number given, the copy keeps the old wurdeRechnung, so setzeStatus does not erase a
    // noted invoice.
    if (rechnung)
        k.wurdeRechnung = rechnung;
    return k;
}

Json Angebot::alsJson() const {
    Json j = Json::object();
    j["nummer"] = js::text(nummer);
    j["datum"] = js::text(datum.toString(Qt::ISODate));
    j["kunde"] = js::text(kunde);
    // Optional values and an empty bauplan are left out of the object, and ausJson reads the
    // missing keys back as empty.
    if (kundennummer)
        j["kundennummer"] = js::text(*kundennummer);
    j["netto"] = netto;
    j["ust"] = ust;
    j["brutto"] = brutto;
    j["gueltigBis"] = js::text(gueltigBis.toString(Qt::ISODate));
    j["status"] = js::text(angebotsstatusName(status));
    if (wurdeRechnung)
        j["wurdeRechnung"] = js::text(*wurdeRechnung);
    if (!bauplan.empty())
        j["bauplan"] = bauplan;
    return j;
}

Angebot Angebot::ausJson(const Json &json) {
    js::objekt(json, QStringLiteral("Ein Angebot"));
    Angebot a;
    a.nummer = js::pflichtText(json, "nummer");
    a.datum = js::datum(json, "datum");
    a.kunde = js::pflichtText(json, "kunde");
    a.kundennummer = js::optText(json, "kundennummer");
    a.netto = js::ganzzahl(json, "netto");
    a.ust = js::ganzzahl(json, "ust");
    a.brutto = js::ganzzahl(json, "brutto");
    a.gueltigBis = js::datum(json, "gueltigBis");
    // A missing status becomes an empty string, which angebotsstatusAusName turns into offen.
    a.status = angebotsstatusAusName(js::optText(json, "status").value_or(QString()));
    a.wurdeRechnung = js::optText(json, "wurdeRechnung");
    if (const Json *bauplan = js::optObjekt(json, "bauplan"))
        a.bauplan = *bauplan;
    return a;
}

Angebotsbuch Angebotsbuch::oeffnen(const QString &ordner) {
    Angebotsbuch buch(ordner);
    js::legeOrdnerAn(ordner);
    js::leseMit(buch.pfad(), [&](const Json *j) {
        // A null pointer stands for a missing file, which leaves the book empty.
        if (!j)
            return;
        js::objekt(*j, QStringLiteral("Die Datei"));
        if (const Json *stand = js::optObjekt(*j, "stand")) {
            for (const auto &[jahrText, zaehler] : stand->items()) {
                const QString jahrName = QString::fromStdString(jahrText);
                bool ok = false;
                const int jahr = jahrName.toInt(&ok);
                // A key that is not a whole number is reported as a field error on "stand".
                if (!ok)
                    js::feldFehler(QStringLiteral("stand"),
                                   QStringLiteral("enthält das Jahr %1.").arg(jahrName));
                buch.stand_.insert(jahr,
                                   int(js::ganzzahlAus(zaehler, QStringLiteral("stand/") + jahrName,
                                                       std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max())));
            }
        }
        if (const Json *liste = js::optListe(*j, "angebote")) {
            for (const Json &a : *liste)
                buch.angebote_.append(Angebot::ausJson(a));
        }
    });
    // Group 1 is the year and group 2 the four-digit counter; numbers in any other form are
    // skipped here and do not affect the counters.
    static const QRegularExpression muster(QStringLiteral("^AN-(\\d{4})-(\\d{4})$"));
    for (const Angebot &a : buch.angebote_) {
        const auto treffer = muster.match(a.nummer);
        if (!treffer.hasMatch())
            continue;
        const int jahr = treffer.captured(1).toInt();
        const int zaehler = treffer.captured(2).toInt();
        // Counters are only ever raised. For example, if the file says 3 for a year but the list
        // holds AN-<year>-0005, the counter becomes 5, so the next number is 0006.
        if (zaehler > buch.stand_.value(jahr, 0))
            buch.stand_.insert(jahr, zaehler);
    }
    return buch;
}

QString Angebotsbuch::pfad() const {
    return ordner_ + QStringLiteral("/angebote.json");
}

void Angebotsbuch::speichere() const {
    Json j = Json::object();
    Json stand = Json::object();
    for (auto it = stand_.constBegin(); it != stand_.constEnd(); ++it)
        stand[QString::number(it.key()).toStdString()] = it.value();
    j["stand"] = std::move(stand);
    Json liste = Json::array();
    for (const Angebot &a : angebote_)
        liste.push_back(a.alsJson());
    j["angebote"] = std::move(liste);
    js::schreibeJson(pfad(), j, Schreibart::ErsetzenUeberTemp);
}

QString Angebotsbuch::naechsteNummer(int jahr) const {
    // The counter plus one is zero-padded to a width of at least four. For example, a counter of 7
    // gives "AN-<jahr>-0008".
    return QStringLiteral("AN-%1-").arg(jahr) +
           QStringLiteral("%1").arg(stand_.value(jahr, 0) + 1, 4, 10, QLatin1Char('0'));
}

Angebot Angebotsbuch::anlegen(const Rechnung &rechnung, const Bauplan &bauplan) {
    // The number and the validity both follow from the date; without one the file would break.
    if (!rechnung.datum.isValid())
        throw UngueltigesArgument(QStringLiteral("Das Angebot hat kein gültiges Datum."));
    if (!bauplan.is_object())
        throw UngueltigesArgument(QStringLiteral("Der Bauplan des Angebots ist kein Objekt."));
    const int jahr = rechnung.datum.year();
    Angebot a;
    // The number is taken before the counter is raised; both steps use the same value, so the
    // stored counter equals the number's last part.
    a.nummer = naechsteNummer(jahr);
    stand_.insert(jahr, stand_.value(jahr, 0) + 1);
    a.datum = rechnung.datum;
    a.kunde = rechnung.kaeufer.name;
    a.kundennummer = rechnung.kaeufer.kennung;
    a.netto = rechnung.nettoCent();
    a.ust = rechnung.ustCent();
    // Brutto is the sum of the two cent amounts and is not read from the invoice.
    a.brutto = a.netto + a.ust;
    a.gueltigBis = a.datum.addDays(GUELTIGKEIT_TAGE);
    a.status = Angebotsstatus::offen;
    a.bauplan = bauplan;
    angebote_.append(a);
    speichere();
    return a;
}

void Angebotsbuch::ersetze(const QString &nummer,
                           const std::function<Angebot(const Angebot &)> &aenderung) {
    // Only the first quote with a matching number is changed and saved. If no quote matches,
    // nothing is written.
    for (Angebot &a : angebote_) {
        if (a.nummer == nummer) {
            a = aenderung(a);
            speichere();
            return;
        }
    }
}

void Angebotsbuch::setzeStatus(const QString &nummer, Angebotsstatus status) {
    // kopie is called without a number, so any noted invoice stays.
    ersetze(nummer, [&](const Angebot &a) { return a.kopie(status); });
}

void Angebotsbuch::vermerkeRechnung(const QString &nummer, const QString &rechnungsnummer) {
    ersetze(nummer,
            [&](const Angebot &a) { return a.kopie(Angebotsstatus::angenommen, rechnungsnummer); });
}

void Angebotsbuch::loeschen(const QString &nummer) {
    // The file is rewritten even when no quote matched.
    angebote_.removeIf([&](const Angebot &a) { return a.nummer == nummer; });
    speichere();
}

} // namespace kontorello::domain

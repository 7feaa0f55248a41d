#include "domain/ausgang/angebote.h"

#include <QRegularExpression>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

constexpr int GUELTIGKEIT_TAGE = 30;

[[noreturn]] void aufbauFehler(const QString &was) {
    throw SpeicherFehler(
        QStringLiteral("Die Angebote haben einen unerwarteten Aufbau: %1").arg(was));
}

QDate datumAus(const Json &json, const char *schluessel) {
    const QString text = js::text(json.at(schluessel));
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        aufbauFehler(
            QStringLiteral("\"%1\" ist kein Datum: %2").arg(QLatin1String(schluessel), text));
    return d;
}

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
    return QStringLiteral("offen");
}

Angebotsstatus angebotsstatusAusName(const QString &name) {
    if (name == QLatin1String("angenommen"))
        return Angebotsstatus::angenommen;
    if (name == QLatin1String("abgelehnt"))
        return Angebotsstatus::abgelehnt;
    return Angebotsstatus::offen;
}

bool Angebot::abgelaufen(const QDateTime &jetzt) const {
    return status == Angebotsstatus::offen && jetzt > QDateTime(gueltigBis, QTime(0, 0));
}

Angebot Angebot::kopie(Angebotsstatus neuerStatus, const std::optional<QString> &rechnung) const {
    Angebot k = *this;
    k.status = neuerStatus;
    if (rechnung)
        k.wurdeRechnung = rechnung;
    return k;
}

Json Angebot::alsJson() const {
    Json j = Json::object();
    j["nummer"] = js::text(nummer);
    j["datum"] = js::text(datum.toString(Qt::ISODate));
    j["kunde"] = js::text(kunde);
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
    if (!json.is_object())
        aufbauFehler(QStringLiteral("ein Angebot ist kein Objekt."));
    Angebot a;
    a.nummer = js::text(json.at("nummer"));
    a.datum = datumAus(json, "datum");
    a.kunde = js::text(json.at("kunde"));
    a.kundennummer = js::optText(json, "kundennummer");
    a.netto = json.at("netto").get<qint64>();
    a.ust = json.at("ust").get<qint64>();
    a.brutto = json.at("brutto").get<qint64>();
    a.gueltigBis = datumAus(json, "gueltigBis");
    a.status = angebotsstatusAusName(js::optText(json, "status").value_or(QString()));
    a.wurdeRechnung = js::optText(json, "wurdeRechnung");
    if (const auto it = json.find("bauplan"); it != json.end() && !it->is_null()) {
        if (!it->is_object())
            aufbauFehler(QStringLiteral("\"bauplan\" von %1 ist kein Objekt.").arg(a.nummer));
        a.bauplan = *it;
    }
    return a;
}

Angebotsbuch Angebotsbuch::oeffnen(const QString &ordner) {
    Angebotsbuch buch(ordner);
    js::legeOrdnerAn(ordner);
    js::leseMit(buch.pfad(), [&](const Json *j) {
        if (!j)
            return;
        if (!j->is_object())
            aufbauFehler(QStringLiteral("die Datei enthält kein Objekt."));
        if (const auto it = j->find("stand"); it != j->end() && !it->is_null()) {
            if (!it->is_object())
                aufbauFehler(QStringLiteral("\"stand\" ist kein Objekt."));
            for (const auto &[jahrText, zaehler] : it->items()) {
                bool ok = false;
                const int jahr = QString::fromStdString(jahrText).toInt(&ok);
                if (!ok)
                    aufbauFehler(QStringLiteral("\"stand\" enthält das Jahr %1.")
                                     .arg(QString::fromStdString(jahrText)));
                buch.stand_.insert(jahr, zaehler.get<int>());
            }
        }
        if (const auto it = j->find("angebote"); it != j->end()) {
            if (!it->is_array())
                aufbauFehler(QStringLiteral("\"angebote\" ist keine Liste."));
            for (const Json &a : *it)
                buch.angebote_.append(Angebot::ausJson(a));
        }
    });
    static const QRegularExpression muster(QStringLiteral("^AN-(\\d{4})-(\\d{4})$"));
    for (const Angebot &a : buch.angebote_) {
        const auto treffer = muster.match(a.nummer);
        if (!treffer.hasMatch())
            continue;
        const int jahr = treffer.captured(1).toInt();
        const int zaehler = treffer.captured(2).toInt();
        if (zaehler > buch.stand_.value(jahr, 0))
            buch.stand_.insert(jahr, zaehler);
    }
    return buch;
}

QString Angebotsbuch::pfad() const {
    return ordner_ + QStringLiteral("/angebote.json");
}

void Angebotsbuch::schreibe() const {
    Json j = Json::object();
    Json stand = Json::object();
    for (auto it = stand_.constBegin(); it != stand_.constEnd(); ++it)
        stand[QString::number(it.key()).toStdString()] = it.value();
    j["stand"] = std::move(stand);
    Json liste = Json::array();
    for (const Angebot &a : angebote_)
        liste.push_back(a.alsJson());
    j["angebote"] = std::move(liste);
    js::schreibeJson(pfad(), j, Schreibart::Direkt);
}

QString Angebotsbuch::naechsteNummer(int jahr) const {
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
    a.nummer = naechsteNummer(jahr);
    stand_.insert(jahr, stand_.value(jahr, 0) + 1);
    a.datum = rechnung.datum;
    a.kunde = rechnung.kaeufer.name;
    a.kundennummer = rechnung.kaeufer.kennung;
    a.netto = rechnung.nettoCent();
    a.ust = rechnung.ustCent();
    a.brutto = a.netto + a.ust;
    a.gueltigBis = a.datum.addDays(GUELTIGKEIT_TAGE);
    a.status = Angebotsstatus::offen;
    a.bauplan = bauplan;
    angebote_.append(a);
    schreibe();
    return a;
}

void Angebotsbuch::ersetze(const QString &nummer,
                           const std::function<Angebot(const Angebot &)> &aenderung) {
    for (Angebot &a : angebote_) {
        if (a.nummer == nummer) {
            a = aenderung(a);
            schreibe();
            return;
        }
    }
}

void Angebotsbuch::setzeStatus(const QString &nummer, Angebotsstatus status) {
    ersetze(nummer, [&](const Angebot &a) { return a.kopie(status); });
}

void Angebotsbuch::vermerkeRechnung(const QString &nummer, const QString &rechnungsnummer) {
    ersetze(nummer,
            [&](const Angebot &a) { return a.kopie(Angebotsstatus::angenommen, rechnungsnummer); });
}

void Angebotsbuch::loeschen(const QString &nummer) {
    angebote_.removeIf([&](const Angebot &a) { return a.nummer == nummer; });
    schreibe();
}

} // namespace kontorello::domain

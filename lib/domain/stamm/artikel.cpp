#include "domain/stamm/artikel.h"

#include "domain/stamm/kunden.h"

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

const QString PRAEFIX = QStringLiteral("A-");

[[noreturn]] void aufbauFehler(const QString &was) {
    throw SpeicherFehler(
        QStringLiteral("Der Artikelstamm hat einen unerwarteten Aufbau: %1").arg(was));
}

} // namespace

Json Artikel::alsJson() const {
    Json j = Json::object();
    j["nummer"] = js::text(nummer);
    j["bezeichnung"] = js::text(bezeichnung);
    j["einheit"] = js::text(einheit);
    j["preis"] = preis;
    j["satz"] = satz;
    return j;
}

Artikel Artikel::ausJson(const Json &json) {
    if (!json.is_object())
        aufbauFehler(QStringLiteral("ein Artikel ist kein Objekt."));
    Artikel a;
    a.nummer = js::text(json.at("nummer"));
    a.bezeichnung = js::text(json.at("bezeichnung"));
    a.einheit = js::optText(json, "einheit").value_or(QStringLiteral("C62"));
    if (const auto it = json.find("preis"); it != json.end() && !it->is_null())
        a.preis = it->get<qint64>();
    if (const auto it = json.find("satz"); it != json.end() && !it->is_null())
        a.satz = it->get<int>();
    return a;
}

Artikelstamm Artikelstamm::oeffnen(const QString &ordner) {
    Artikelstamm stamm(ordner);
    js::legeOrdnerAn(ordner);
    js::leseMit(stamm.pfad(), [&](const Json *j) {
        if (!j)
            return;
        if (!j->is_object())
            aufbauFehler(QStringLiteral("die Datei enthält kein Objekt."));
        if (const auto it = j->find("stand"); it != j->end() && !it->is_null())
            stamm.stand_ = it->get<int>();
        if (const auto it = j->find("artikel"); it != j->end() && !it->is_null()) {
            if (!it->is_array())
                aufbauFehler(QStringLiteral("\"artikel\" ist keine Liste."));
            for (const Json &a : *it)
                stamm.artikel_.append(Artikel::ausJson(a));
        }
    });
    QStringList nummern;
    for (const Artikel &a : stamm.artikel_)
        nummern.append(a.nummer);
    stamm.stand_ = js::hoechsterStand(PRAEFIX, nummern, stamm.stand_);
    return stamm;
}

QString Artikelstamm::pfad() const {
    return ordner_ + QStringLiteral("/artikel.json");
}

void Artikelstamm::schreibe() const {
    Json j = Json::object();
    j["stand"] = stand_;
    Json liste = Json::array();
    for (const Artikel &a : artikel_)
        liste.push_back(a.alsJson());
    j["artikel"] = std::move(liste);
    js::schreibeJson(pfad(), j, Schreibart::Direkt);
}

Artikel Artikelstamm::anlegen(const QString &bezeichnung, const QString &einheit, qint64 preis,
                              int satz) {
    ++stand_;
    Artikel a;
    a.nummer = js::kennung(PRAEFIX, stand_);
    a.bezeichnung = bezeichnung.trimmed();
    a.einheit = einheit;
    a.preis = preis;
    a.satz = satz;
    artikel_.append(a);
    schreibe();
    return a;
}

std::optional<Artikel> Artikelstamm::duplikat(const QString &bezeichnung) const {
    const QString norm = normalisiereName(bezeichnung);
    for (const Artikel &a : artikel_) {
        if (normalisiereName(a.bezeichnung) == norm)
            return a;
    }
    return std::nullopt;
}

} // namespace kontorello::domain

#include "domain/ausgang/entwuerfe.h"

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

const QString PRAEFIX = QStringLiteral("E-");

[[noreturn]] void aufbauFehler(const QString &was) {
    throw SpeicherFehler(
        QStringLiteral("Die Entwürfe haben einen unerwarteten Aufbau: %1").arg(was));
}

} // namespace

Json Entwurf::alsJson() const {
    Json j = Json::object();
    j["id"] = js::text(id);
    j["titel"] = js::text(titel);
    j["gespeichert"] = js::text(gespeichert);
    j["daten"] = daten;
    return j;
}

Entwurf Entwurf::ausJson(const Json &json) {
    if (!json.is_object())
        aufbauFehler(QStringLiteral("ein Entwurf ist kein Objekt."));
    Entwurf e;
    e.id = js::text(json.at("id"));
    e.titel = js::text(json.at("titel"));
    e.gespeichert = js::optText(json, "gespeichert").value_or(QString());
    if (const auto it = json.find("daten"); it != json.end() && !it->is_null()) {
        if (!it->is_object())
            aufbauFehler(QStringLiteral("\"daten\" von %1 ist kein Objekt.").arg(e.id));
        e.daten = *it;
    }
    return e;
}

Entwurfsspeicher Entwurfsspeicher::oeffnen(const QString &ordner) {
    Entwurfsspeicher speicher(ordner);
    js::legeOrdnerAn(ordner);
    js::leseMit(speicher.pfad(), [&](const Json *j) {
        if (!j)
            return;
        if (!j->is_object())
            aufbauFehler(QStringLiteral("die Datei enthält kein Objekt."));
        if (const auto it = j->find("stand"); it != j->end())
            speicher.stand_ = it->get<int>();
        if (const auto it = j->find("entwuerfe"); it != j->end()) {
            if (!it->is_array())
                aufbauFehler(QStringLiteral("\"entwuerfe\" ist keine Liste."));
            for (const Json &e : *it)
                speicher.entwuerfe_.append(Entwurf::ausJson(e));
        }
    });
    QStringList ids;
    for (const Entwurf &e : speicher.entwuerfe_)
        ids.append(e.id);
    speicher.stand_ = js::hoechsterStand(PRAEFIX, ids, speicher.stand_);
    return speicher;
}

QString Entwurfsspeicher::pfad() const {
    return ordner_ + QStringLiteral("/entwuerfe.json");
}

void Entwurfsspeicher::schreibe() const {
    Json j = Json::object();
    j["stand"] = stand_;
    Json liste = Json::array();
    for (const Entwurf &e : entwuerfe_)
        liste.push_back(e.alsJson());
    j["entwuerfe"] = std::move(liste);
    js::schreibeJson(pfad(), j, Schreibart::Direkt);
}

Entwurf Entwurfsspeicher::speichern(const Json &daten, const QString &gespeichert,
                                    const std::optional<QString> &id, const QString &titel) {
    // Anything but an object would make the file unreadable on the next open.
    if (!daten.is_object())
        throw UngueltigesArgument(QStringLiteral("Der Entwurf enthält keine Formulardaten."));
    Entwurf neu;
    neu.titel = titel;
    neu.gespeichert = gespeichert;
    neu.daten = daten;
    if (!id) {
        ++stand_;
        neu.id = js::kennung(PRAEFIX, stand_);
        entwuerfe_.append(neu);
    } else {
        neu.id = *id;
        const auto it = std::find_if(entwuerfe_.begin(), entwuerfe_.end(),
                                     [&](const Entwurf &e) { return e.id == *id; });
        if (it != entwuerfe_.end())
            *it = neu;
        else
            entwuerfe_.append(neu);
    }
    schreibe();
    return neu;
}

void Entwurfsspeicher::loeschen(const QString &id) {
    entwuerfe_.removeIf([&](const Entwurf &e) { return e.id == id; });
    schreibe();
}

} // namespace kontorello::domain

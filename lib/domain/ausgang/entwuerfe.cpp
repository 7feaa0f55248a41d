/*
 * Keeps drafts as a list in memory, mirrored to one JSON file in the store's folder together with
 * the counter stand_ that numbers new identifiers. oeffnen creates the folder, reads the file when
 * there is one through Entwurf::ausJson, and then settles the counter against the identifiers it
 * found using hoechsterStand. Every change made through speichere or loeschen edits the list first
 * and then rewrites the whole file.
 */
#include "domain/ausgang/entwuerfe.h"

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

const QString PRAEFIX = QStringLiteral("E-");

} // namespace

Json Entwurf::alsJson() const {
    Json j = Json::object();
    j["id"] = js::text(id);
    j["titel"] = js::text(titel);
    j["gespeichert"] = js::text(gespeichert);
    j["daten"] = daten;
    return j;
}

// A missing "gespeichert" becomes an empty string, and a missing "daten" keeps the default empty
// object.
Entwurf Entwurf::ausJson(const Json &json) {
    js::objekt(json, QStringLiteral("Ein Entwurf"));
    Entwurf e;
    e.id = js::pflichtText(json, "id");
    e.titel = js::pflichtText(json, "titel");
    e.gespeichert = js::optText(json, "gespeichert").value_or(QString());
    if (const Json *daten = js::optObjekt(json, "daten"))
        e.daten = *daten;
    return e;
}

Entwurfsspeicher Entwurfsspeicher::oeffnen(const QString &ordner) {
    Entwurfsspeicher speicher(ordner);
    js::legeOrdnerAn(ordner);
    js::leseMit(speicher.pfad(), [&](const Json *j) {
        if (!j)
            return;
        js::objekt(*j, QStringLiteral("Die Datei"));
        // A file without "stand" starts the counter at 0.
        speicher.stand_ = js::optGanzzahl<int>(*j, "stand").value_or(0);
        if (const Json *liste = js::optListe(*j, "entwuerfe")) {
            for (const Json &e : *liste)
                speicher.entwuerfe_.append(Entwurf::ausJson(e));
        }
    });
    QStringList ids;
    for (const Entwurf &e : speicher.entwuerfe_)
        ids.append(e.id);
    // The identifiers read are checked against the stored counter before any new identifier is
    // issued from it.
    speicher.stand_ = js::hoechsterStand(PRAEFIX, ids, speicher.stand_);
    return speicher;
}

QString Entwurfsspeicher::pfad() const {
    return ordner_ + QStringLiteral("/entwuerfe.json");
}

void Entwurfsspeicher::speichere() const {
    js::schreibeListe(pfad(), stand_, "entwuerfe", entwuerfe_);
}

Entwurf Entwurfsspeicher::speichere(const Json &daten, const QString &gespeichert,
                                    const std::optional<QString> &id, const QString &titel) {
    // Anything but an object would make the file unreadable on the next open.
    if (!daten.is_object())
        throw UngueltigesArgument(QStringLiteral("Der Entwurf enthält keine Formulardaten."));
    Entwurf neu;
    neu.titel = titel;
    neu.gespeichert = gespeichert;
    neu.daten = daten;
    if (!id) {
        // The counter is raised before use, so a fresh store with counter 0 hands 1 to kennung for
        // its first draft.
        ++stand_;
        neu.id = js::kennung(PRAEFIX, stand_);
        entwuerfe_.append(neu);
    } else {
        neu.id = *id;
        const auto it = std::find_if(entwuerfe_.begin(), entwuerfe_.end(),
                                     [&](const Entwurf &e) { return e.id == *id; });
        // A known identifier keeps its place in the list. An unknown one is appended without
        // advancing the counter.
        if (it != entwuerfe_.end())
            *it = neu;
        else
            entwuerfe_.append(neu);
    }
    // The file is written only after the list has changed, so what is written always matches the
    // list returned by entwuerfe().
    speichere();
    return neu;
}

void Entwurfsspeicher::loeschen(const QString &id) {
    entwuerfe_.removeIf([&](const Entwurf &e) { return e.id == id; });
    speichere();
}

} // namespace kontorello::domain

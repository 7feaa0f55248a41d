/*
 * Keeps the article master as a JSON file holding a counter "stand" and a list "artikel", and
 * numbers new articles from that counter with the prefix "A-". Opening reads the file if there is
 * one and then raises the counter to the highest number in the list. Each new article raises the
 * counter, is appended and causes the whole file to be rewritten. The duplicate check scans every
 * article and compares descriptions through normalisiereName from the customer store.
 */
#include "domain/stamm/artikel.h"

#include "domain/stamm/kunden.h"

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

const QString PRAEFIX = QStringLiteral("A-");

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
    js::objekt(json, QStringLiteral("Ein Artikel"));
    Artikel a;
    a.nummer = js::pflichtText(json, "nummer");
    a.bezeichnung = js::pflichtText(json, "bezeichnung");
    // A missing unit falls back to the same "C62" the struct starts with, so a record without
    // "einheit" reads back as a default-constructed one would.
    a.einheit = js::optText(json, "einheit").value_or(QStringLiteral("C62"));
    if (const auto preis = js::optGanzzahl(json, "preis"))
        a.preis = *preis;
    if (const auto satz = js::optGanzzahl<int>(json, "satz"))
        a.satz = *satz;
    return a;
}

Artikelstamm Artikelstamm::oeffnen(const QString &ordner) {
    Artikelstamm stamm(ordner);
    js::legeOrdnerAn(ordner);
    js::leseMit(stamm.pfad(), [&](const Json *j) {
        if (!j)
            return;
        js::objekt(*j, QStringLiteral("Die Datei"));
        // The stored counter may lag behind the numbers in the list; hoechsterStand below corrects
        // that after the whole list is read.
        stamm.stand_ = js::optGanzzahl<int>(*j, "stand").value_or(0);
        if (const Json *liste = js::optListe(*j, "artikel")) {
            for (const Json &a : *liste)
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

void Artikelstamm::speichere() const {
    js::schreibeListe(pfad(), stand_, "artikel", artikel_);
}

Artikel Artikelstamm::anlegen(const QString &bezeichnung, const QString &einheit, qint64 preis,
                              int satz) {
    // The counter rises before the write, so a failed speichere still uses up the number and the
    // next article gets the one after it.
    ++stand_;
    Artikel a;
    a.nummer = js::kennung(PRAEFIX, stand_);
    a.bezeichnung = bezeichnung.trimmed();
    a.einheit = einheit;
    a.preis = preis;
    a.satz = satz;
    artikel_.append(a);
    speichere();
    return a;
}

std::optional<Artikel> Artikelstamm::duplikat(const QString &bezeichnung) const {
    // Linear scan: the first article in list order with the same normalised description wins.
    const QString norm = normalisiereName(bezeichnung);
    for (const Artikel &a : artikel_) {
        if (normalisiereName(a.bezeichnung) == norm)
            return a;
    }
    return std::nullopt;
}

} // namespace kontorello::domain

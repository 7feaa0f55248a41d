/*
 * Keeps the customer master in kunden.json: loading streams the file and turns each entry of the
 * top-level "kunden" list into a Kunde as it is parsed. A name index maps the hash of each
 * normalised name to the position of the first customer with that name, and a side map holds
 * distinct names whose hash is already taken, so duplicate checks need no scan. Every change
 * rewrites the whole file, and edits put the old record back when that write fails. Bulk import
 * runs through Kundenuebernahme, which appends new customers, skips suspected duplicates and
 * writes once at abschliessen; an unfinished or failed import drops the appended customers and the
 * counter rise through nimmZurueck.
 */
#include "domain/stamm/kunden.h"

#include "domain/basis/fehler.h"

#include <QFile>
#include <QRegularExpression>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

const QString PRAEFIX = QStringLiteral("KD-");

// A–Z and 0–9 of the text in upper case; empty when nothing is left.
QString bereinigtesKuerzel(const QString &text) {
    // Only ASCII letters and digits survive, e.g. "ab-12 x" becomes "AB12X".
    QString kuerzel;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            kuerzel.append(c.toUpper());
    }
    return kuerzel;
}

std::optional<QString> ohneLeere(const std::optional<QString> &text) {
    // Both a missing text and one of only whitespace give nullopt; anything else comes back
    // trimmed.
    const QString t = text.value_or(QString()).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

QString normalisiereName(const QString &name) {
    // Character by character instead of QString::toLower: the one multi-character lower case
    // (İ) keeps only its "i" here anyway, and checks over large stores stay allocation-light.
    QString ergebnis;
    ergebnis.reserve(name.size());
    for (const QChar c : name) {
        char16_t u = c.unicode();
        // ASCII is folded to lower case, and spaces and punctuation are dropped, e.g. "Müller &
        // Co." becomes "müllerco".
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + (u'a' - u'A'));
            if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
                ergebnis.append(QChar(u));
            continue;
        }
        // Outside ASCII only ä, ö, ü and ß (after lower-casing) are kept, so "Émile" and "mile"
        // normalise alike.
        u = c.toLower().unicode();
        if (u == u'ä' || u == u'ö' || u == u'ü' || u == u'ß' || (u >= u'a' && u <= u'z'))
            ergebnis.append(QChar(u));
    }
    return ergebnis;
}

Partei Kunde::alsPartei() const {
    Partei p;
    p.name = name;
    p.strasse = strasse;
    p.plz = plz;
    p.ort = ort;
    p.land = land;
    p.ustId = ustId;
    p.email = email;
    // The customer number becomes the party's kennung; payment terms are not carried over.
    p.kennung = kundennummer;
    p.kuerzel = kuerzel;
    return p;
}

Json Kunde::alsJson() const {
    Json j = Json::object();
    j["kundennummer"] = js::text(kundennummer);
    j["name"] = js::text(name);
    j["strasse"] = js::text(strasse);
    j["plz"] = js::text(plz);
    j["ort"] = js::text(ort);
    j["land"] = js::text(land);
    // Optional fields are written only when set, so ausJson reads an absent key back as nullopt.
    if (ustId)
        j["ustId"] = js::text(*ustId);
    if (email)
        j["email"] = js::text(*email);
    if (kuerzel)
        j["kuerzel"] = js::text(*kuerzel);
    if (bedingungen)
        j["zahlungsbedingungen"] = bedingungen->alsJson();
    return j;
}

Kunde Kunde::ausJson(const Json &json) {
    js::objekt(json, QStringLiteral("Ein Kunde"));
    Kunde k;
    k.kundennummer = js::pflichtText(json, "kundennummer");
    k.name = js::pflichtText(json, "name");
    k.strasse = js::optText(json, "strasse").value_or(QString());
    k.plz = js::optText(json, "plz").value_or(QString());
    k.ort = js::optText(json, "ort").value_or(QString());
    // A record without "land" is read as a German customer.
    k.land = js::optText(json, "land").value_or(QStringLiteral("DE"));
    k.ustId = js::optText(json, "ustId");
    k.email = js::optText(json, "email");
    k.kuerzel = js::optText(json, "kuerzel");
    if (const Json *b = js::optObjekt(json, "zahlungsbedingungen"))
        k.bedingungen = Zahlungsbedingungen::ausJson(*b);
    return k;
}

void Uebernahme::zaehleNeu(const Kunde &kunde) {
    // Only the first MAX_ERSTE customers are kept for display, while letzteNummer and anzahlNeu
    // track every one counted.
    if (ersteNeue.size() < MAX_ERSTE)
        ersteNeue.append(kunde);
    letzteNummer = kunde.kundennummer;
    ++anzahlNeu;
}

void Uebernahme::zaehleUebersprungen(const QString &text) {
    if (uebersprungen.size() < MAX_UEBERSPRUNGEN)
        uebersprungen.append(text);
    ++anzahlUebersprungen;
}

QString Uebernahme::meldung() const {
    const qsizetype n = anzahlNeu;
    // E.g. three new and one skipped give "3 Kunden übernommen (<first> bis <last>), 1
    // übersprungen."; a single new one gives "1 Kunde übernommen (<number>)."
    QString text = QString::number(n) + QStringLiteral(" Kunde") +
                   (n == 1 ? QString() : QStringLiteral("n")) + QStringLiteral(" übernommen");
    if (n >= 1 && !ersteNeue.isEmpty()) {
        text += QStringLiteral(" (") + ersteNeue.first().kundennummer;
        if (n >= 2)
            text += QStringLiteral(" bis ") + letzteNummer;
        text += QLatin1Char(')');
    }
    if (anzahlUebersprungen > 0)
        text += QStringLiteral(", %1 übersprungen").arg(anzahlUebersprungen);
    return text + QLatin1Char('.');
}

Kundenstamm Kundenstamm::oeffnen(const QString &ordner) {
    Kundenstamm stamm(ordner);
    js::legeOrdnerAn(ordner);
    const QString pfad = stamm.pfad();
    // Each entry of the top-level "kunden" list becomes a customer as soon as it is parsed and
    // leaves the tree: a store of a million customers never exists as one JSON tree.
    QString obersterSchluessel;
    bool inKunden = false;
    // At depth 1 the callback sees the top object's keys and the bounds of its lists; at depth 2
    // it sees each finished element of such a list, while nested fields of a customer arrive
    // deeper and are left alone.
    const auto jeEintrag = [&](int tiefe, Json::parse_event_t ereignis, Json &wert) {
        if (tiefe == 1 && ereignis == Json::parse_event_t::key) {
            obersterSchluessel = wert.is_string() ? js::text(wert) : QString();
        } else if (tiefe == 1 && ereignis == Json::parse_event_t::array_start) {
            // Only a list under the key "kunden" starts collecting; lists under other keys stay in
            // the tree.
            inKunden = obersterSchluessel == QLatin1String("kunden");
        } else if (tiefe == 1 && ereignis == Json::parse_event_t::array_end) {
            inKunden = false;
        } else if (tiefe == 2 && inKunden &&
                   (ereignis == Json::parse_event_t::object_end ||
                    ereignis == Json::parse_event_t::array_end ||
                    ereignis == Json::parse_event_t::value)) {
            stamm.kunden_.append(Kunde::ausJson(wert));
            // Returning false drops the entry from the tree once it is stored as a Kunde.
            return false;
        }
        return true;
    };
    try {
        const std::optional<Json> rest = json_speicher::leseJson(pfad, jeEintrag);
        if (rest) {
            js::objekt(*rest, QStringLiteral("Die Datei"));
            stamm.stand_ = js::optGanzzahl<int>(*rest, "stand").value_or(0);
            // The parse took every entry; a list is left only in a file this program did not
            // write, and is read as before.
            if (const Json *liste = js::optListe(*rest, "kunden")) {
                for (const Json &k : *liste)
                    stamm.kunden_.append(Kunde::ausJson(k));
            }
        }
    } catch (const js::Aufbaufehler &e) {
        // Structure and parse errors are both reported through dateiFehler with the file's path.
        js::dateiFehler(pfad, e.meldung());
    } catch (const Json::exception &e) {
        js::dateiFehler(pfad, QString::fromUtf8(e.what()));
    }
    QStringList nummern;
    nummern.reserve(stamm.kunden_.size());
    for (const Kunde &k : stamm.kunden_)
        nummern.append(k.kundennummer);
    // The index is built only after every customer is read, so positions match the final list.
    stamm.indiziere();
    // The counter ends at the highest "KD-" number in use or the stored "stand", whichever
    // hoechsterStand yields.
    stamm.stand_ = js::hoechsterStand(PRAEFIX, nummern, stamm.stand_);
    return stamm;
}

void Kundenstamm::indiziere() {
    namenIndex_.clear();
    gleicherHash_.clear();
    namenIndex_.reserve(kunden_.size());
    // merke ignores a name already indexed, so the first customer with each name keeps the entry.
    for (qsizetype i = 0; i < kunden_.size(); ++i)
        merke(normalisiereName(kunden_[i].name), i);
}

qsizetype Kundenstamm::erster(const QString &norm) const {
    if (norm.isEmpty())
        return -1;
    // A hash hit alone proves nothing: the stored customer's name is compared, and on a mismatch
    // the name may sit in gleicherHash_ under its full text.
    const auto it = namenIndex_.constFind(qHash(norm));
    if (it == namenIndex_.constEnd())
        return -1;
    if (normalisiereName(kunden_.at(*it).name) == norm)
        return *it;
    return gleicherHash_.value(norm, -1);
}

void Kundenstamm::merke(const QString &norm, qsizetype position) {
    // Empty normalised names are never indexed, so a name of only punctuation never counts as a
    // duplicate.
    if (norm.isEmpty() || erster(norm) >= 0)
        return;
    const size_t h = qHash(norm);
    // A different name already owns this hash, so this one is stored under its full text instead.
    if (namenIndex_.contains(h))
        gleicherHash_.insert(norm, position);
    else
        namenIndex_.insert(h, position);
}

void Kundenstamm::vergiss(const QString &norm, qsizetype position) {
    if (norm.isEmpty())
        return;
    const auto it = namenIndex_.find(qHash(norm));
    // An entry is removed only when it points at this position; otherwise it belongs to an earlier
    // customer of that name and stays.
    if (it != namenIndex_.end() && *it == position)
        namenIndex_.erase(it);
    else if (gleicherHash_.value(norm, -1) == position)
        gleicherHash_.remove(norm);
}

QString Kundenstamm::pfad() const {
    return ordner_ + QStringLiteral("/kunden.json");
}

void Kundenstamm::speichere() const {
    js::schreibeListe(pfad(), stand_, "kunden", kunden_);
}

// Takes the next number and indexes the customer at the position it is about to occupy; nothing is
// written here, callers call speichere.
const Kunde &Kundenstamm::haengeAn(Kunde kunde) {
    ++stand_;
    kunde.kundennummer = js::kennung(PRAEFIX, stand_);
    merke(normalisiereName(kunde.name), kunden_.size());
    kunden_.append(std::move(kunde));
    // The reference points into kunden_ and holds only until that list changes.
    return kunden_.constLast();
}

// `anzahl` is the number of customers to keep and `stand` the counter to restore.
void Kundenstamm::nimmZurueck(int stand, qsizetype anzahl) {
    // Only index entries that point at a dropped customer go; a name first seen among the
    // older customers keeps its entry. Cheaper than a copy of the whole index kept beforehand.
    // Newest first, so an entry for a shared hash goes before the one it was added beside.
    for (qsizetype i = kunden_.size() - 1; i >= anzahl; --i)
        vergiss(normalisiereName(kunden_.at(i).name), i);
    kunden_.resize(anzahl);
    stand_ = stand;
}

Kunde Kundenstamm::anlegen(const std::optional<QString> &email, const QString &land,
                           const QString &name, const QString &ort, const QString &plz,
                           const QString &strasse, const std::optional<QString> &ustId) {
    Kunde k;
    k.name = name;
    k.strasse = strasse;
    k.plz = plz;
    k.ort = ort;
    k.land = land;
    k.ustId = ustId;
    k.email = email;
    // A copy is taken, since the reference returned by haengeAn points into the list.
    const Kunde neu = haengeAn(std::move(k));
    speichere();
    return neu;
}

std::optional<Kunde> Kundenstamm::duplikatVerdacht(const QString &name) const {
    // Empty or unknown normalised names give nullopt.
    const qsizetype position = erster(normalisiereName(name));
    if (position < 0)
        return std::nullopt;
    return kunden_.at(position);
}

void Kundenstamm::setzeKuerzel(const QString &kundennummer, const QString &text) {
    const QString kuerzel = bereinigtesKuerzel(text);
    for (Kunde &k : kunden_) {
        // An unknown customer number changes nothing and writes nothing; a text without ASCII
        // letters or digits clears the Kürzel.
        if (k.kundennummer == kundennummer) {
            k.kuerzel = kuerzel.isEmpty() ? std::nullopt : std::optional<QString>(kuerzel);
            speichere();
            return;
        }
    }
}

Kunde Kundenstamm::aendern(const Kunde &geaendert) {
    qsizetype pos = -1;
    for (qsizetype i = 0; i < kunden_.size(); ++i)
        if (kunden_[i].kundennummer == geaendert.kundennummer)
            pos = i;
    if (pos < 0)
        throw UngueltigesArgument(
            QStringLiteral("Den Kunden %1 gibt es nicht mehr.").arg(geaendert.kundennummer));
    Kunde k;
    k.kundennummer = geaendert.kundennummer;
    k.name = geaendert.name.trimmed();
    k.strasse = geaendert.strasse.trimmed();
    k.plz = geaendert.plz.trimmed();
    k.ort = geaendert.ort.trimmed();
    // E.g. " at " becomes "AT", and an empty land becomes "DE"; "DEU" fails the check below.
    k.land = geaendert.land.trimmed().toUpper();
    if (k.land.isEmpty())
        k.land = QStringLiteral("DE");
    k.ustId = ohneLeere(geaendert.ustId);
    k.email = ohneLeere(geaendert.email);
    const QString kuerzel = bereinigtesKuerzel(geaendert.kuerzel.value_or(QString()));
    k.kuerzel = kuerzel.isEmpty() ? std::nullopt : std::optional<QString>(kuerzel);

    if (k.name.isEmpty())
        throw UngueltigesArgument(QStringLiteral("Der Name darf nicht leer sein."));
    static const QRegularExpression landcode(QStringLiteral("^[A-Z]{2}$"));
    if (!landcode.match(k.land).hasMatch())
        throw UngueltigesArgument(
            QStringLiteral("Das Land braucht den zweistelligen Ländercode, etwa DE, AT oder FR."));
    const Kunde alt = kunden_[pos];
    // Payment terms are set on their own (setzeBedingungen); editing the fields keeps them.
    k.bedingungen = alt.bedingungen;
    // Only a new name is checked: older stores may hold two customers of one name already.
    const bool neuerName = normalisiereName(alt.name) != normalisiereName(k.name);
    // The check runs only when the normalised name changes; da is then the first customer carrying
    // the new name.
    if (const auto da = duplikatVerdacht(k.name);
        neuerName && da && da->kundennummer != k.kundennummer)
        throw UngueltigesArgument(
            QStringLiteral("Den Namen trägt schon %1 (%2).").arg(da->kundennummer, da->name));

    // The record is replaced before the write and put back if the write fails, so memory matches
    // the file.
    kunden_[pos] = k;
    try {
        speichere();
    } catch (...) {
        kunden_[pos] = alt;
        throw;
    }
    // A full rebuild is needed because the old name's entry may have to pass to a later customer
    // with that name, which vergiss and merke alone would not do.
    if (neuerName)
        indiziere();
    return k;
}

void Kundenstamm::setzeBedingungen(const QString &kundennummer,
                                   const std::optional<Zahlungsbedingungen> &bedingungen) {
    for (Kunde &k : kunden_) {
        // An unknown customer number leaves everything unchanged and writes nothing.
        if (k.kundennummer != kundennummer)
            continue;
        // A failed save leaves the record as the file still has it.
        const auto alt = k.bedingungen;
        k.bedingungen = bedingungen;
        try {
            speichere();
        } catch (...) {
            k.bedingungen = alt;
            throw;
        }
        return;
    }
}

Uebernahme Kundenstamm::uebernehmen(const QList<Kunde> &kunden) {
    // Customers repeated within the same list are skipped too, since haengeAn indexes each one as
    // it is added.
    Kundenuebernahme uebernahme(*this);
    uebernahme.erwarte(kunden.size());
    for (const Kunde &k : kunden)
        uebernahme.hinzu(k);
    return uebernahme.abschliessen();
}

Kundenuebernahme::Kundenuebernahme(Kundenstamm &stamm)
    : stamm_(stamm), altStand_(stamm.stand_), altAnzahl_(stamm.kunden_.size()) {}

Kundenuebernahme::~Kundenuebernahme() {
    // Memory never shows customers the file lacks.
    if (offen_)
        stamm_.nimmZurueck(altStand_, altAnzahl_);
}

void Kundenuebernahme::erwarte(qsizetype anzahl) {
    // Only reserves room; nothing is added.
    if (offen_ && anzahl > 0)
        stamm_.kunden_.reserve(stamm_.kunden_.size() + anzahl);
}

void Kundenuebernahme::hinzu(Kunde kunde) {
    if (!offen_)
        return;
    // The check covers customers added earlier in this same import, as they are already indexed.
    if (const auto vorhanden = stamm_.duplikatVerdacht(kunde.name)) {
        ergebnis_.zaehleUebersprungen(QStringLiteral("%1 — steht schon als %2 im Stamm")
                                          .arg(kunde.name, vorhanden->kundennummer));
        return;
    }
    ergebnis_.zaehleNeu(stamm_.haengeAn(std::move(kunde)));
}

Uebernahme Kundenuebernahme::abschliessen() {
    if (!offen_)
        return ergebnis_;
    // Cleared before the write so the destructor never rolls back a finished import; a later call
    // just returns the same result.
    offen_ = false;
    // With no new customers there is nothing to write and the file stays as it was.
    if (ergebnis_.anzahlNeu > 0) {
        try {
            stamm_.speichere();
        } catch (...) {
            stamm_.nimmZurueck(altStand_, altAnzahl_);
            throw;
        }
    }
    return ergebnis_;
}

} // namespace kontorello::domain

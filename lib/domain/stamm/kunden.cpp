#include "domain/stamm/kunden.h"

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

const QString PRAEFIX = QStringLiteral("KD-");

} // namespace

QString normalisiereName(const QString &name) {
    // Character by character instead of QString::toLower: the one multi-character lower case
    // (İ) keeps only its "i" here anyway, and checks over large stores stay allocation-light.
    QString ergebnis;
    ergebnis.reserve(name.size());
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + (u'a' - u'A'));
            if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
                ergebnis.append(QChar(u));
            continue;
        }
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
    k.land = js::optText(json, "land").value_or(QStringLiteral("DE"));
    k.ustId = js::optText(json, "ustId");
    k.email = js::optText(json, "email");
    k.kuerzel = js::optText(json, "kuerzel");
    if (const Json *b = js::optObjekt(json, "zahlungsbedingungen"))
        k.bedingungen = Zahlungsbedingungen::ausJson(*b);
    return k;
}

QString Uebernahme::meldung() const {
    const qsizetype n = neu.size();
    QString text = QString::number(n) + QStringLiteral(" Kunde") +
                   (n == 1 ? QString() : QStringLiteral("n")) + QStringLiteral(" übernommen");
    if (n >= 1) {
        text += QStringLiteral(" (") + neu.first().kundennummer;
        if (n >= 2)
            text += QStringLiteral(" bis ") + neu.last().kundennummer;
        text += QLatin1Char(')');
    }
    if (!uebersprungen.isEmpty())
        text += QStringLiteral(", %1 übersprungen").arg(uebersprungen.size());
    return text + QLatin1Char('.');
}

Kundenstamm Kundenstamm::oeffnen(const QString &ordner) {
    Kundenstamm stamm(ordner);
    js::legeOrdnerAn(ordner);
    js::leseMit(stamm.pfad(), [&](const Json *j) {
        if (!j)
            return;
        js::objekt(*j, QStringLiteral("Die Datei"));
        stamm.stand_ = js::optGanzzahl<int>(*j, "stand").value_or(0);
        if (const Json *liste = js::optListe(*j, "kunden")) {
            stamm.kunden_.reserve(qsizetype(liste->size()));
            for (const Json &k : *liste)
                stamm.kunden_.append(Kunde::ausJson(k));
        }
    });
    QStringList nummern;
    nummern.reserve(stamm.kunden_.size());
    stamm.normalisiert_.reserve(stamm.kunden_.size());
    for (qsizetype i = 0; i < stamm.kunden_.size(); ++i) {
        nummern.append(stamm.kunden_[i].kundennummer);
        const QString norm = normalisiereName(stamm.kunden_[i].name);
        if (!norm.isEmpty() && !stamm.normalisiert_.contains(norm))
            stamm.normalisiert_.insert(norm, i);
    }
    stamm.stand_ = js::hoechsterStand(PRAEFIX, nummern, stamm.stand_);
    return stamm;
}

QString Kundenstamm::pfad() const {
    return ordner_ + QStringLiteral("/kunden.json");
}

void Kundenstamm::speichere() const {
    js::schreibeListe(pfad(), stand_, "kunden", kunden_);
}

Kunde Kundenstamm::haengeAn(Kunde kunde) {
    ++stand_;
    kunde.kundennummer = js::kennung(PRAEFIX, stand_);
    const QString norm = normalisiereName(kunde.name);
    if (!norm.isEmpty() && !normalisiert_.contains(norm))
        normalisiert_.insert(norm, kunden_.size());
    kunden_.append(kunde);
    return kunde;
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
    const Kunde neu = haengeAn(std::move(k));
    speichere();
    return neu;
}

std::optional<Kunde> Kundenstamm::duplikatVerdacht(const QString &name) const {
    const QString norm = normalisiereName(name);
    if (norm.isEmpty())
        return std::nullopt;
    const auto it = normalisiert_.constFind(norm);
    if (it == normalisiert_.constEnd())
        return std::nullopt;
    return kunden_.at(*it);
}

void Kundenstamm::setzeKuerzel(const QString &kundennummer, const QString &text) {
    QString kuerzel;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            kuerzel.append(c.toUpper());
    }
    for (Kunde &k : kunden_) {
        if (k.kundennummer == kundennummer) {
            k.kuerzel = kuerzel.isEmpty() ? std::nullopt : std::optional<QString>(kuerzel);
            speichere();
            return;
        }
    }
}

void Kundenstamm::setzeBedingungen(const QString &kundennummer,
                                   const std::optional<Zahlungsbedingungen> &bedingungen) {
    for (Kunde &k : kunden_) {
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
    // A failed save takes the whole import back, so memory never shows customers the file lacks.
    const int altStand = stand_;
    const qsizetype altAnzahl = kunden_.size();
    const QHash<QString, qsizetype> altNormalisiert = normalisiert_;
    Uebernahme ergebnis;
    for (const Kunde &k : kunden) {
        if (const auto vorhanden = duplikatVerdacht(k.name)) {
            ergebnis.uebersprungen.append(QStringLiteral("%1 — steht schon als %2 im Stamm")
                                              .arg(k.name, vorhanden->kundennummer));
            continue;
        }
        ergebnis.neu.append(haengeAn(k));
    }
    if (!ergebnis.neu.isEmpty()) {
        try {
            speichere();
        } catch (...) {
            stand_ = altStand;
            kunden_.resize(altAnzahl);
            normalisiert_ = altNormalisiert;
            throw;
        }
    }
    return ergebnis;
}

} // namespace kontorello::domain

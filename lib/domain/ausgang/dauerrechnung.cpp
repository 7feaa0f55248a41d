/*
 * Keeps templates for recurring invoices in one JSON file and issues their due periods into an
 * Ablage. Each template counts periods from its start date with addMonate, which keeps the day of
 * month and clamps it at the month's end. stelleFaelligeAus runs in three saved steps: note the
 * period and expected number, file the invoice, then advance the template. If it stops partway,
 * abgleichen checks the noted number against the archive to complete or drop the step. Identifiers
 * come from a counter that oeffnen raises past every DA identifier on file.
 */
#include "domain/ausgang/dauerrechnung.h"

#include "domain/basis/fehler.h"

#include <limits>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

const QString PRAEFIX = QStringLiteral("DA-");

// Floor division, so months before year 0 still land in the right year.
qint64 abgerundetDurch(qint64 a, qint64 b) {
    const qint64 q = a / b;
    // Rounds toward negative infinity. For example, a=-1 and b=12: q is 0 and the remainder is
    // nonzero with differing signs, so the result is -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

int monateJePeriode(Intervall intervall) {
    switch (intervall) {
    case Intervall::monatlich:
        return 1;
    case Intervall::quartalsweise:
        return 3;
    case Intervall::jaehrlich:
        return 12;
    }
    return 1;
}

// Display text with the umlaut. intervallName gives the stored spelling, and only that spelling is
// accepted when reading.
QString bezeichnung(Intervall intervall) {
    switch (intervall) {
    case Intervall::monatlich:
        return QStringLiteral("monatlich");
    case Intervall::quartalsweise:
        return QStringLiteral("quartalsweise");
    case Intervall::jaehrlich:
        return QStringLiteral("jährlich");
    }
    return QString();
}

QString intervallName(Intervall intervall) {
    switch (intervall) {
    case Intervall::monatlich:
        return QStringLiteral("monatlich");
    case Intervall::quartalsweise:
        return QStringLiteral("quartalsweise");
    case Intervall::jaehrlich:
        return QStringLiteral("jaehrlich");
    }
    return QString();
}

std::optional<Intervall> intervallAusName(const QString &name) {
    for (Intervall i : {Intervall::monatlich, Intervall::quartalsweise, Intervall::jaehrlich}) {
        if (intervallName(i) == name)
            return i;
    }
    return std::nullopt;
}

int tageImMonat(int jahr, int monat) {
    return QDate(jahr, monat, 1).daysInMonth();
}

QDate addMonate(const QDate &datum, qint64 n) {
    if (!datum.isValid())
        return QDate();
    // Counts months from year 0. For example, if m is -1, jahr is -1 and monat is -1-(-12)+1,
    // which is 12, so the result is December of year -1.
    const qint64 m = qint64(datum.year()) * 12 + (datum.month() - 1) + n;
    const qint64 jahr = abgerundetDurch(m, 12);
    const int monat = static_cast<int>(m - jahr * 12) + 1;
    // QDate has no year 0; far-off results of absurd indices give an invalid date.
    if (jahr == 0 || jahr > std::numeric_limits<int>::max() / 2 ||
        jahr < std::numeric_limits<int>::min() / 2)
        return QDate();
    const int j = static_cast<int>(jahr);
    // Clamps the day. For example, the 31st plus one month gives the last day of the next month
    // when that month is shorter.
    return QDate(j, monat, std::min(datum.day(), tageImMonat(j, monat)));
}

QDate Dauerrechnung::periodeVon(qint64 i) const {
    // Computed from start each time. For example, monthly from the 31st gives period 1 on the last
    // day of February and period 2 on the 31st of March again.
    return addMonate(start, i * monateJePeriode(intervall));
}

QDate Dauerrechnung::periodeBis(qint64 i) const {
    // The day before the next period starts. For example, quarterly from the 1st of January gives
    // period 0 ending on the 31st of March.
    return addMonate(start, (i + 1) * monateJePeriode(intervall)).addDays(-1);
}

Dauerrechnung Dauerrechnung::kopie(int neuerLaufIndex) const {
    Dauerrechnung k = *this;
    // All other fields, including inAusstellung, are copied unchanged.
    k.laufIndex = neuerLaufIndex;
    return k;
}

Json Dauerrechnung::alsJson() const {
    Json j = Json::object();
    j["id"] = js::text(id);
    j["titel"] = js::text(titel);
    if (kundennummer)
        j["kundennummer"] = js::text(*kundennummer);
    j["kundeName"] = js::text(kundeName);
    j["bauplan"] = bauplan;
    j["intervall"] = js::text(intervallName(intervall));
    j["start"] = js::text(start.toString(Qt::ISODate));
    j["laufIndex"] = laufIndex;
    j["aktiv"] = aktiv;
    if (inAusstellung) {
        Json a = Json::object();
        a["periode"] = inAusstellung->periode;
        a["nummer"] = js::text(inAusstellung->nummer);
        j["inAusstellung"] = std::move(a);
    }
    return j;
}

Dauerrechnung Dauerrechnung::ausJson(const Json &json) {
    js::objekt(json, QStringLiteral("Eine Vorlage"));
    Dauerrechnung d;
    d.id = js::pflichtText(json, "id");
    d.titel = js::pflichtText(json, "titel");
    d.kundennummer = js::optText(json, "kundennummer");
    d.kundeName = js::pflichtText(json, "kundeName");
    const Json *bauplan = js::optObjekt(json, "bauplan");
    if (!bauplan)
        js::feldFehler(QStringLiteral("bauplan"), QStringLiteral("fehlt."));
    d.bauplan = *bauplan;
    const QString name = js::pflichtText(json, "intervall");
    const auto intervall = intervallAusName(name);
    if (!intervall)
        js::feldFehler(
            QStringLiteral("intervall"),
            QStringLiteral("von %1 nennt ein unbekanntes Intervall: %2").arg(d.id, name));
    d.intervall = *intervall;
    d.start = js::datum(json, "start");
    // Absent laufIndex and aktiv keep the defaults 0 and true.
    if (const auto lauf = js::optGanzzahl<int>(json, "laufIndex"))
        d.laufIndex = *lauf;
    if (const auto aktiv = js::optWahrheitswert(json, "aktiv"))
        d.aktiv = *aktiv;
    if (const Json *a = js::optObjekt(json, "inAusstellung"))
        d.inAusstellung =
            Ausstellung{js::ganzzahl<int>(*a, "periode"), js::pflichtText(*a, "nummer")};
    return d;
}

Dauerrechnungen Dauerrechnungen::oeffnen(const QString &ordner, std::shared_ptr<const Uhr> uhr) {
    Dauerrechnungen store(ordner, std::move(uhr));
    js::legeOrdnerAn(ordner);
    js::leseMit(store.pfad(), [&](const Json *j) {
        if (!j)
            return;
        js::objekt(*j, QStringLiteral("Die Datei"));
        // A missing counter reads as 0 before it is raised below.
        store.stand_ = js::optGanzzahl<int>(*j, "stand").value_or(0);
        if (const Json *liste = js::optListe(*j, "vorlagen")) {
            for (const Json &v : *liste)
                store.vorlagen_.append(Dauerrechnung::ausJson(v));
        }
    });
    // A stale counter would hand out an identifier twice, and issuing finds a template by its
    // identifier: the wrong template would advance and the other would be issued again.
    QStringList ids;
    for (const Dauerrechnung &d : store.vorlagen_)
        ids.append(d.id);
    store.stand_ = js::hoechsterStand(PRAEFIX, ids, store.stand_);
    return store;
}

QString Dauerrechnungen::pfad() const {
    return ordner_ + QStringLiteral("/dauer.json");
}

void Dauerrechnungen::speichere() const {
    js::schreibeListe(pfad(), stand_, "vorlagen", vorlagen_);
}

Dauerrechnung Dauerrechnungen::anlegen(Intervall intervall, const QDate &start,
                                       const QString &titel, const Rechnung &rechnung) {
    if (!start.isValid())
        throw UngueltigesArgument(
            QStringLiteral("Die Dauerrechnung hat kein gültiges Startdatum."));
    Dauerrechnung d;
    // The identifier uses the counter plus one, and the counter is raised afterwards.
    d.id = js::kennung(PRAEFIX, stand_ + 1);
    d.titel = titel;
    d.kundennummer = rechnung.kaeufer.kennung;
    d.kundeName = rechnung.kaeufer.name;
    d.bauplan = bauplanVon(rechnung);
    d.intervall = intervall;
    d.start = start;
    d.laufIndex = 0;
    d.aktiv = true;
    ++stand_;
    vorlagen_.append(d);
    speichere();
    return d;
}

QList<Dauerrechnung> Dauerrechnungen::faellige(const QDate &stichtag) const {
    QList<Dauerrechnung> due;
    for (const Dauerrechnung &d : vorlagen_) {
        const QDate von = d.periodeVon(d.laufIndex);
        // An invalid start date, for example from a far-off laufIndex, keeps the template out of
        // the list.
        if (d.aktiv && von.isValid() && von <= stichtag)
            due.append(d);
    }
    return due;
}

qsizetype Dauerrechnungen::stelle(const QString &id) const {
    for (qsizetype i = 0; i < vorlagen_.size(); ++i) {
        if (vorlagen_.at(i).id == id)
            return i;
    }
    // -1 means no template has that identifier.
    return -1;
}

void Dauerrechnungen::abgleichen(const Ablage &ablage) {
    bool geaendert = false;
    for (Dauerrechnung &d : vorlagen_) {
        if (!d.inAusstellung)
            continue;
        const auto eintrag = ablage.finde(d.inAusstellung->nummer);
        // Advances only when the noted number is in the archive, its customer name matches, and
        // the template still stands at the noted period, so a template that has already advanced
        // does not skip a period.
        if (eintrag && eintrag->kunde == d.kundeName && d.laufIndex == d.inAusstellung->periode)
            d.laufIndex = d.inAusstellung->periode + 1;
        // Each note is cleared whatever the outcome, so any note present leads to a save.
        d.inAusstellung.reset();
        geaendert = true;
    }
    if (geaendert)
        speichere();
}

QByteArray Dauerrechnungen::stelleFaelligeAus(const QString &vorlageId, Ablage &ablage) {
    // Resolves any note left from an earlier interrupted issue before a new note overwrites it.
    abgleichen(ablage);
    // The store's own entry, never a caller's copy that may be periods behind.
    const qsizetype k = stelle(vorlageId);
    if (k < 0)
        throw UngueltigesArgument(
            QStringLiteral("Die Dauerrechnung %1 gibt es nicht mehr.").arg(vorlageId));
    // This copy is taken before the note is set, so restoring it also removes the note.
    const Dauerrechnung vorlage = vorlagen_.at(k);
    // Today comes from the injected clock and is used for both the due check and the invoice
    // dates.
    const QDate heute = uhr_->heute();
    const int i = vorlage.laufIndex;
    if (!vorlage.aktiv)
        throw Zustandsfehler(
            QStringLiteral("Die Dauerrechnung %1 ist pausiert.").arg(vorlage.titel));
    const QDate von = vorlage.periodeVon(i);
    if (!von.isValid() || von > heute)
        throw Zustandsfehler(QStringLiteral("Die Dauerrechnung %1 ist noch nicht fällig, die "
                                            "nächste Periode beginnt am %2.")
                                 .arg(vorlage.titel, von.toString(QStringLiteral("dd.MM.yyyy"))));
    // The invoice is dated today, and its service period is the template's period i.
    Rechnung rechnung = rechnungAusBauplanDaten(vorlage.bauplan, heute, von, vorlage.periodeBis(i));

    // 1. Note the period and its number: from here on a stop is found again.
    vorlagen_[k].inAusstellung =
        Dauerrechnung::Ausstellung{i, ablage.nummernkreis().vorschau(heute.year())};
    try {
        speichere();
    } catch (...) {
        // If the note cannot be saved, the memory state is reset and the save error is passed on.
        vorlagen_[k] = vorlage;
        throw;
    }
    // 2. File; on failure the period stays due. A note left on disk names a number that was
    // not filed and is dropped by the next abgleichen().
    QByteArray xml;
    try {
        xml = ablage.ausstellenUndAblegen(rechnung);
    } catch (...) {
        vorlagen_[k] = vorlage;
        try {
            // A save error here is swallowed so that the filing error, not the save error, reaches
            // the caller.
            speichere();
        } catch (const Fehler &) {
        }
        throw;
    }
    // 3. Advance. The invoice is filed whatever happens here: a failed save leaves the note,
    // and the next abgleichen() completes the step from the archive.
    vorlagen_[k] = vorlage.kopie(i + 1);
    try {
        speichere();
    } catch (const Fehler &f) {
        qWarning("Dauerrechnung %s: %s", qPrintable(vorlage.id), qPrintable(f.meldung()));
        // The in-memory note is put back with the invoice's number, so the next abgleichen() can
        // find it in the archive and advance the template.
        vorlagen_[k].inAusstellung = Dauerrechnung::Ausstellung{i, *rechnung.nummer};
    }
    return xml;
}

} // namespace kontorello::domain

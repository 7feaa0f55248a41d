/*
 * Keeps an archive of received invoices on disk: each accepted input is written unchanged into the
 * "belege" subfolder under a numbered id, and a JSON index stores one Eingangsbeleg per file
 * together with the counter stand_. oeffnen loads the index and moves the counter past every id it
 * finds, whether in the index or among the stored files. ablegen and loeschen change a file first
 * and then rewrite the whole index through speichereIndex. Entries are tied to their content by
 * the SHA-256 of the stored bytes, which is also how a second copy is refused. Each entry works
 * out its own retention end and remaining years from its filing and invoice dates.
 */
#include "domain/eingang/eingangsablage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

// Prefix of every id; oeffnen uses the same prefix to find the highest number already taken.
const QString PRAEFIX = QStringLiteral("EB-");

// Lower-case hex, because QByteArray::toHex writes lower case; the index stores this string and
// compares it for equality.
QString sha256(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Chooses the stored file's extension. Bytes that begin with the PDF header win over everything
// else, so a PDF given with an XML source kind is still stored as ".pdf".
QString endung(const Eingangsergebnis &e) {
    if (e.bytes.size() >= 5 && e.bytes.startsWith("%PDF-"))
        return QStringLiteral("pdf");
    switch (e.quelle) {
    case Quelle::xmlUbl:
    case Quelle::xmlCii:
        return QStringLiteral("xml");
    case Quelle::pdfZugferd:
    case Quelle::pdfOhne:
        return QStringLiteral("pdf");
    // An unknown source kind falls through to the extension of the received name, compared in
    // lower case; anything else is stored as "bin".
    case Quelle::unbekannt:
        break;
    }
    const QString name = e.dateiname.toLower();
    if (name.endsWith(QLatin1String(".pdf")))
        return QStringLiteral("pdf");
    if (name.endsWith(QLatin1String(".xml")))
        return QStringLiteral("xml");
    return QStringLiteral("bin");
}

} // namespace

QDate Eingangsbeleg::aufbewahrenBis() const {
    // The period starts at the end of the year the document was received; an invoice dated
    // later than that (a typo, a date in advance) does not shorten it.
    int jahr = empfangenAm.isValid() ? empfangenAm.year() : 0;
    // An invalid or missing invoice date leaves the filing year in place; with no valid date at
    // all the year stays 0.
    if (rechnungsdatum && rechnungsdatum->isValid())
        jahr = std::max(jahr, rechnungsdatum->year());
    // Filed and invoiced in year Y gives 31 December of Y+8; invoiced in Y+1 gives 31 December of
    // Y+9.
    return QDate(jahr + 8, 12, 31);
}

bool Eingangsbeleg::fristAbgelaufen(const QDateTime &jetzt) const {
    // Strictly after: on the last retention day itself the period has not yet run out.
    return jetzt.date() > aufbewahrenBis();
}

// The end is midnight at the start of the last retention day, kept in the same time zone as jetzt
// because the QDateTime is copied from it.
int Eingangsbeleg::restjahre(const QDateTime &jetzt) const {
    QDateTime ende = jetzt;
    ende.setDate(aufbewahrenBis());
    ende.setTime(QTime(0, 0));
    // Whole days by integer division, so a partial day is dropped.
    const qint64 tage = jetzt.msecsTo(ende) / (24LL * 60 * 60 * 1000);
    if (tage <= 0)
        return 0;
    // Rounds up to whole years: 1 to 365 days give 1, 366 days give 2; 0 or fewer days give 0.
    return static_cast<int>((tage + 364) / 365);
}

Json Eingangsbeleg::alsJson() const {
    Json j = Json::object();
    j["id"] = js::text(id);
    if (rechnungsnummer)
        j["rechnungsnummer"] = js::text(*rechnungsnummer);
    j["absender"] = js::text(absender);
    if (rechnungsdatum)
        j["rechnungsdatum"] = js::text(rechnungsdatum->toString(Qt::ISODate));
    j["empfangenAm"] = js::text(empfangenAm.toString(Qt::ISODate));
    if (netto)
        j["netto"] = *netto;
    if (ust)
        j["ust"] = *ust;
    if (brutto)
        j["brutto"] = *brutto;
    j["ampel"] = js::text(ampel);
    j["quelle"] = js::text(quelle);
    j["datei"] = js::text(datei);
    j["sha256"] = js::text(sha256);
    if (notiz)
        j["notiz"] = js::text(*notiz);
    return j;
}

// id, empfangenAm, datei and sha256 are required and are left to the json_speicher readers when
// absent; the other fields are optional or get a default.
Eingangsbeleg Eingangsbeleg::ausJson(const Json &j) {
    js::objekt(j, QStringLiteral("Ein Beleg"));
    Eingangsbeleg b;
    b.id = js::pflichtText(j, "id");
    b.rechnungsnummer = js::optText(j, "rechnungsnummer");
    // A missing sender becomes an empty string, unlike ablegen, which writes "(unbekannt)".
    b.absender = js::optText(j, "absender").value_or(QString());
    b.rechnungsdatum = js::optDatum(j, "rechnungsdatum");
    b.empfangenAm = js::datum(j, "empfangenAm");
    b.netto = js::optGanzzahl(j, "netto");
    b.ust = js::optGanzzahl(j, "ust");
    b.brutto = js::optGanzzahl(j, "brutto");
    // Older or hand-edited entries without a traffic light get "amber" and an unknown source kind.
    b.ampel = js::optText(j, "ampel").value_or(QStringLiteral("amber"));
    b.quelle = js::optText(j, "quelle").value_or(QStringLiteral("unbekannt"));
    b.datei = js::pflichtText(j, "datei");
    b.sha256 = js::pflichtText(j, "sha256");
    b.notiz = js::optText(j, "notiz");
    return b;
}

// Creates the "belege" folder before anything else, so the folder listing further down always has
// a directory to read.
Eingangsablage Eingangsablage::oeffnen(const QString &ordner, std::shared_ptr<const Uhr> uhr) {
    Eingangsablage ablage(ordner, std::move(uhr));
    js::legeOrdnerAn(ablage.belegOrdner());
    js::leseMit(ablage.indexPfad(), [&](const Json *j) {
        // With no index the archive starts empty and the counter starts at 0.
        if (!j)
            return;
        js::objekt(*j, QStringLiteral("Der Index"));
        // The stored counter is the floor; the ids gathered below can only raise it.
        ablage.stand_ = js::optGanzzahl<int>(*j, "stand").value_or(0);
        if (const Json *liste = js::optListe(*j, "belege")) {
            for (const Json &b : *liste)
                ablage.belege_.append(Eingangsbeleg::ausJson(b));
        }
    });
    QStringList ids;
    for (const Eingangsbeleg &b : ablage.belege_)
        ids.append(b.id);
    // A stored file the index lacks (left by an older version's crash) keeps its id taken, so
    // filing never collides with it.
    for (const QString &datei : QDir(ablage.belegOrdner()).entryList(QDir::Files | QDir::Hidden)) {
        if (!datei.endsWith(QLatin1String(".tmp")))
            ids.append(datei.section(QLatin1Char('.'), 0, 0));
    }
    // The counter found here is the one ablegen increments before it builds the next id.
    ablage.stand_ = js::hoechsterStand(PRAEFIX, ids, ablage.stand_);
    return ablage;
}

QString Eingangsablage::indexPfad() const {
    return ordner_ + QStringLiteral("/index.json");
}

QString Eingangsablage::belegOrdner() const {
    return ordner_ + QStringLiteral("/belege");
}

void Eingangsablage::speichereIndex() const {
    js::schreibeListe(indexPfad(), stand_, "belege", belege_);
}

// Linear scan over the index by digest, so identical bytes are found whatever file name they came
// with.
std::optional<Eingangsbeleg> Eingangsablage::bekannt(const QByteArray &bytes) const {
    const QString digest = sha256(bytes);
    for (const Eingangsbeleg &b : belege_) {
        if (b.sha256 == digest)
            return b;
    }
    return std::nullopt;
}

std::optional<QDate> Eingangsablage::datumAusText(const std::optional<QString> &text) {
    // Fewer than eight characters cannot hold either form, so they give none at once.
    if (!text || text->size() < 8)
        return std::nullopt;
    // A hyphen selects the ISO form and reads only the first ten characters, so a trailing time
    // part is ignored; otherwise the first eight are read as a compact year, month and day.
    const QDate d = text->contains(QLatin1Char('-'))
                        ? QDate::fromString(text->left(10), QStringLiteral("yyyy-MM-dd"))
                        : QDate::fromString(text->left(8), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Checks for duplicates before checking for an unknown source, so bytes that are already filed are
// always reported as doppelt.
Ablegeergebnis Eingangsablage::ablegen(const Eingangsergebnis &ergebnis) {
    const QString digest = sha256(ergebnis.bytes);
    for (const Eingangsbeleg &b : belege_) {
        if (b.sha256 == digest)
            return {b, true,
                    QStringLiteral("Diese Rechnung liegt bereits als %1 in der Ablage — sie wurde "
                                   "nicht doppelt gespeichert.")
                        .arg(b.id)};
    }
    // Rejected input uses no number: the counter is raised only after this check.
    if (ergebnis.quelle == Quelle::unbekannt)
        return {std::nullopt, false,
                QStringLiteral("Die Datei enthält keine erkennbare Rechnung.")};

    // Raised before the file is written, so the new id is never one that is already taken.
    ++stand_;
    Eingangsbeleg b;
    b.id = js::kennung(PRAEFIX, stand_);
    // Id plus the extension chosen by endung, written straight into "belege".
    b.datei = b.id + QLatin1Char('.') + endung(ergebnis);
    const QString pfad = belegOrdner() + QLatin1Char('/') + b.datei;
    // Through a temporary name, which a failure removes: a full disk leaves no partial copy.
    js::schreibeDatei(pfad, ergebnis.bytes, Schreibart::NeuUeberTemp);

    // Without a parsed invoice every fact comes from an empty GeleseneRechnung, so the entry still
    // gets its id, file, digest and filing day.
    const GeleseneRechnung leer;
    const GeleseneRechnung &r = ergebnis.rechnung ? *ergebnis.rechnung : leer;
    b.rechnungsnummer = r.nummer;
    b.absender = r.verkaeuferName.value_or(QStringLiteral("(unbekannt)"));
    b.rechnungsdatum = datumAusText(r.datum);
    // The filing day comes from the injected clock, which lets callers fix "today" in tests.
    b.empfangenAm = uhr_->jetzt().date();
    b.netto = r.netto;
    b.ust = r.ust;
    b.brutto = r.brutto;
    b.ampel = ampelName(ergebnis.ampel);
    b.quelle = quelleName(ergebnis.quelle);
    b.sha256 = digest;

    // Appended before the index is written, because speichereIndex writes belege_ as it stands.
    belege_.append(b);
    try {
        speichereIndex();
    } catch (const SpeicherFehler &) {
        // Memory follows the disk: without an index entry the stored copy is an orphan.
        belege_.removeLast();
        QFile::remove(pfad);
        throw;
    }
    return {b, false, std::nullopt};
}

// Deletes the stored file first and removes the entry only after that; an unknown id does nothing.
void Eingangsablage::loeschen(const QString &id) {
    const auto it = std::find_if(belege_.cbegin(), belege_.cend(),
                                 [&](const Eingangsbeleg &b) { return b.id == id; });
    if (it == belege_.cend())
        return;
    // The name comes from the index file; only a plain name inside "belege" is ever deleted.
    const QString datei = it->datei;
    // Accepts only a bare file name, not ".", ".." or a name with a slash or backslash. Any other
    // value removes the index entry but deletes no file.
    const bool schlichterName = !datei.isEmpty() && QFileInfo(datei).fileName() == datei &&
                                datei != QLatin1String("..") && datei != QLatin1String(".") &&
                                !datei.contains(QLatin1Char('\\'));
    if (schlichterName) {
        QFile f(belegOrdner() + QLatin1Char('/') + datei);
        // A file that is already gone is no error. A failed removal throws before the entry is
        // dropped, so the index still lists the file.
        if (f.exists() && !f.remove())
            throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelöscht werden: %2")
                                     .arg(f.fileName(), f.errorString()));
    }
    belege_.erase(it);
    speichereIndex();
}

// Keeps the index order; uses each entry's own strict after-the-end test.
QList<Eingangsbeleg> Eingangsablage::fristAbgelaufen(const QDateTime &jetzt) const {
    QList<Eingangsbeleg> abgelaufen;
    for (const Eingangsbeleg &b : belege_) {
        if (b.fristAbgelaufen(jetzt))
            abgelaufen.append(b);
    }
    return abgelaufen;
}

} // namespace kontorello::domain

/*
 * Keeps a restore's swap of the data folder's contents recoverable. A restore records a
 * Tauschjournal with schreibeTauschjournal before it swaps the top-level entries.
 * raeumeRuecksicherungAuf, called under the folder's lock, reads the journal back through
 * liesJournal and checks every name in it. It then either finishes the swap or undoes it with
 * rolleZurueck. Scans of the folder and its parent handle old-contents folders that have no
 * journal, and remove unpacked copies. unaufgeloesteRuecksicherung only reads, looking for the
 * journal or an old-contents folder.
 */
#include "domain/export/ruecksicherung_journal.h"

#include "domain/basis/fehler.h"
#include "domain/basis/json_speicher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kontorello::domain {

namespace {

const QString journalName = QStringLiteral(".ruecksicherung.json");
// Every top-level name a restore keeps in the data folder starts with this: the journal and the
// alt, neu and rest folders.
const QString praefix = QStringLiteral(".ruecksicherung");
const QString altPraefix = QStringLiteral(".ruecksicherung-alt-");
const QString neuPraefix = QStringLiteral(".ruecksicherung-neu-");

std::filesystem::path fsPfad(const QString &pfad) {
    // QFile::encodeName gives the bytes the file system uses, so std::filesystem sees the same
    // name Qt does.
    return std::filesystem::path(QFile::encodeName(pfad).toStdString());
}

// True for files, folders and links, dangling ones included.
bool vorhanden(const QString &pfad) {
    std::error_code fehler;
    // symlink_status does not follow the link. On an error it reports not-found, so a path that
    // cannot be examined counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(fsPfad(pfad), fehler));
}

bool istEchterOrdner(const QString &pfad) {
    std::error_code fehler;
    // A link to a folder does not count as a real folder here.
    return std::filesystem::is_directory(std::filesystem::symlink_status(fsPfad(pfad), fehler));
}

// A link is removed itself; what it points to stays.
bool entferne(const QString &pfad) {
    std::error_code fehler;
    // remove_all does not follow links and reports no error for a path that is already gone, so a
    // missing entry counts as removed.
    std::filesystem::remove_all(fsPfad(pfad), fehler);
    return !fehler;
}

bool benenneUm(const QString &von, const QString &nach) {
    std::error_code fehler;
    std::filesystem::rename(fsPfad(von), fsPfad(nach), fehler);
    return !fehler;
}

// QTemporaryDir fills the six X of a pattern with letters and digits.
bool endetAufZufall(const QString &name, const QString &vorn) {
    // Example with vorn ".ruecksicherung-alt-": ".ruecksicherung-alt-a1B2c3" matches, while a
    // five-character suffix or ".ruecksicherung-alt-a1B2c3.x" does not.
    static const QRegularExpression zufall(QStringLiteral("^[A-Za-z0-9]{6}$"));
    return name.startsWith(vorn) && zufall.match(name.mid(vorn.size())).hasMatch();
}

bool einfacherName(const QString &name) {
    // Rejects any name that, appended to the data folder, would point elsewhere, such as ".." or
    // "a/b".
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The folders a restore unpacks into: beside the data folder or, on a mount point, inside it.
bool istZwischenordner(const QString &ziel, const QString &pfad) {
    const QFileInfo info(pfad);
    const QString name = info.fileName();
    const QString eltern = QDir::cleanPath(info.path());
    // Example for the data folder /home/u/Daten: the inside form is
    // "/home/u/Daten/.ruecksicherung-neu-a1B2c3" and the beside form is
    // "/home/u/Daten.ruecksicherung-a1B2c3". Parents are compared after cleanPath, so ziel must
    // already be clean and absolute.
    if (eltern == ziel)
        return endetAufZufall(name, neuPraefix);
    const QFileInfo d(ziel);
    return eltern == QDir::cleanPath(d.path()) &&
           endetAufZufall(name, d.fileName() + QStringLiteral(".ruecksicherung-"));
}

QString nativ(const QString &pfad) {
    return QDir::toNativeSeparators(pfad);
}

// Only builds the error; the callers throw it.
SpeicherFehler unaufloesbar(const QString &ziel, const QString &was) {
    return SpeicherFehler(
        QStringLiteral("Im Datenordner %1 ist ein Zurückspielen unterbrochen worden, und es ließ "
                       "sich nicht auflösen: %2 Bis das geklärt ist, wird nichts ausgestellt. "
                       "Bitte nichts in diesem Ordner löschen.")
            .arg(nativ(ziel), was));
}

Tauschjournal liesJournal(const QString &ziel) {
    const QString pfad = tauschjournalPfad(ziel);
    Tauschjournal j;
    try {
        const auto json = json_speicher::leseJson(pfad);
        // A missing journal, or one that is not an object, ends in the catch below like a parse
        // failure and is reported as unreadable.
        if (!json || !json->is_object())
            throw SpeicherFehler(QString());
        j.beiseite = json_speicher::pflichtText(*json, "beiseite");
        j.zwischen = json_speicher::pflichtText(*json, "zwischen");
        // A journal without "fertig" counts as incomplete and is rolled back. Missing "alt" or
        // "neu" lists count as empty.
        j.fertig = json_speicher::optWahrheitswert(*json, "fertig").value_or(false);
        for (const char *feld : {"alt", "neu"}) {
            const Json *liste = json_speicher::optListe(*json, feld);
            QStringList &namen = qstrcmp(feld, "alt") == 0 ? j.alt : j.neu;
            for (const Json &n : liste ? *liste : Json::array())
                namen << json_speicher::text(n);
        }
    } catch (const std::exception &) {
        throw unaufloesbar(ziel, QStringLiteral("Die Datei %1 ist nicht lesbar.").arg(nativ(pfad)));
    }
    // Only names the restore itself writes are acted on, whatever the file says.
    const bool stimmig = endetAufZufall(j.beiseite, altPraefix) &&
                         istZwischenordner(ziel, QDir::cleanPath(j.zwischen)) &&
                         std::all_of(j.alt.begin(), j.alt.end(), einfacherName) &&
                         std::all_of(j.neu.begin(), j.neu.end(), einfacherName);
    if (!stimmig)
        throw unaufloesbar(ziel, QStringLiteral("Die Datei %1 nennt Ordner, die nicht zu einem "
                                                "Zurückspielen gehören.")
                                     .arg(nativ(pfad)));
    return j;
}

// Before the swap was complete: the new names go, the old ones come back from aside.
void rolleZurueck(const QString &ziel, const Tauschjournal &j) {
    const QString beiseite = ziel + QLatin1Char('/') + j.beiseite;
    // New names go first, in reverse order, so the old names are free again before they are moved
    // back.
    for (auto it = j.neu.crbegin(); it != j.neu.crend(); ++it) {
        const QString hier = ziel + QLatin1Char('/') + *it;
        if (!vorhanden(hier))
            continue;
        // An old entry of the same name that was never moved aside is still the old one.
        if (j.alt.contains(*it) && !vorhanden(beiseite + QLatin1Char('/') + *it))
            continue;
        if (!entferne(hier))
            throw unaufloesbar(ziel,
                               QStringLiteral("%1 ließ sich nicht entfernen.").arg(nativ(hier)));
    }
    for (const QString &name : j.alt) {
        const QString dort = beiseite + QLatin1Char('/') + name;
        const QString hier = ziel + QLatin1Char('/') + name;
        if (!vorhanden(dort))
            continue;
        // An entry already sitting under the old name is not overwritten; the rollback stops with
        // the journal kept.
        if (vorhanden(hier) || !benenneUm(dort, hier))
            throw unaufloesbar(
                ziel, QStringLiteral("%1 ließ sich nicht zurückstellen.").arg(nativ(dort)));
    }
    // Empty now; a folder that still holds anything is left for the user rather than deleted.
    std::error_code fehler;
    // std::filesystem::remove fails on a folder that is not empty, so anything left inside stops
    // the rollback.
    if (vorhanden(beiseite) && !std::filesystem::remove(fsPfad(beiseite), fehler))
        throw unaufloesbar(ziel,
                           QStringLiteral("Im Ordner %1 liegt noch etwas.").arg(nativ(beiseite)));
    // A failure here is ignored. The scans later in raeumeRuecksicherungAuf remove the copy if
    // they can.
    entferne(j.zwischen);
}

// An old-contents folder without a journal (left by an earlier version): its entries go back
// when none of them is in the data folder again; otherwise the user decides.
bool stelleZurueckOhneJournal(const QString &ziel, const QString &beiseite) {
    const auto alles = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Every name is checked for a conflict before anything moves, so a conflict leaves both
    // folders untouched.
    const QStringList namen = QDir(beiseite).entryList(alles, QDir::Name);
    QStringList im;
    for (const QString &name : namen) {
        if (vorhanden(ziel + QLatin1Char('/') + name))
            im << name;
    }
    if (!im.isEmpty())
        throw unaufloesbar(
            ziel, QStringLiteral("Der Ordner %1 hält die Daten von vor dem Zurückspielen, und %2 "
                                 "liegt auch im Datenordner. Prüfe, welche Fassung gilt, und "
                                 "verschiebe den Ordner dann aus dem Datenordner.")
                      .arg(nativ(beiseite), im.mid(0, 3).join(QStringLiteral(", "))));
    for (const QString &name : namen) {
        if (!benenneUm(beiseite + QLatin1Char('/') + name, ziel + QLatin1Char('/') + name))
            throw unaufloesbar(ziel, QStringLiteral("%1 ließ sich nicht zurückstellen.")
                                         .arg(nativ(beiseite + QLatin1Char('/') + name)));
    }
    std::error_code fehler;
    // The error is ignored. An emptied folder that remains is removed by the next run, which then
    // finds no names.
    std::filesystem::remove(fsPfad(beiseite), fehler);
    // False when the folder was empty, so the caller reports nothing for merely removing it.
    return !namen.isEmpty();
}

} // namespace

QString tauschjournalPfad(const QString &datenordner) {
    return datenordner + QLatin1Char('/') + journalName;
}

void schreibeTauschjournal(const QString &datenordner, const Tauschjournal &journal) {
    Json alt = Json::array();
    for (const QString &n : journal.alt)
        alt.push_back(json_speicher::text(n));
    Json neu = Json::array();
    for (const QString &n : journal.neu)
        neu.push_back(json_speicher::text(n));
    Json j = Json::object();
    j["beiseite"] = json_speicher::text(journal.beiseite);
    j["zwischen"] = json_speicher::text(journal.zwischen);
    j["alt"] = std::move(alt);
    j["neu"] = std::move(neu);
    j["fertig"] = journal.fertig;
    // The field names must match those read back in liesJournal.
    json_speicher::schreibeJson(tauschjournalPfad(datenordner), j, Schreibart::ErsetzenUeberTemp);
}

void entferneTauschjournal(const QString &datenordner) {
    // The result is ignored. A journal that stays keeps the folder marked as unresolved.
    QFile::remove(tauschjournalPfad(datenordner));
}

QString loescheAlteDaten(const QString &datenordner, const QString &beiseite) {
    // Returns empty both when the folder was already gone and when remove_all took all of it.
    if (!vorhanden(beiseite) || entferne(beiseite))
        return {};
    // Keeps the random suffix: ".ruecksicherung-alt-a1B2c3" becomes ".ruecksicherung-rest-a1B2c3".
    // That name still starts with praefix, so backups skip it, but it does not start with
    // altPraefix, so it is not taken for an open restore. If the rename fails too, the alt path
    // itself is returned.
    const QString rest = datenordner + QStringLiteral("/.ruecksicherung-rest-") +
                         QFileInfo(beiseite).fileName().mid(altPraefix.size());
    return benenneUm(beiseite, rest) ? rest : beiseite;
}

bool istRuecksicherungsrest(const QString &name) {
    return name.startsWith(praefix);
}

QString raeumeRuecksicherungAuf(const QString &datenordner) {
    // Made absolute and clean, because istZwischenordner and liesJournal compare against it.
    const QString ziel =
        QDir::cleanPath(QDir(QDir::fromNativeSeparators(datenordner)).absolutePath());
    QStringList taten;
    const auto alles = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (istEchterOrdner(ziel)) {
        if (vorhanden(tauschjournalPfad(ziel))) {
            const Tauschjournal j = liesJournal(ziel);
            // With fertig set, every new name is already in place, so only the unpacked copy and
            // the old contents are removed.
            if (j.fertig) {
                entferne(j.zwischen);
                taten << QStringLiteral(
                    "Ein unterbrochenes Zurückspielen ist jetzt abgeschlossen.");
                const QString rest = loescheAlteDaten(ziel, ziel + QLatin1Char('/') + j.beiseite);
                if (!rest.isEmpty())
                    taten << QStringLiteral("Die alten Daten ließen sich nicht ganz löschen; der "
                                            "Rest liegt in %1.")
                                 .arg(nativ(rest));
            } else {
                rolleZurueck(ziel, j);
                taten << QStringLiteral("Ein unterbrochenes Zurückspielen wurde rückgängig "
                                        "gemacht; die bisherigen Daten sind wieder da.");
            }
            // Reached only when the branch above did not throw, so a failed rollback keeps the
            // journal for the next attempt.
            entferneTauschjournal(ziel);
        }
        json_speicher::entferneTempDateien(tauschjournalPfad(ziel));
        for (const QString &name : QDir(ziel).entryList(alles, QDir::Name)) {
            const QString pfad = ziel + QLatin1Char('/') + name;
            // Only real folders with the exact random alt suffix are moved back; rest folders and
            // links are left alone. Leftover neu folders are unpacked copies and are removed.
            if (endetAufZufall(name, altPraefix) && istEchterOrdner(pfad)) {
                if (stelleZurueckOhneJournal(ziel, pfad))
                    taten << QStringLiteral("Daten eines unterbrochenen Zurückspielens wurden "
                                            "zurückgestellt.");
            } else if (endetAufZufall(name, neuPraefix)) {
                entferne(pfad);
            }
        }
    }
    // Unpacked copies of restores killed before their swap lie beside the data folder.
    const QFileInfo info(ziel);
    // For /home/u/Daten this matches names like Daten.ruecksicherung-a1B2c3 in /home/u. The
    // wildcard only narrows the listing; endetAufZufall decides. This scan runs even when the data
    // folder is not a real folder.
    const QString vorn = info.fileName() + QStringLiteral(".ruecksicherung-");
    const QDir eltern(info.path());
    for (const QString &name : eltern.entryList({vorn + QLatin1Char('*')}, alles, QDir::Name)) {
        if (endetAufZufall(name, vorn))
            entferne(eltern.filePath(name));
    }
    // Sentences in the order they happened, joined by a space; empty when nothing was done.
    return taten.join(QLatin1Char(' '));
}

std::optional<QString> unaufgeloesteRuecksicherung(const QString &datenordner) {
    const QString ziel =
        QDir::cleanPath(QDir(QDir::fromNativeSeparators(datenordner)).absolutePath());
    // Only a journal or an old-contents folder counts. A stray neu folder, or an unpacked copy
    // beside the data folder, does not block use.
    bool offen = vorhanden(tauschjournalPfad(ziel));
    if (!offen) {
        const QStringList reste = QDir(ziel).entryList(
            {altPraefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        offen = std::any_of(reste.begin(), reste.end(),
                            [](const QString &n) { return endetAufZufall(n, altPraefix); });
    }
    if (!offen)
        return std::nullopt;
    return QStringLiteral("Im Datenordner %1 ist ein Zurückspielen unterbrochen worden und noch "
                          "nicht aufgelöst. Bis dahin wird nichts gelesen oder ausgestellt; "
                          "Kontorello räumt es beim nächsten Start auf.")
        .arg(nativ(ziel));
}

} // namespace kontorello::domain

/*
 * Checks a backup ZIP against the data folder and swaps its "daten/" files into that folder.
 * pruefe runs the checks in a fixed order and returns at the first that fails: ZIP signature,
 * marker entries, safe paths, duplicates, at least one store, and the unpack size limit. Only then
 * does it read the settings and the read-me date and count files. spieleEin calls pruefe, unpacks
 * into a fresh staging folder and writes a swap journal. It then moves the old top-level entries
 * aside and the new ones in, rolling everything back through zurueck on any failed move, and
 * deletes the old data last.
 */
#include "domain/export/ruecksicherung.h"

#include "domain/basis/ablageorte.h"
#include "domain/basis/fehler.h"
#include "domain/basis/zip_archiv.h"
#include "domain/export/ruecksicherung_journal.h"
#include "domain/export/sicherung.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace kontorello::domain {

namespace {

// The running program's lock file. It is left out of the listing, never unpacked from a package
// and never moved aside, so the lock stays in place throughout a restore.
const QString &sperrDatei = ablageorte::sperrDatei;

// The store folders expected under "daten/". A package must contain at least one file inside one
// of them to count as a data backup.
const QString *const ablagen[] = {
    &ablageorte::ausgang, &ablageorte::entwuerfe, &ablageorte::angebote, &ablageorte::dauer,
    &ablageorte::eingang, &ablageorte::stamm,     &ablageorte::artikel};

// Deflate reaches about 1:1000 only on pathological data; real data folders pack far below 1:200.
constexpr qint64 maxFaktor = 200;
// An allowance added to the ratio limit so that small packages are not refused. For example, a 1
// MB package may unpack to 200 MB + 64 MB = 264 MB.
constexpr qint64 grundfreibetrag = qint64(64) * 1024 * 1024;

// Needs at least four bytes: "PK" followed by 3/4 (local file header), 5/6 (end of central
// directory, as in an empty archive) or 7/8. Anything shorter or different is not treated as a
// ZIP.
bool hatZipSignatur(const QByteArray &kopf) {
    if (kopf.size() <= 3 || kopf[0] != 'P' || kopf[1] != 'K')
        return false;
    const char a = kopf[2];
    const char b = kopf[3];
    return (a == 3 && b == 4) || (a == 5 && b == 6) || (a == 7 && b == 8);
}

// The archive to read, with its size on disk or in memory.
struct Quelle {
    // Stays null when the input fails the signature check; pruefe reports that as an unreadable
    // archive.
    std::unique_ptr<ZipLeser> leser;
    // The packed size, which is the base of the unpack ratio limit in pruefe.
    qint64 groesse = 0;
};

// Returns an empty Quelle, with no reader and size 0, when the bytes lack a ZIP signature.
Quelle oeffneBytes(const QByteArray &bytes) {
    if (!hatZipSignatur(bytes))
        return {};
    return {ZipLeser::ausBytes(bytes), bytes.size()};
}

// Only the first four bytes are read here for the signature. The reader then opens the file by its
// name, and the size is the file's size on disk.
Quelle oeffneDatei(const QString &datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || !hatZipSignatur(f.read(4)))
        return {};
    return {ZipLeser::ausDatei(datei), f.size()};
}

// Counts the names under the prefix that end in ".xml". It is used with "ausgang/rechnungen/" for
// the folder and "daten/ausgang/rechnungen/" for the package.
int zaehleRechnungen(const QStringList &namen, const QString &praefix) {
    int n = 0;
    for (const QString &name : namen) {
        if (name.startsWith(praefix) && name.endsWith(QLatin1String(".xml")))
            ++n;
    }
    return n;
}

// Captures day, month and year, and builds the QDate in year-month-day order. A matching but
// impossible date such as 31.02 yields nullopt rather than an invalid date.
std::optional<QDate> datumAusLiesmich(const QString &text) {
    static const QRegularExpression muster(
        QStringLiteral("Erstellt am (\\d{2})\\.(\\d{2})\\.(\\d{4})"));
    const auto treffer = muster.match(text);
    if (!treffer.hasMatch())
        return std::nullopt;
    const QDate d(treffer.captured(3).toInt(), treffer.captured(2).toInt(),
                  treffer.captured(1).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// A finding with gueltig still false and only the message set.
Sicherungsbefund ungueltig(const QString &meldung) {
    Sicherungsbefund b;
    b.meldung = meldung;
    return b;
}

// Every file below the folder, as paths relative to it with "/".
QStringList vorhandeneDateien(const QString &ordner) {
    // Hidden and system files count too. The lock file is skipped by its file name at any depth.
    // Backslashes become "/" so that the "/"-based prefixes in zaehleRechnungen also match on
    // Windows.
    QStringList liste;
    if (!QFileInfo(ordner).isDir())
        return liste;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        if (it.fileName() == sperrDatei)
            continue;
        liste << QDir(ordner).relativeFilePath(pfad).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    return liste;
}

// Directory entries are ignored throughout; only file entries are checked and counted.
Sicherungsbefund pruefe(const Quelle &q, const QString &datenordner) {
    if (!q.leser)
        return ungueltig(QStringLiteral("Die Datei ist kein lesbares ZIP-Archiv."));
    const auto &eintraege = q.leser->eintraege();
    QList<int> dateien;
    for (int i = 0; i < eintraege.size(); ++i) {
        if (!eintraege[i].ordner)
            dateien << i;
    }
    // At least one file under "daten/", or a "LIESMICH.txt" at the top, marks the archive as a
    // backup of this program.
    const bool kennzeichen = std::any_of(dateien.begin(), dateien.end(), [&](int i) {
        return eintraege[i].name.startsWith(QLatin1String("daten/")) ||
               eintraege[i].name == QLatin1String("LIESMICH.txt");
    });
    if (!kennzeichen)
        return ungueltig(QStringLiteral("Das ist keine Kontorello-Sicherung — es fehlen der Ordner "
                                        "daten/ und die LIESMICH.txt."));
    // All unsafe names are collected, but the message quotes at most the first two.
    QStringList unsicher;
    for (int i : dateien) {
        if (!pfadIstSicher(eintraege[i].name))
            unsicher << eintraege[i].name;
    }
    if (!unsicher.isEmpty())
        return ungueltig(
            QStringLiteral("Das Paket enthält Einträge mit unzulässigen Pfaden (%1). Es "
                           "wird nicht eingelesen.")
                .arg(unsicher.mid(0, 2).join(QStringLiteral(", "))));
    // Two entries for one file would let the later one win unseen; "a//b" and "a/b" are one file.
    QSet<QString> gesehen;
    for (int i : dateien) {
        // Compared after cleanPath, so "a//b" and "a/b" collide.
        const QString name = QDir::cleanPath(eintraege[i].name);
        if (gesehen.contains(name))
            return ungueltig(QStringLiteral("Das Paket enthält den Eintrag %1 mehrfach. Es wird "
                                            "nicht eingelesen.")
                                 .arg(name));
        gesehen.insert(name);
    }
    // A restore replaces everything, so a package without any store would only empty the folder.
    const bool datenbestand = std::any_of(dateien.begin(), dateien.end(), [&](int i) {
        return std::any_of(std::begin(ablagen), std::end(ablagen), [&](const QString *ablage) {
            return eintraege[i].name.startsWith(QStringLiteral("daten/") + *ablage +
                                                QLatin1Char('/'));
        });
    });
    if (!datenbestand)
        return ungueltig(QStringLiteral("Das Paket enthält keinen Datenbestand — unter daten/ "
                                        "liegt keine der Ablagen. Es wird nicht eingelesen."));
    // Compared with the packed size. For example, a 10 MB package may unpack to at most 2000 MB +
    // 64 MB before it is refused.
    const qint64 entpackt = q.leser->summeEntpackt();
    if (entpackt > maxFaktor * q.groesse + grundfreibetrag)
        return ungueltig(
            QStringLiteral("Das Paket würde beim Entpacken %1 MB belegen, ein Vielfaches "
                           "seiner eigenen Größe. Es ist vermutlich beschädigt oder "
                           "manipuliert und wird nicht eingelesen.")
                .arg(megabyteText(entpackt)));

    Sicherungsbefund b;
    for (int i : dateien) {
        if (eintraege[i].name != QLatin1String("einstellungen.json"))
            continue;
        // Only the first "einstellungen.json" is read, capped at 16 MiB. Unreadable content,
        // unparseable JSON or a non-object leaves the default empty object.
        if (const auto inhalt = q.leser->lies(i, 16 * 1024 * 1024)) {
            try {
                const Json j = Json::parse(inhalt->constBegin(), inhalt->constEnd());
                if (j.is_object())
                    b.einstellungen = j;
            } catch (...) {
            }
        }
        break;
    }
    // The date comes from the first "LIESMICH.txt". It stays unset when the file cannot be read or
    // has no "Erstellt am" line.
    for (int i : dateien) {
        if (eintraege[i].name == QLatin1String("LIESMICH.txt")) {
            if (const auto inhalt = q.leser->lies(i, 16 * 1024 * 1024))
                b.datum = datumAusLiesmich(QString::fromUtf8(*inhalt));
            break;
        }
    }
    // datenVorhanden is true as soon as any file other than the lock exists; spieleEin then
    // demands `ersetzen`.
    const QStringList vorhanden = vorhandeneDateien(datenordner);
    b.datenVorhanden = !vorhanden.isEmpty();
    b.rechnungenVorhanden = zaehleRechnungen(vorhanden, QStringLiteral("ausgang/rechnungen/"));
    QStringList namen;
    // dateien counts only the entries under "daten/", not the read-me or settings at the top
    // level.
    for (int i : dateien) {
        namen << eintraege[i].name;
        if (eintraege[i].name.startsWith(QLatin1String("daten/")))
            ++b.dateien;
    }
    b.rechnungen = zaehleRechnungen(namen, QStringLiteral("daten/ausgang/rechnungen/"));
    b.gueltig = true;
    return b;
}

// encodeName gives the local file system encoding, so non-ASCII names reach std::filesystem
// intact.
std::filesystem::path fsPfad(const QString &pfad) {
    return std::filesystem::path(QFile::encodeName(pfad).toStdString());
}

// Deletes a file, a link or a folder tree. A link is removed itself: what it points to stays.
bool entferne(const QString &pfad) {
    // Errors are reported as false, not thrown. The cleanup callers ignore the result.
    std::error_code fehler;
    std::filesystem::remove_all(fsPfad(pfad), fehler);
    return !fehler;
}

// std::filesystem::rename fails across file systems, which is why the staging folder must share
// the target's file system.
bool benenneUm(const QString &von, const QString &nach) {
    std::error_code fehler;
    std::filesystem::rename(fsPfad(von), fsPfad(nach), fehler);
    return !fehler;
}

// A folder of its own that did not exist before; `vorlage` ends in "XXXXXX".
QString frischerOrdner(const QString &vorlage) {
    // XXXXXX is replaced by a unique suffix. Turning off auto-removal keeps the folder after the
    // QTemporaryDir goes out of scope.
    QTemporaryDir ordner(vorlage);
    if (!ordner.isValid())
        throw SpeicherFehler(QStringLiteral("Der Ordner %1 ließ sich nicht anlegen: %2")
                                 .arg(QDir::toNativeSeparators(vorlage), ordner.errorString()));
    ordner.setAutoRemove(false);
    return ordner.path();
}

// Compares root path and device. If either QStorageInfo is invalid, the result is false, so the
// caller falls back to staging inside the data folder.
bool selbesDateisystem(const QString &a, const QString &b) {
    const QStorageInfo x(a);
    const QStorageInfo y(b);
    return x.isValid() && y.isValid() && x.rootPath() == y.rootPath() && x.device() == y.device();
}

// The first folder at or below `pfad` (links not followed) whose entries cannot be deleted.
std::optional<QString> schreibgeschuetzt(const QString &pfad) {
    // A link is not descended into or checked, because entferne removes only the link itself.
    const QFileInfo info(pfad);
    if (info.isSymLink() || !info.isDir())
        return std::nullopt;
    if (!info.isWritable())
        return pfad;
    // Whether a folder is writable decides whether its entries can be deleted, so only folders are
    // inspected here.
    QDirIterator it(pfad, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink() && !it.fileInfo().isWritable())
            return it.filePath();
    }
    return std::nullopt;
}

QString unveraendert(const QString &was) {
    return was +
           QStringLiteral(" Es wurde nichts zurückgespielt, der Datenordner ist unverändert.");
}

// Check, refuse or confirm, unpack, journal, move aside, move in, then delete. Every failure
// before the final delete leaves the data folder as it was.
Ruecksicherungsergebnis spieleEin(const Quelle &q, const QString &datenordner, bool ersetzen,
                                  const Ruecksicherungsschritte &schritte) {
    const Sicherungsbefund befund = pruefe(q, datenordner);
    if (!befund.gueltig)
        return {false, befund.meldung.value_or(QStringLiteral("Paket nicht lesbar."))};
    if (befund.datenVorhanden && !ersetzen)
        return {false, QStringLiteral("Auf diesem Gerät liegen bereits Daten. Das Zurückspielen "
                                      "ersetzt sie vollständig — bitte ausdrücklich bestätigen.")};
    // Uses the injected test step when one is set; otherwise it renames on the file system.
    const auto verschiebe = [&schritte](const QString &von, const QString &nach) {
        return schritte.verschiebe ? schritte.verschiebe(von, nach) : benenneUm(von, nach);
    };

    // One absolute, cleaned form of the path, so that the journal, the renames and the messages
    // all agree.
    const QString ziel =
        QDir::cleanPath(QDir(QDir::fromNativeSeparators(datenordner)).absolutePath());
    json_speicher::legeOrdnerAn(ziel);
    // An earlier restore that was killed is settled first, so its old data are never taken
    // for leftovers.
    const QString aufgeraeumt = raeumeRuecksicherungAuf(ziel);
    // alt lists the top-level entries to move aside, excluding the lock and any leftovers of a
    // restore.
    const auto alles = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QStringList alt;
    for (const QString &name : QDir(ziel).entryList(alles, QDir::Name)) {
        if (name != sperrDatei && !istRuecksicherungsrest(name))
            alt << name;
    }
    // Checked before anything is moved, so a read-only subfolder aborts with the folder unchanged.
    for (const QString &name : alt) {
        if (const auto ordner = schreibgeschuetzt(ziel + QLatin1Char('/') + name))
            throw SpeicherFehler(
                unveraendert(QStringLiteral("Im Ordner %1 lässt sich nichts löschen.")
                                 .arg(QDir::toNativeSeparators(*ordner))));
    }
    if (!QFileInfo(ziel).isWritable())
        throw SpeicherFehler(unveraendert(QStringLiteral("Der Datenordner %1 ist schreibgeschützt.")
                                              .arg(QDir::toNativeSeparators(ziel))));

    // 1. Unpack into a folder of its own, beside the data folder; inside it when the data folder
    // is a mount point, since renames cannot cross file systems. The data folder is untouched.
    // A mount point's parent may also be read-only.
    QString zwischen;
    // A failure to create the folder beside the data folder is swallowed, which leads to the
    // fallback inside it below.
    try {
        zwischen = frischerOrdner(ziel + QStringLiteral(".ruecksicherung-XXXXXX"));
    } catch (const SpeicherFehler &) {
    }
    if (zwischen.isEmpty() || !selbesDateisystem(zwischen, ziel)) {
        if (!zwischen.isEmpty())
            entferne(zwischen);
        zwischen = frischerOrdner(ziel + QStringLiteral("/.ruecksicherung-neu-XXXXXX"));
    }
    // Counts the files actually unpacked, for the final message.
    int n = 0;
    try {
        const auto &eintraege = q.leser->eintraege();
        for (int i = 0; i < eintraege.size(); ++i) {
            const auto &e = eintraege[i];
            // Reported for every entry, including the ones that are skipped, as index i of the
            // total entry count.
            if (schritte.fortschritt)
                schritte.fortschritt(i, int(eintraege.size()));
            if (e.ordner || !e.name.startsWith(QLatin1String("daten/")))
                continue;
            // Strips "daten/". For example, "daten/ausgang/rechnungen/R-1.xml" becomes
            // "ausgang/rechnungen/R-1.xml" below the staging folder.
            const QString rest = e.name.mid(6);
            // Neither the lock nor a journal of a restore may come from a package.
            if (!pfadIstSicher(rest) || QFileInfo(rest).fileName() == sperrDatei ||
                istRuecksicherungsrest(rest.section(QLatin1Char('/'), 0, 0)))
                continue;
            const QString datei = zwischen + QLatin1Char('/') + rest;
            json_speicher::legeOrdnerAn(QFileInfo(datei).absolutePath());
            q.leser->entpackeNach(i, datei);
            ++n;
        }
    } catch (...) {
        entferne(zwischen);
        throw;
    }

    // 2. Move the old contents aside inside the data folder (the running program's lock stays),
    // 3. move the new ones in; on any failure everything goes back where it was.
    QString beiseite;
    try {
        // Created inside the data folder, so moving the old entries aside never crosses file
        // systems.
        beiseite = frischerOrdner(ziel + QStringLiteral("/.ruecksicherung-alt-XXXXXX"));
    } catch (...) {
        entferne(zwischen);
        throw;
    }
    // The top-level names the unpacking produced; these are the entries to move in.
    const QStringList neu = QDir(zwischen).entryList(alles, QDir::Name);
    // The journal goes down before the first rename: whoever opens the folder next after a
    // crash knows what was moved where and puts it right before anything is issued.
    Tauschjournal journal{QFileInfo(beiseite).fileName(), zwischen, alt, neu, false};
    try {
        schreibeTauschjournal(ziel, journal);
    } catch (...) {
        entferne(beiseite);
        entferne(zwischen);
        throw;
    }
    QStringList weggeraeumt;
    QStringList eingezogen;
    // Undoes the moves in reverse: first the entries already moved in go back to staging, then the
    // old entries return. Putting "&& ok" last makes sure every move is attempted even after one
    // fails. It always throws.
    const auto zurueck = [&](const QString &was) {
        bool ok = true;
        for (auto it = eingezogen.crbegin(); it != eingezogen.crend(); ++it)
            ok = verschiebe(ziel + QLatin1Char('/') + *it, zwischen + QLatin1Char('/') + *it) && ok;
        for (auto it = weggeraeumt.crbegin(); it != weggeraeumt.crend(); ++it)
            ok = verschiebe(beiseite + QLatin1Char('/') + *it, ziel + QLatin1Char('/') + *it) && ok;
        // Without a clean way back the journal stays, for the next open to finish the job.
        if (!ok)
            throw SpeicherFehler(
                was +
                QStringLiteral(" Beim Zurückstellen ging ebenfalls etwas schief: Die "
                               "bisherigen Daten liegen (teils) in %1, die entpackte "
                               "Sicherung in %2. Bitte nichts davon löschen.")
                    .arg(QDir::toNativeSeparators(beiseite), QDir::toNativeSeparators(zwischen)));
        entferne(beiseite);
        entferne(zwischen);
        entferneTauschjournal(ziel);
        throw SpeicherFehler(unveraendert(was));
    };
    // A name is added to weggeraeumt only after its move succeeds, so zurueck moves back exactly
    // what was moved.
    for (const QString &name : alt) {
        const QString pfad = ziel + QLatin1Char('/') + name;
        if (!verschiebe(pfad, beiseite + QLatin1Char('/') + name))
            zurueck(QStringLiteral("%1 ließ sich nicht aus dem Datenordner räumen.")
                        .arg(QDir::toNativeSeparators(pfad)));
        weggeraeumt << name;
    }
    for (const QString &name : neu) {
        if (!verschiebe(zwischen + QLatin1Char('/') + name, ziel + QLatin1Char('/') + name))
            zurueck(QStringLiteral("%1 ließ sich nicht in den Datenordner verschieben.")
                        .arg(QDir::toNativeSeparators(ziel + QLatin1Char('/') + name)));
        eingezogen << name;
    }

    // 4. The old contents go last; what cannot be deleted is named, the restore itself stands.
    journal.fertig = true;
    try {
        schreibeTauschjournal(ziel, journal);
    } catch (const SpeicherFehler &) {
        // The swap is complete; a journal still saying otherwise would undo it on the next
        // open, so without the update it has to go.
        entferneTauschjournal(ziel);
    }
    // The new entries have left the staging folder, so removing it discards only what was skipped.
    entferne(zwischen);
    // For example, n = 1 gives "1 Datei" and n = 3 gives "3 Dateien".
    QString meldung = QStringLiteral("%1 Datei%2 zurückgespielt. Die Rechnungsnummern laufen "
                                     "lückenlos weiter.")
                          .arg(n)
                          .arg(n == 1 ? QString() : QStringLiteral("en"));
    // loescheAlteDaten returns the path of what it could not delete, or an empty string; the
    // restore counts as successful either way.
    if (const QString rest = loescheAlteDaten(ziel, beiseite); !rest.isEmpty())
        meldung += QStringLiteral(" Die alten Daten ließen sich nicht ganz löschen; der Rest liegt "
                                  "in %1.")
                       .arg(QDir::toNativeSeparators(rest));
    // The journal is removed only after the old data have been dealt with.
    entferneTauschjournal(ziel);
    // The report from settling an earlier interrupted restore is put before this restore's
    // message.
    if (!aufgeraeumt.isEmpty())
        meldung = aufgeraeumt + QLatin1Char(' ') + meldung;
    return {true, meldung, befund.einstellungen};
}

} // namespace

// Rejects, for example, "/a", "a\b", "C:a", "a/../b" and "./a". An empty segment, as in "a//b",
// passes.
bool pfadIstSicher(const QString &pfad) {
    if (pfad.isEmpty() || pfad.startsWith(QLatin1Char('/')) || pfad.startsWith(QLatin1Char('\\')) ||
        pfad.contains(QLatin1Char('\\')) || pfad.contains(QLatin1Char(':')))
        return false;
    for (const QString &teil : pfad.split(QLatin1Char('/'))) {
        if (teil == QLatin1String("..") || teil == QLatin1String("."))
            return false;
    }
    return true;
}

// For example, 12 files, 3 invoices and a date give "12 Dateien · 3 ausgestellte Rechnungen · vom
// TT.MM.JJJJ". Zero invoices or no date leave out that part.
QString Sicherungsbefund::zusammenfassung() const {
    if (!gueltig)
        return meldung.value_or(QStringLiteral("Kein gültiges Sicherungspaket."));
    QStringList teile{QStringLiteral("%1 Dateien").arg(dateien)};
    if (rechnungen == 1)
        teile << QStringLiteral("1 ausgestellte Rechnung");
    else if (rechnungen > 1)
        teile << QStringLiteral("%1 ausgestellte Rechnungen").arg(rechnungen);
    if (datum)
        teile << QStringLiteral("vom ") + datum->toString(QStringLiteral("dd.MM.yyyy"));
    return teile.join(QStringLiteral(" · "));
}

// In-memory variant: the signature is taken from the first bytes of the array.
Sicherungsbefund pruefeSicherung(const QByteArray &bytes, const QString &datenordner) {
    return pruefe(oeffneBytes(bytes), datenordner);
}

// File variant: the file is only read, and its size on disk sets the unpack limit.
Sicherungsbefund pruefeSicherungDatei(const QString &datei, const QString &datenordner) {
    return pruefe(oeffneDatei(datei), datenordner);
}

Ruecksicherungsergebnis spieleSicherungEin(const QByteArray &bytes, const QString &datenordner,
                                           bool ersetzen, const Ruecksicherungsschritte &schritte) {
    return spieleEin(oeffneBytes(bytes), datenordner, ersetzen, schritte);
}

Ruecksicherungsergebnis spieleSicherungEinDatei(const QString &datei, const QString &datenordner,
                                                bool ersetzen,
                                                const Ruecksicherungsschritte &schritte) {
    return spieleEin(oeffneDatei(datei), datenordner, ersetzen, schritte);
}

} // namespace kontorello::domain

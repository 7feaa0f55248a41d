/*
 * Builds a backup ZIP of the data folder and keeps the preferences that describe it. baueSicherung
 * refuses a target inside the data folder, using sicherungszielFehler, which compares real paths
 * from echterPfad. It then walks the data folder's canonical path and stores each regular file
 * under "daten/". After the files it adds the settings as einstellungen.json and a readme from
 * sicherungLiesmich. einstellungenFuerSicherung builds that settings object without secret keys,
 * converting values with alsJson. merkeSicherung and sicherungsstand write and read the backup
 * folder and the moment of the last backup.
 */
#include "domain/export/sicherung.h"

#include "domain/basis/ablageorte.h"
#include "domain/basis/fehler.h"
#include "domain/basis/zip_archiv.h"
#include "domain/export/ruecksicherung_journal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace kontorello::domain {

namespace {
const QString &sperrDatei = ablageorte::sperrDatei;

// Integers of every listed width become a JSON integer through toLongLong, and a string list
// becomes an array. Everything else, strings included, falls back to its text.
Json alsJson(const QVariant &wert) {
    switch (wert.typeId()) {
    case QMetaType::Bool:
        return wert.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return wert.toLongLong();
    case QMetaType::Double:
        return wert.toDouble();
    case QMetaType::QStringList: {
        Json liste = Json::array();
        for (const QString &s : wert.toStringList())
            liste.push_back(s.toStdString());
        return liste;
    }
    default:
        return wert.toString().toStdString();
    }
}
} // namespace

QString Sicherungsergebnis::dateiname() const {
    // Only the date goes into the name, so two backups on the same day into one folder get the
    // same file name.
    return QStringLiteral("Kontorello-Sicherung_%1.zip")
        .arg(zeitpunkt.date().toString(QStringLiteral("yyyy-MM-dd")));
}

QString Sicherungsergebnis::hinweis() const {
    if (verknuepfungen.isEmpty())
        return QString();
    // Example with four links a, b, c and d: "4 Verknüpfungen nicht gesichert: a, b, c …". With
    // one link the plural ending is left off.
    const qsizetype n = verknuepfungen.size();
    QString namen = verknuepfungen.mid(0, 3).join(QStringLiteral(", "));
    if (n > 3)
        namen += QStringLiteral(" …");
    return QStringLiteral("%1 Verknüpfung%2 nicht gesichert: %3")
        .arg(n)
        .arg(n == 1 ? QString() : QStringLiteral("en"), namen);
}

QString megabyteText(qint64 bytes) {
    // Tenths of a megabyte, rounded half up, in integers so the text never depends on a locale.
    const qint64 zehntel = (bytes * 10 + 524288) / 1048576;
    return QStringLiteral("%1,%2").arg(zehntel / 10).arg(zehntel % 10);
}

QString sicherungLiesmich(const QDate &datum, int dateien, qint64 bytesGesamt) {
    return QStringLiteral(
               "Kontorello – Sicherung\n"
               "======================\n"
               "Erstellt am %1\n"
               "Umfang: %2 Dateien, %3 MB\n"
               "\n"
               "Inhalt\n"
               "------\n"
               "daten/                 alle Ablagen im Original\n"
               "  ausgang/             ausgestellte Rechnungen (XML) + Nummernkreis\n"
               "  eingang/             empfangene Rechnungen, unverändert wie erhalten\n"
               "  angebote/ artikel/   Angebote, Artikelstamm\n"
               "  stamm/ kunden.json   Kundenstamm\n"
               "  dauer/ entwuerfe/    Dauerrechnungen, gespeicherte Entwürfe\n"
               "  logo.bild            dein Firmenlogo\n"
               "einstellungen.json     Firmendaten, Aussehen, Kanzlei-Nummern\n"
               "\n"
               "Wiederherstellen\n"
               "----------------\n"
               "Diese Sicherung enthält die Dateien im Original. Zum Umzug auf ein neues\n"
               "Gerät den Inhalt von daten/ in das Datenverzeichnis der neuen Installation\n"
               "kopieren. Die Rechnungsnummern laufen dann lückenlos weiter.\n"
               "\n"
               "Gut zu wissen\n"
               "-------------\n"
               "* Die Arbeitsablage bleibt auf deinem Gerät — diese Sicherung ist eine\n"
               "  Kopie, kein Ersatz. So bleibt die Buchführung auch dann erreichbar,\n"
               "  wenn die Cloud gerade nicht antwortet.\n"
               "* Legst du die Datei in iCloud, Dropbox oder Google Drive, übernimmt der\n"
               "  jeweilige Dienst die Synchronisierung. Kontorello sieht davon nichts.\n"
               "* Die aufbewahrungspflichtigen Originale liegen unverändert in daten/ —\n"
               "  XML bei XRechnungen, das komplette PDF bei ZUGFeRD.\n")
        .arg(datum.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(dateien)
        .arg(megabyteText(bytesGesamt));
}

std::optional<QString> sicherungszielFehler(const QString &datenordner, const QString &zielordner) {
    // Both paths are resolved through links first, so a target that reaches into the data folder
    // through a link is still caught.
    const QString basis = echterPfad(datenordner);
    const QString ziel = echterPfad(zielordner);
    // An empty path on either side raises no objection.
    if (basis.isEmpty() || ziel.isEmpty())
        return std::nullopt;
    // The "/" keeps a sibling such as "/home/u/Daten2" from counting as inside "/home/u/Daten".
    if (ziel != basis && !ziel.startsWith(basis + QLatin1Char('/')))
        return std::nullopt;
    return QStringLiteral(
               "Der Ordner %1 liegt im Datenordner %2. Eine Sicherung dort ginge mit den Daten "
               "verloren und würde in jede weitere Sicherung mit eingepackt. Wähle einen Ordner "
               "außerhalb, am besten auf einem anderen Datenträger oder in deiner Cloud.")
        .arg(QDir::toNativeSeparators(zielordner), QDir::toNativeSeparators(datenordner));
}

QString echterPfad(const QString &pfad) {
    if (pfad.isEmpty())
        return {};
    // The deepest part that exists, with its links resolved; the missing rest appended as
    // written. ".." is resolved first, so a detour through a link ends where the system goes.
    QString rest;
    QString teil = QDir::cleanPath(QDir(QDir::fromNativeSeparators(pfad)).absolutePath());
    // Example: for "/home/u/neu/sich" where only "/home/u" exists, the loop climbs twice, resolves
    // "/home/u" and appends "neu/sich". If even a root does not exist, the cleaned absolute path
    // is returned unresolved.
    while (!teil.isEmpty()) {
        const QFileInfo info(teil);
        if (info.exists()) {
            const QString echt = info.canonicalFilePath();
            return rest.isEmpty() ? echt : QDir::cleanPath(echt + QLatin1Char('/') + rest);
        }
        const QString oben = info.path();
        if (oben == teil)
            break;
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
        teil = oben;
    }
    return QDir::cleanPath(QDir(pfad).absolutePath());
}

Sicherungsergebnis baueSicherung(const QString &datenordner, const Json &einstellungen,
                                 const QDateTime &zeitpunkt, const QString &zielordner) {
    // Refused before anything is written: a backup there would be lost with the data folder.
    if (const auto fehler = sicherungszielFehler(datenordner, zielordner))
        throw UngueltigesArgument(*fehler);
    Sicherungsergebnis e;
    e.zeitpunkt = zeitpunkt;
    // The target folder is created before the ZIP is opened in it.
    json_speicher::legeOrdnerAn(zielordner);
    e.datei = QDir(zielordner).filePath(e.dateiname());
    ZipSchreiber zip(e.datei, zeitpunkt);
    // Walked from its real path, so every path below is real too (links are not followed).
    const QString basis = QFileInfo(datenordner).canonicalFilePath();
    if (!basis.isEmpty() && QFileInfo(basis).isDir()) {
        QDirIterator it(basis,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pfad = it.next();
            const QFileInfo info = it.fileInfo();
            // Relative to the canonical base, with "/" separators. The same form names the entry
            // under "daten/" and feeds the top-level check below.
            const QString relativ =
                pfad.mid(basis.size() + 1).replace(QLatin1Char('\\'), QLatin1Char('/'));
            // What a running or interrupted restore keeps at the top is never data.
            if (istRuecksicherungsrest(relativ.section(QLatin1Char('/'), 0, 0)))
                continue;
            // Links are only listed, for hinweis; their contents are not stored.
            if (info.isSymLink()) {
                e.verknuepfungen << relativ;
                continue;
            }
            // Folders appear only through their files, so an empty folder is not in the archive.
            // Temporary files and the lock file are skipped.
            if (info.isDir() || pfad.endsWith(QLatin1String(".tmp")) || it.fileName() == sperrDatei)
                continue;
            // Sockets and pipes hold no data and would block reading.
            if (!info.isFile())
                continue;
            // An unreadable file stops the whole backup instead of leaving a gap in it.
            if (!info.isReadable())
                throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelesen werden.")
                                         .arg(QDir::toNativeSeparators(pfad)));
            zip.hinzufuegenDatei(QStringLiteral("daten/") + relativ, pfad);
            ++e.dateien;
            e.bytesGesamt += info.size();
        }
    }
    // Indented by two spaces; invalid UTF-8 is replaced instead of throwing.
    const std::string text = einstellungen.dump(2, ' ', false, Json::error_handler_t::replace);
    zip.hinzufuegen(QStringLiteral("einstellungen.json"), QByteArray::fromStdString(text));
    // The readme's counts cover the data files only, not einstellungen.json or the readme itself.
    zip.hinzufuegen(QStringLiteral("LIESMICH.txt"),
                    sicherungLiesmich(zeitpunkt.date(), e.dateien, e.bytesGesamt).toUtf8());
    zip.fertig();
    return e;
}

Json einstellungenFuerSicherung(const Einstellungen &einstellungen) {
    Json objekt = Json::object();
    try {
        // Same secret test as on restore, so keys containing "passwort" or "key" never enter a
        // backup.
        for (const QString &schluessel : einstellungen.schluessel()) {
            if (schluessel.contains(QLatin1String("passwort")) ||
                schluessel.contains(QLatin1String("key")))
                continue;
            if (const auto wert = einstellungen.lesen(schluessel))
                objekt[schluessel.toStdString()] = alsJson(*wert);
        }
    } catch (...) {
        // Any failure while reading the preferences gives an empty object, so the backup then
        // carries no settings.
        return Json::object();
    }
    return objekt;
}

void merkeSicherung(Einstellungen &einstellungen, const QString &ordner,
                    const QDateTime &zeitpunkt) {
    // The restore takes these two keys over only together.
    einstellungen.schreiben(QStringLiteral("sicherung_ordner"), ordner);
    // ISO text, which sicherungsstand parses back with the same format.
    einstellungen.schreiben(QStringLiteral("sicherung_zuletzt"), zeitpunkt.toString(Qt::ISODate));
}

Sicherungsstand sicherungsstand(const Einstellungen &einstellungen) {
    Sicherungsstand s;
    try {
        // An empty folder string counts as no folder.
        if (const auto o = einstellungen.lesen(QStringLiteral("sicherung_ordner"));
            o && !o->toString().isEmpty())
            s.ordner = o->toString();
        if (const auto z = einstellungen.lesen(QStringLiteral("sicherung_zuletzt"))) {
            const QDateTime moment = QDateTime::fromString(z->toString(), Qt::ISODate);
            // A moment that does not parse is ignored, and zuletzt stays unset.
            if (moment.isValid())
                s.zuletzt = moment;
        }
    } catch (...) {
        // Any exception yields an empty Sicherungsstand instead of a half-filled one.
        return {};
    }
    return s;
}

} // namespace kontorello::domain

/*
 * Decides the data folder: the choice stored under `schluessel` if any, else "Kontorello" under
 * the Documents folder. All path comparisons go through `normal` and `pfadGross`, so separators,
 * "..", trailing slashes and, on Windows, case do not matter. `verschiebeDaten` copies the tree
 * file by file, checks the copy's file count and byte total, and only then removes the old tree
 * with `loescheBestmoeglich`. That function first clears read-only flags and retries the removal.
 * The save-dialog helpers use `imDatenordner` to keep dialogs out of the data folder.
 */
#include "plattform/datenordner.h"

#include "domain/basis/fehler.h"
#include "domain/basis/json_speicher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace kontorello::plattform {

using domain::SpeicherFehler;

namespace {

// Windows paths compare without regard to case, all others exactly.
constexpr Qt::CaseSensitivity pfadGross =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// For example "C:\Daten\..\X\" becomes "C:/X": native separators are turned into '/', ".." is
// resolved and the trailing slash is dropped.
QString normal(const QString &pfad) {
    return QDir::cleanPath(QDir::fromNativeSeparators(pfad));
}

struct Bestand {
    QStringList dateien;
    qint64 bytes = 0;
};

// Every file below `ordner` (hidden ones too), without the instance lock.
Bestand listeDateien(const QString &ordner) {
    // The lock file is skipped by name at any depth, so it is neither copied nor counted.
    Bestand b;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        if (it.fileName() == sperrDateiName)
            continue;
        b.dateien << pfad;
        b.bytes += it.fileInfo().size();
    }
    return b;
}

void machBeschreibbar(const QString &ordner) {
#ifdef Q_OS_WIN
    // attrib clears the read-only attribute of everything below the folder.
    QProcess attrib;
    // attrib runs with an empty environment.
    attrib.setProcessEnvironment(QProcessEnvironment());
    attrib.start(QStringLiteral("attrib"),
                 {QStringLiteral("-R"), QDir::toNativeSeparators(ordner) + QStringLiteral("\\*"),
                  QStringLiteral("/S"), QStringLiteral("/D")});
    // The process gets up to 30 s and its outcome is not checked; a flag it leaves in place only
    // makes the removal attempt fail and retry.
    attrib.waitForFinished(30000);
#else
    // No attrib here: give the owner write access to the whole tree instead.
    const auto schreibbar = [](const QString &pfad, bool istOrdner) {
        QFile::Permissions p = QFile::permissions(pfad) | QFile::ReadOwner | QFile::WriteOwner;
        // Folders also get the owner's execute bit so that the tree below them can be entered and
        // removed.
        if (istOrdner)
            p |= QFile::ExeOwner;
        QFile::setPermissions(pfad, p);
    };
    // The root is made writable first so that the iterator can enter it.
    schreibbar(ordner, true);
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        schreibbar(pfad, it.fileInfo().isDir() && !it.fileInfo().isSymLink());
    }
#endif
}

} // namespace

Datenordner::Datenordner(domain::Einstellungen &einstellungen, QString dokumente)
    : einstellungen_(einstellungen), dokumente_(normal(dokumente)) {}

QString Datenordner::vorgeschlagenerDatenordner() const {
    return dokumente_ + QStringLiteral("/Kontorello");
}

std::optional<QString> Datenordner::gewaehlterDatenordner() const {
    try {
        const auto wert = einstellungen_.lesen(schluessel);
        // A stored empty string counts as no choice.
        if (!wert || wert->toString().isEmpty())
            return std::nullopt;
        return wert->toString();
    } catch (...) {
        // A broken preferences store means nothing was chosen; the suggestion is used.
        return std::nullopt;
    }
}

void Datenordner::merkeDatenordner(const QString &pfad) {
    einstellungen_.schreiben(schluessel, normal(pfad));
}

bool Datenordner::datenordnerOffen() const {
    // Open means no folder has been chosen yet, so the suggestion is in use.
    return !gewaehlterDatenordner().has_value();
}

QString Datenordner::datenverzeichnis() const {
    const QString ordner = gewaehlterDatenordner().value_or(vorgeschlagenerDatenordner());
    // Missing folders are created on every call, not just the first.
    domain::json_speicher::legeOrdnerAn(ordner);
    return ordner;
}

std::optional<QString> Datenordner::dialogStartOrdnerDokumente() const {
    return existierenderStartordner(dokumente_);
}

namespace {
const QString SPEICHERORDNER = QStringLiteral("letzter_speicherordner");
} // namespace

bool Datenordner::imDatenordner(const QString &pfad) const {
    if (pfad.isEmpty())
        return false;
    const QString daten = normal(gewaehlterDatenordner().value_or(vorgeschlagenerDatenordner()));
    const QString p = normal(pfad);
    // The '/' after the prefix keeps siblings out: "/a/Kontorello2" is not inside "/a/Kontorello".
    return p.compare(daten, pfadGross) == 0 || p.startsWith(daten + QLatin1Char('/'), pfadGross);
}

QString Datenordner::dialogStartOrdner() const {
    QString letzter;
    try {
        letzter = einstellungen_.text(SPEICHERORDNER);
    } catch (const SpeicherFehler &) {
        // An unreadable preference only loses the remembered folder.
    }
    // The remembered folder wins only if it still exists and is outside the data folder; the
    // Documents folder is checked the same way.
    if (!letzter.isEmpty() && QFileInfo(letzter).isDir() && !imDatenordner(letzter))
        return letzter;
    if (QFileInfo(dokumente_).isDir() && !imDatenordner(dokumente_))
        return dokumente_;
    return QDir::homePath();
}

void Datenordner::merkeSpeicherordner(const QString &ordner) {
    // Empty paths and folders inside the data folder are never stored.
    if (ordner.isEmpty() || imDatenordner(ordner))
        return;
    try {
        einstellungen_.schreiben(SPEICHERORDNER, normal(ordner));
    } catch (const SpeicherFehler &) {
        // Not remembering a folder is no reason to fail the save that just worked.
    }
}

Umzugsergebnis Datenordner::verschiebeDaten(const QString &altRoh, const QString &neuRoh) const {
    const QString alt = normal(altRoh);
    const QString neu = normal(neuRoh);
    if (alt.compare(neu, pfadGross) == 0)
        return {0, true};
    // With `neu` below `alt`, removing the old tree would remove the copy as well.
    if (neu.startsWith(alt + QLatin1Char('/'), pfadGross))
        throw domain::UngueltigesArgument(
            QStringLiteral("Der neue Ordner darf nicht im alten liegen."));
    // Nothing exists to move, so the call counts as done with zero files.
    if (!QFileInfo::exists(alt))
        return {0, true};
    const QDir neuOrdner(neu);
    // A target that is not empty is refused, so the count check below sees only copied files.
    if (neuOrdner.exists() &&
        !neuOrdner.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
             .isEmpty())
        throw domain::Zustandsfehler(QStringLiteral("Der neue Ordner ist nicht leer."));
    domain::json_speicher::legeOrdnerAn(neu);

    const Bestand quelle = listeDateien(alt);
    qint64 summe = 0;
    for (const QString &pfad : quelle.dateien) {
        // Each listed path starts with `alt` and '/': for "/x/K/a/b.json" below "/x/K" this gives
        // "a/b.json".
        const QString relativ = pfad.mid(alt.size() + 1);
        const QString ziel = neu + QLatin1Char('/') + relativ;
        domain::json_speicher::legeOrdnerAn(QFileInfo(ziel).absolutePath());
        // On a failed copy the old tree stays untouched, and the files copied so far remain in
        // `neu`.
        if (!QFile::copy(pfad, ziel))
            throw SpeicherFehler(
                QStringLiteral("Die Datei %1 konnte nicht kopiert werden.").arg(relativ));
        if (nachJederKopie)
            nachJederKopie(pfad);
        // The source size is read after the copy and the hook, so a file changed meanwhile makes
        // the byte totals differ.
        summe += QFileInfo(pfad).size();
    }

    const Bestand kopie = listeDateien(neu);
    // A mismatch in count or bytes throws before anything is deleted.
    if (kopie.dateien.size() != quelle.dateien.size() || kopie.bytes != summe)
        throw domain::Zustandsfehler(
            QStringLiteral("Umzug unvollständig — der alte Ordner bleibt bestehen."));

    // A failed removal of the old tree is reported in the result, not thrown.
    return {static_cast<int>(quelle.dateien.size()), loescheBestmoeglich(alt, loeschPause)};
}

std::optional<QString> existierenderStartordner(const QString &pfad) {
    if (pfad.isEmpty())
        return std::nullopt;
    if (QFileInfo::exists(pfad))
        return pfad;
    const QString eltern = QFileInfo(pfad).absolutePath();
    // The inequality check stops at a root, whose parent is itself.
    if (eltern != pfad && QFileInfo::exists(eltern))
        return eltern;
    return std::nullopt;
}

bool istCloudOrdner(const QString &pfad) {
    // The match is a case-insensitive substring test, so "C:/Users/x/OneDrive/Belege" counts as a
    // cloud folder.
    const QString klein = pfad.toLower();
    for (const char *dienst : {"onedrive", "dropbox", "icloud", "google drive", "googledrive"}) {
        if (klein.contains(QLatin1String(dienst)))
            return true;
    }
    return false;
}

QString meldungFehlt(const QString &ordner) {
    return QStringLiteral("Der Datenordner %1 existiert nicht. Bitte prüfe den Pfad oder ob das "
                          "Laufwerk angeschlossen ist.")
        .arg(QDir::toNativeSeparators(ordner));
}

QString meldungNichtBeschreibbar(const QString &ordner) {
    return QStringLiteral("In den Datenordner %1 kann nicht geschrieben werden (schreibgeschützt "
                          "oder keine Berechtigung). Bitte gib ihn zum Schreiben frei oder wähle "
                          "einen anderen Ordner.")
        .arg(QDir::toNativeSeparators(ordner));
}

bool loescheBestmoeglich(const QString &ordner, std::chrono::milliseconds pause) {
    // Each of the five attempts clears read-only flags again, and every failed attempt waits
    // `pause`: with 400 ms this is about 2 s in all.
    for (int versuch = 0; versuch < 5; ++versuch) {
        machBeschreibbar(ordner);
        if (QDir(ordner).removeRecursively())
            return true;
        QThread::msleep(static_cast<unsigned long>(pause.count()));
    }
    // A folder that vanished by other means still counts as removed.
    return !QFileInfo::exists(ordner);
}

} // namespace kontorello::plattform

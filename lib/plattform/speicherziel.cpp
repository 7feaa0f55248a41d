/*
 * Turns what was typed into a save dialog into a clean absolute or folder-relative path with the
 * required ending.
 */
#include "plattform/speicherziel.h"

#include <QDir>

namespace kontorello::plattform {

QString speicherziel(const QString &ordner, const QString &eingabe, const QString &endung) {
    QString name = eingabe.trimmed();
    // A trailing separator names a folder, not a file.
    if (name.isEmpty() || name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        return {};
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        name = QDir::homePath() + name.mid(1);
    QString pfad = QDir::isAbsolutePath(name) ? name : QDir(ordner).filePath(name);
    pfad = QDir::cleanPath(QDir::fromNativeSeparators(pfad));
    // "Rechnung.PDF" is kept as it is, and "Rechnung" becomes "Rechnung.pdf".
    if (!endung.isEmpty() && !pfad.endsWith(endung, Qt::CaseInsensitive))
        pfad += endung;
    return pfad;
}

} // namespace kontorello::plattform

/*
 * Writes bytes as a named file into a new, uniquely named folder below the system temporary folder
 * and returns the file's path.
 */
#include "plattform/tempdatei.h"

#include "domain/basis/fehler.h"
#include "domain/basis/json_speicher.h"

#include <QDir>
#include <QTemporaryDir>

namespace kontorello::plattform {

QString legeTemporaerAb(const QString &name, const QByteArray &bytes, const QString &vorsatz) {
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so parallel calls get
    // separate folders.
    QTemporaryDir ordner(QDir::tempPath() + QLatin1Char('/') + vorsatz + QStringLiteral("XXXXXX"));
    if (!ordner.isValid())
        throw domain::SpeicherFehler(
            QStringLiteral("Im temporären Ordner ließ sich nichts anlegen."));
    // Without this the folder would be deleted when ordner goes out of scope.
    ordner.setAutoRemove(false);
    const QString pfad = ordner.filePath(name);
    domain::json_speicher::schreibeDatei(pfad, bytes, domain::Schreibart::ErsetzenUeberTemp);
    return pfad;
}

} // namespace kontorello::plattform

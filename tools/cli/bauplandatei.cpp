/*
 * Reads a blueprint file for the commands and returns the parsed JSON object, or none with a
 * German message that names the path.
 */
#include "befehle.h"

#include <QFile>

namespace kontorello::cli {

namespace {
// A blueprint is a few kilobytes; anything far larger is not one.
constexpr qint64 HOECHSTGROESSE = 16 * 1024 * 1024;
} // namespace

std::optional<domain::Json> liesBauplan(const QString &pfad, QString &meldung) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        meldung = QStringLiteral("%1: Datei nicht lesbar (%2)").arg(pfad, f.errorString());
        return std::nullopt;
    }
    // The size is checked before readAll, so a huge file is never loaded into memory.
    if (f.size() > HOECHSTGROESSE) {
        meldung = QStringLiteral("%1: Die Datei ist zu groß für einen Bauplan.").arg(pfad);
        return std::nullopt;
    }
    const QByteArray inhalt = f.readAll();
    try {
        domain::Json j = domain::Json::parse(inhalt.constBegin(), inhalt.constEnd());
        // Valid JSON that is an array or a scalar is still refused, because callers expect an
        // object.
        if (!j.is_object()) {
            meldung = QStringLiteral("%1: Der Bauplan ist kein JSON-Objekt.").arg(pfad);
            return std::nullopt;
        }
        return j;
    } catch (const domain::Json::exception &e) {
        meldung =
            QStringLiteral("%1: Kein gültiges JSON (%2)").arg(pfad, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

} // namespace kontorello::cli

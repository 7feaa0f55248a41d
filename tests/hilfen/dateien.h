#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Whole-file reading and writing for tests; a failure ends the test program at once, since
// nothing after it could mean anything.
namespace kontorello::testhilfen {

inline QByteArray lies(const QString &pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(pfad));
    return f.readAll();
}

// Creates missing parent folders first.
inline void schreibe(const QString &pfad, const QByteArray &inhalt) {
    QDir().mkpath(pfad.section(u'/', 0, -2));
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(pfad));
    f.write(inhalt);
}

} // namespace kontorello::testhilfen

#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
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

// Every entry below the folder, links not followed: a file by its SHA-256, a link by its target,
// a folder as "Ordner". Two equal listings mean nothing was added, removed or changed.
inline QMap<QString, QString> pruefsummen(const QString &ordner) {
    QMap<QString, QString> liste;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        const QFileInfo info = it.fileInfo();
        QString wert = QStringLiteral("Ordner");
        if (info.isSymLink())
            wert = QStringLiteral("-> ") + info.symLinkTarget();
        else if (info.isFile())
            wert = QString::fromLatin1(
                QCryptographicHash::hash(lies(pfad), QCryptographicHash::Sha256).toHex());
        liste.insert(QDir(ordner).relativeFilePath(pfad), wert);
    }
    return liste;
}

} // namespace kontorello::testhilfen

#pragma once

#include <QString>

// Where each store lives inside the data folder, and the lock file that marks the folder as in
// use. The app shell, the CLI, backup and restore all name these places through this header.
namespace kontorello::domain::ablageorte {

inline const QString ausgang = QStringLiteral("ausgang");
inline const QString entwuerfe = QStringLiteral("entwuerfe");
inline const QString angebote = QStringLiteral("angebote");
inline const QString dauer = QStringLiteral("dauer");
inline const QString eingang = QStringLiteral("eingang");
inline const QString stamm = QStringLiteral("stamm");
inline const QString artikel = QStringLiteral("artikel");

// Marks a data folder as opened by a running program; never part of a backup.
inline const QString sperrDatei = QStringLiteral(".kontorello.lock");

// The store folder `name` inside the data folder `ordner`.
inline QString in(const QString &ordner, const QString &name) {
    return ordner + u'/' + name;
}

} // namespace kontorello::domain::ablageorte

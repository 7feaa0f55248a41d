#pragma once

#include <QStringList>

class QCoreApplication;

namespace kontorello::plattform {

// Installs Qt's own German translations (qtbase, qtdeclarative) so Qt's built-in controls and
// dialogs speak German like the rest of the program. Looks in Qt's translation folder and in
// "translations" beside the program; returns the catalogs it installed.
QStringList ladeQtUebersetzungen(QCoreApplication &anwendung);

} // namespace kontorello::plattform

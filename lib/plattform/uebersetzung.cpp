/*
 * Loads Qt's German catalogs from Qt's translation folder or the program's own "translations"
 * folder and installs each one that loads.
 */
#include "plattform/uebersetzung.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kontorello::plattform {

QStringList ladeQtUebersetzungen(QCoreApplication &anwendung) {
    // The program speaks German whatever the system locale says.
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    const QStringList ordner{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                             QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/translations")};
    QStringList geladen;
    // Each catalog gets its own translator, parented to the application. The first folder that
    // loads it wins, and a translator that neither loads nor installs is deleted again.
    for (const char *katalog : {"qtbase", "qtdeclarative"}) {
        auto *t = new QTranslator(&anwendung);
        bool ok = false;
        for (const QString &o : ordner)
            if ((ok = t->load(deutsch, QLatin1String(katalog), QStringLiteral("_"), o)))
                break;
        if (ok && QCoreApplication::installTranslator(t))
            geladen << QLatin1String(katalog);
        else
            delete t;
    }
    return geladen;
}

} // namespace kontorello::plattform

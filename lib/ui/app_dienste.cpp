/*
 * Exposes the host's stores, data folder and share object to QML and forwards the store signals.
 * verbinde stores a pointer to the object as a dynamic property on the engine, and create reads it
 * back when QML first asks for the singleton, so verbinde has to run before any QML uses App.
 */
#include "app_dienste.h"

#include <QDir>
#include <QQmlEngine>

namespace kontorello::ui {

namespace {
constexpr char dienstEigenschaft[] = "kontorelloDienste";
}

AppDienste::AppDienste(AppSpeicher &speicher, plattform::Datenordner &datenordner,
                       plattform::Teilen &teilen, QStringList startArgumente, QObject *parent)
    : QObject(parent), speicher_(speicher), datenordner_(datenordner), teilen_(teilen),
      startArgumente_(std::move(startArgumente)) {
    connect(&speicher_, &AppSpeicher::datenstandChanged, this, &AppDienste::datenstandChanged);
    connect(&speicher_, &AppSpeicher::hinweis, this, &AppDienste::hinweis);
}

AppDienste *AppDienste::create(QQmlEngine *qml, QJSEngine *) {
    // Null when verbinde was not called on this engine.
    auto *dienste = qml->property(dienstEigenschaft).value<AppDienste *>();
    // CppOwnership keeps the JS garbage collector from deleting the host-owned object.
    if (dienste != nullptr)
        QJSEngine::setObjectOwnership(dienste, QJSEngine::CppOwnership);
    return dienste;
}

void AppDienste::verbinde(QQmlEngine &engine, AppDienste &dienste) {
    engine.setProperty(dienstEigenschaft, QVariant::fromValue(&dienste));
    QJSEngine::setObjectOwnership(&dienste, QJSEngine::CppOwnership);
}

QString AppDienste::startDatei() const {
    // Returns the first argument ending in .xml or .pdf in any case, for example "RECHNUNG.PDF";
    // empty when there is none.
    for (const QString &a : startArgumente_) {
        const QString klein = a.toLower();
        if (klein.endsWith(QLatin1String(".xml")) || klein.endsWith(QLatin1String(".pdf")))
            return a;
    }
    return {};
}

QString AppDienste::datenordner() const {
    // The folder the user chose, or else the suggested one.
    const QString pfad =
        datenordner_.gewaehlterDatenordner().value_or(datenordner_.vorgeschlagenerDatenordner());
    return QDir::toNativeSeparators(pfad);
}

void AppDienste::ersterFrameGezeichnet() {
    // Later calls return here, so startFertig fires only once.
    if (gestartet_)
        return;
    gestartet_ = true;
    emit startFertig();
}

} // namespace kontorello::ui

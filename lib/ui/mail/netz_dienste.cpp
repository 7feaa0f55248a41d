/*
 * Keeps a NetzDienste pointer as a dynamic property of the QML engine and reads it back for any
 * object that engine created.
 */
#include "mail/netz_dienste.h"

#include <QQmlEngine>

namespace kontorello::ui {

namespace {
constexpr char eigenschaft[] = "kontorelloNetzDienste";
}

void NetzDienste::verbinde(QQmlEngine &engine, NetzDienste &dienste) {
    engine.setProperty(eigenschaft, QVariant::fromValue(static_cast<QObject *>(&dienste)));
}

NetzDienste *NetzDienste::von(const QObject *objekt) {
    // An object without an engine gives null, as does a property holding no NetzDienste.
    QQmlEngine *engine = objekt ? qmlEngine(objekt) : nullptr;
    if (engine == nullptr)
        return nullptr;
    return qobject_cast<NetzDienste *>(engine->property(eigenschaft).value<QObject *>());
}

} // namespace kontorello::ui

#include "oberflaeche.h"

#include <QQmlEngine>
#include <QQuickStyle>

namespace kontorello::ui {

void richteEngineEin(QQmlEngine &engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

QUrl hauptfensterUrl() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Kontorello/Ui/Main.qml"));
}

} // namespace kontorello::ui

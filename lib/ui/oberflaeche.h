#pragma once

#include <QUrl>

class QQmlEngine;

namespace kontorello::ui {

// Where the app's QML lives and how an engine finds it.
void richteEngineEin(QQmlEngine &engine);
QUrl hauptfensterUrl();

} // namespace kontorello::ui

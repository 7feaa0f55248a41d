#pragma once

#include <QString>

class QQuickWindow;

namespace kontorello::ui {

// Shows each of the five tabs in turn and saves a PNG of the window per tab into `ordner`
// ("1-pruefen.png" …), then the creation page in a narrow window ("6-erstellen-schmal.png").
// Returns the process exit code: 0 when every picture was written.
int macheBildschirmfotos(QQuickWindow &fenster, const QString &ordner);

} // namespace kontorello::ui

/*
 * Drives the window through every tab for a set of screenshots. It creates the target folder,
 * finds the window's child `GeruestModell` and has it select each tab in turn. A local saver then
 * lets the scene render, grabs the window, writes a PNG and prints its path to stdout. A last shot
 * sets the window width to 340 and restores the old width afterwards. The exit code is 2 when the
 * folder can't be made, 1 when there is no model or any save fails, and 0 otherwise.
 */
#include "bildschirmfotos.h"

#include "geruest_modell.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace kontorello::ui {

namespace {
// Lets the scene settle: a few drawn frames or a short while, whichever comes later.
void warteAufBild(QQuickWindow &fenster) {
    // Runs three rounds; each round ends at the next swapped frame or after 400 ms, whichever
    // happens first.
    for (int i = 0; i < 3; ++i) {
        QEventLoop schleife;
        // The connection is tied to the round's own loop, so it goes away with that loop and no
        // later frame can quit a finished loop.
        QObject::connect(&fenster, &QQuickWindow::frameSwapped, &schleife, &QEventLoop::quit);
        QTimer::singleShot(400, &schleife, &QEventLoop::quit);
        // Schedules a frame even when nothing changed; without it an idle scene would only ever
        // end a round through the timer.
        fenster.requestUpdate();
        schleife.exec();
    }
}
} // namespace

int macheBildschirmfotos(QQuickWindow &fenster, const QString &ordner) {
    if (!QDir().mkpath(ordner)) {
        std::fprintf(stderr, "Der Ordner %s lässt sich nicht anlegen.\n", qPrintable(ordner));
        return 2;
    }
    // Without the model no tab can be switched, so the run fails with 1 before the window is
    // shown.
    auto *modell = fenster.findChild<GeruestModell *>();
    if (modell == nullptr)
        return 1;
    fenster.show();
    const auto speichere = [&](const QString &name) {
        warteAufBild(fenster);
        const QString datei = QDir(ordner).filePath(name + QStringLiteral(".png"));
        if (!fenster.grabWindow().save(datei)) {
            std::fprintf(stderr, "Bild %s konnte nicht gespeichert werden.\n", qPrintable(datei));
            return false;
        }
        std::printf("%s\n", qPrintable(datei));
        return true;
    };
    const QStringList namen{QStringLiteral("pruefen"), QStringLiteral("erstellen"),
                            QStringLiteral("rechnungen"), QStringLiteral("offen"),
                            QStringLiteral("kunden")};
    for (int i = 0; i < namen.size(); ++i) {
        // The tab index matches the position in `namen`, so the files come out as "1-pruefen" up
        // to "5-kunden".
        modell->waehle(i);
        // The first failed save stops the run at once with 1.
        if (!speichere(QStringLiteral("%1-%2").arg(i + 1).arg(namen[i])))
            return 1;
    }
    // The creation form as on a small window, where its rows stack.
    const int breite = fenster.width();
    fenster.setWidth(340);
    modell->waehle(1);
    const bool schmal = speichere(QStringLiteral("6-erstellen-schmal"));
    // The width is restored whether or not the narrow shot was saved.
    fenster.setWidth(breite);
    return schmal ? 0 : 1;
}

} // namespace kontorello::ui

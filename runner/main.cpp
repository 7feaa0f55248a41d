// The host program and the only composition root: builds the services, hands them to QML and
// owns the window.

#include "app_dienste.h"
#include "app_speicher.h"
#include "bildschirmfotos.h"
#include "domain/basis/json_speicher.h"
#include "domain/eingang/norm/schema.h"
#include "domain/export/ruecksicherung_journal.h"
#include "mail/netz_dienste.h"
#include "oberflaeche.h"
#include "plattform/datenordner.h"
#include "plattform/einstellungsspeicher.h"
#include "plattform/oeffnen.h"
#include "plattform/schluesselbund.h"
#include "plattform/schreibsperre.h"
#include "plattform/teilen.h"
#include "plattform/uebersetzung.h"
#include "pruefen/dateiempfang.h"
#include "windows_host.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <string_view>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <windows.h>
#endif

using namespace kontorello;

namespace {

// The arguments after the program name, as the app receives them (UTF-8 on every platform).
QStringList startArgumente(int argc, char **argv) {
    QStringList liste;
    const auto windows = runner::befehlszeilenArgumente();
    if (!windows.empty()) {
        for (const auto &a : windows)
            liste << QString::fromStdString(a);
        return liste;
    }
    for (int i = 1; i < argc; ++i)
        liste << QString::fromUtf8(argv[i]);
    return liste;
}

// "--help" and "--version" answer on the terminal and end before any window or platform
// plugin starts, so they also work where no display is available. True when one was handled.
bool beantworteAufruf(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a(argv[i]);
        if (a == "--version") {
            std::fputs("Kontorello 0.1.0\n", stdout);
            return true;
        }
        if (a == "--help" || a == "-h") {
            std::fputs("Aufruf: kontorello [DATEI] [--bildschirmfotos ORDNER] [--erstes-bild]\n"
                       "\n"
                       "Kontorello schreibt, empfängt und prüft E-Rechnungen.\n"
                       "\n"
                       "  DATEI                     eine Rechnung (XML oder PDF) gleich zum "
                       "Prüfen öffnen\n"
                       "  --bildschirmfotos ORDNER  jede Seite als PNG in ORDNER ablegen und "
                       "beenden\n"
                       "  --erstes-bild             nach dem ersten gezeichneten Bild beenden "
                       "(Startmessung)\n"
                       "  --help                    diese Übersicht zeigen\n"
                       "  --version                 die Versionsnummer zeigen\n"
                       "\n"
                       "Arbeit ohne Fenster: kontorello-cli --help\n",
                       stdout);
            return true;
        }
    }
    return false;
}

#ifdef Q_OS_WIN
// Re-applies the title-bar theme when the user switches between light and dark mode.
class Farbwaechter : public QAbstractNativeEventFilter {
public:
    explicit Farbwaechter(QWindow &fenster) : fenster_(fenster) {}
    bool nativeEventFilter(const QByteArray &, void *nachricht, qintptr *) override {
        const auto *msg = static_cast<MSG *>(nachricht);
        if (msg->hwnd == reinterpret_cast<HWND>(fenster_.winId()) &&
            runner::istFarbwechselNachricht(msg->message, reinterpret_cast<void *>(msg->lParam)))
            runner::titelleisteAnwenden(msg->hwnd);
        return false;
    }

private:
    QWindow &fenster_;
};
#endif

} // namespace

int main(int argc, char **argv) {
    QElapsedTimer seitStart;
    seitStart.start();
    runner::konsoleAnhaengen();
    if (beantworteAufruf(argc, argv))
        return 0;
    const bool com = runner::comStarten();

    QGuiApplication anwendung(argc, argv);
    anwendung.setOrganizationName(QStringLiteral("Kontorello"));
    anwendung.setApplicationName(QStringLiteral("Kontorello"));
    // Lets Wayland desktops match the window to its menu entry (the .desktop file's name).
    QGuiApplication::setDesktopFileName(QStringLiteral("de.kontorello.Kontorello"));
    plattform::ladeQtUebersetzungen(anwendung);

    QStringList argumente = startArgumente(argc, argv);
    // The start measurement ends the program once the window's first frame is on screen.
    const bool nurErstesBild = argumente.removeAll(QStringLiteral("--erstes-bild")) > 0;
    QString fotoOrdner;
    if (const auto pos = argumente.indexOf(QStringLiteral("--bildschirmfotos")); pos >= 0) {
        fotoOrdner = argumente.value(pos + 1);
        argumente.remove(pos, std::min<qsizetype>(2, argumente.size() - pos));
        if (fotoOrdner.isEmpty()) {
            qCritical("Aufruf: kontorello --bildschirmfotos ORDNER");
            return 2;
        }
    }

    plattform::Einstellungsspeicher einstellungen;
    plattform::Datenordner datenordner(
        einstellungen, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    ui::AppSpeicher speicher([&datenordner] { return datenordner.datenverzeichnis(); });
    plattform::Teilen teilen(plattform::Dateioeffner::standard());
    ui::AppDienste dienste(speicher, datenordner, teilen, argumente);
    // Mail passwords and the API key live only in the operating system's credential store.
    plattform::Schluesselbund schluesselbund;
    ui::NetzDienste netz(einstellungen, schluesselbund);

    // A second start with a file hands it to the running program instead of being refused.
    ui::Dateiempfang empfang;
    if (fotoOrdner.isEmpty() && !dienste.startDatei().isEmpty() &&
        ui::Dateiempfang::uebergib(dienste.startDatei()))
        return 0;
    // Without the hand-over a second start cannot reach this window; the user hears why.
    if (fotoOrdner.isEmpty() && !empfang.lauschen())
        QMetaObject::invokeMethod(
            &speicher, [&speicher, text = empfang.fehler()] { emit speicher.hinweis(text, 12); },
            Qt::QueuedConnection);

    // One writer per data folder: a second instance says so and opens no store.
    plattform::Schreibsperre sperre;
    if (fotoOrdner.isEmpty()) {
        try {
            const QString ordner = datenordner.datenverzeichnis();
            if (!sperre.sperre(ordner)) {
                speicher.sperre(sperre.meldung(ordner));
            } else if (const QString getan = domain::raeumeRuecksicherungAuf(ordner);
                       !getan.isEmpty()) {
                // A restore killed midway is settled before any store opens; told once the
                // window's notice bar exists.
                QMetaObject::invokeMethod(
                    &speicher, [&speicher, getan] { emit speicher.hinweis(getan, 12); },
                    Qt::QueuedConnection);
            }
            // Temporary files of a writer killed midway go before the stores open.
            if (sperre.ordner() == ordner)
                domain::json_speicher::raeumeTempResteAuf(ordner);
        } catch (const domain::Fehler &e) {
            speicher.sperre(e.meldung());
        }
    }

    QQmlApplicationEngine engine;
    ui::richteEngineEin(engine);
    ui::AppDienste::verbinde(engine, dienste);
    ui::NetzDienste::verbinde(engine, netz);
    ui::Dateiempfang::verbinde(engine, empfang);
    // Pictures of the pages are taken without the first-start question in front of them.
    engine.setProperty("kontorelloBildschirmfotos", !fotoOrdner.isEmpty());
    engine.load(ui::hauptfensterUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *fenster = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (fenster == nullptr)
        return 1;

#ifdef Q_OS_WIN
    runner::fensterPlatzieren(reinterpret_cast<void *>(fenster->winId()));
    runner::titelleisteAnwenden(reinterpret_cast<void *>(fenster->winId()));
    Farbwaechter farbwaechter(*fenster);
    anwendung.installNativeEventFilter(&farbwaechter);
#endif

    if (!fotoOrdner.isEmpty())
        return ui::macheBildschirmfotos(*fenster, fotoOrdner);
    QObject::connect(&empfang, &ui::Dateiempfang::dateiEmpfangen, fenster, [fenster] {
        fenster->raise();
        fenster->requestActivate();
    });

    // Shown fully transparent and revealed with its first drawn frame, so the user never
    // sees an empty window.
    fenster->setOpacity(0.0);
    QObject::connect(
        fenster, &QQuickWindow::frameSwapped, fenster,
        [fenster, nurErstesBild, &seitStart] {
            fenster->setOpacity(1.0);
            // The official schemas compile on a worker thread once the window stands, so they
            // do not compete with its first frame; a check that comes first waits for them.
            if (!nurErstesBild)
                domain::schemataImHintergrundVorbereiten();
            if (nurErstesBild) {
                std::fprintf(stderr, "erstes Bild nach %lld ms\n",
                             static_cast<long long>(seitStart.elapsed()));
                QCoreApplication::exit(0);
            }
        },
        Qt::SingleShotConnection);
    fenster->show();

    const int ergebnis = anwendung.exec();
    if (com)
        runner::comBeenden();
    return ergebnis;
}

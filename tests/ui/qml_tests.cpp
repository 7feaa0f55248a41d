// Qt Quick Test runner for the screens: gives each test engine the app's services on a
// throw-away data folder.

#include "app_dienste.h"
#include "app_speicher.h"
#include "mail/netz_dienste.h"
#include "oberflaeche.h"
#include "plattform/datenordner.h"
#include "plattform/oeffnen.h"
#include "plattform/teilen.h"
#include "qml_netzwache.h"
#include "qml_testdaten.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

using namespace kontorello;

// Qt Quick Test builds this object once and calls its qmlEngineAvailable slot for each engine it
// creates, so every QML test file sees the same services, data folder and helpers. Members are
// built in declaration order, so the order of the fields below matters.
class Vorbereitung : public QObject {
    Q_OBJECT
public:
    // Both file-opener callbacks only report success, so sharing or opening a file in a test never
    // starts another program.
    Vorbereitung()
        : datenordner_(einstellungen_, temp_.path()),
          speicher_([this] { return datenordner_.datenverzeichnis(); }),
          teilen_(plattform::Dateioeffner{[](const QString &) { return true; },
                                          [](const QString &) { return true; }}),
          dienste_(speicher_, datenordner_, teilen_, {QStringLiteral("/tmp/rechnung.xml")}),
          testdaten_(dienste_) {}

public slots:
    // Registers the app's engine setup and services first, then exposes the three helpers under
    // the context names the QML tests use.
    void qmlEngineAvailable(QQmlEngine *engine) {
        ui::richteEngineEin(*engine);
        ui::AppDienste::verbinde(*engine, dienste_);
        ui::NetzDienste::verbinde(*engine, netz_);
        engine->rootContext()->setContextProperty(QStringLiteral("testDienste"), &dienste_);
        engine->rootContext()->setContextProperty(QStringLiteral("testDaten"), &testdaten_);
        engine->rootContext()->setContextProperty(QStringLiteral("netzwache"), &netzwache_);
    }

private:
    // Must come before datenordner_, whose constructor takes temp_.path().
    QTemporaryDir temp_;
    domain::SpeicherEinstellungen einstellungen_;
    plattform::Datenordner datenordner_;
    ui::AppSpeicher speicher_;
    plattform::Teilen teilen_;
    ui::AppDienste dienste_;
    domain::SpeicherGeheimnisse geheimnisse_;
    // Initialised in the class body from einstellungen_ and geheimnisse_, which are declared above
    // it and so already exist.
    ui::NetzDienste netz_{einstellungen_, geheimnisse_};
    test::QmlTestdaten testdaten_;
    test::Netzwache netzwache_;
};

QUICK_TEST_MAIN_WITH_SETUP(kontorello_qml, Vorbereitung)

#include "qml_tests.moc"
// The test data helper lives in its own header.
#include "moc_qml_netzwache.cpp"
#include "moc_qml_testdaten.cpp"

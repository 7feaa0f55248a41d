// The invoices page over 10,000 filed invoices: opening it (archive read, rows, search texts and
// month bars built, the page drawn once) and scrolling its list through in an offscreen window.
// Scrolling reports the slowest step and how many steps took longer than one 60 Hz frame.

#include "app_dienste.h"
#include "app_speicher.h"
#include "bestand.h"
#include "domain/basis/ablageorte.h"
#include "oberflaeche.h"
#include "plattform/datenordner.h"
#include "plattform/oeffnen.h"
#include "plattform/teilen.h"
#include "rechnungen/rechnungen_modell.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kontorello;

namespace {

constexpr int BESTAND = 10000;
const QUrl seite(QStringLiteral("qrc:/qt/qml/Kontorello/Ui/rechnungen/RechnungenSeite.qml"));

// A data folder with the archive and the app services on it, as the program has them.
struct Umgebung {
    QTemporaryDir temp;
    domain::SpeicherEinstellungen einstellungen;
    plattform::Datenordner datenordner{einstellungen, temp.path()};
    ui::AppSpeicher speicher{[this] { return datenordner.datenverzeichnis(); }};
    plattform::Teilen teilen{plattform::Dateioeffner{[](const QString &) { return true; },
                                                     [](const QString &) { return true; }}};
    ui::AppDienste dienste{speicher, datenordner, teilen, {}};

    Umgebung() {
        const QString daten = temp.filePath(QStringLiteral("daten"));
        datenordner.merkeDatenordner(daten);
        bench::schreibeArchiv(domain::ablageorte::in(daten, domain::ablageorte::ausgang), BESTAND);
    }
};

Umgebung &umgebung() {
    static Umgebung u;
    return u;
}

// The page in a window, on the app services wired as the program wires them; false when the
// page does not load.
bool zeigeSeite(QQuickView &fenster, Umgebung &u) {
    ui::richteEngineEin(*fenster.engine());
    ui::AppDienste::verbinde(*fenster.engine(), u.dienste);
    fenster.setResizeMode(QQuickView::SizeRootObjectToView);
    fenster.resize(1000, 720);
    fenster.setSource(seite);
    fenster.show();
    return fenster.status() == QQuickView::Ready;
}

// The view model alone: what the page waits for before its first picture.
void seitenmodellOeffnen(benchmark::State &state) {
    Umgebung &u = umgebung();
    for (auto _ : state) {
        u.speicher.verwirfZwischenspeicher(); // every round reads the archive from disk again
        ui::RechnungenModell modell;
        modell.setzeDienste(&u.dienste);
        benchmark::DoNotOptimize(modell.anzahlAbgelegt());
    }
}
BENCHMARK(seitenmodellOeffnen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The page built from QML and drawn once, as when the tab is first chosen.
void seiteOeffnenUndZeichnen(benchmark::State &state) {
    Umgebung &u = umgebung();
    for (auto _ : state) {
        u.speicher.verwirfZwischenspeicher();
        QQuickView fenster;
        if (!zeigeSeite(fenster, u))
            state.SkipWithError("RechnungenSeite lässt sich nicht laden");
        benchmark::DoNotOptimize(fenster.grabWindow());
    }
}
BENCHMARK(seiteOeffnenUndZeichnen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One pass down the list, 400 pixels per frame; each step is laid out and drawn.
void scrollen(benchmark::State &state) {
    Umgebung &u = umgebung();
    QQuickView fenster;
    auto *liste =
        zeigeSeite(fenster, u)
            ? fenster.rootObject()->findChild<QQuickItem *>(QStringLiteral("ausgangListe"))
            : nullptr;
    if (liste == nullptr) {
        state.SkipWithError("keine Rechnungsliste gefunden");
        return;
    }
    qint64 langsamste = 0;
    qint64 schritte = 0;
    qint64 zuLangsam = 0;
    for (auto _ : state) {
        liste->setProperty("contentY", 0);
        const qreal ende = liste->property("contentHeight").toReal();
        for (qreal y = 0; y < ende; y += 400) {
            QElapsedTimer uhr;
            uhr.start();
            liste->setProperty("contentY", y);
            benchmark::DoNotOptimize(fenster.grabWindow());
            const qint64 ns = uhr.nsecsElapsed();
            langsamste = std::max(langsamste, ns);
            zuLangsam += ns > 16'666'667 ? 1 : 0;
            ++schritte;
        }
    }
    state.counters["schritte"] = double(schritte);
    state.counters["langsamster_ms"] = double(langsamste) / 1e6;
    state.counters["ueber_16ms"] = double(zuLangsam);
}
BENCHMARK(scrollen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// "Ausstellen" confirmed on the creation screen's model: from the answer to the confirmation
// until the result view can stand (numbered, XML built and filed), and until the read-back that
// fills in its band has arrived from the worker thread. The form is filled again between runs,
// outside the measured time.

#include "app_speicher.h"
#include "domain/basis/einstellungen.h"
#include "domain/basis/uhr.h"
#include "domain/rechnung/verkaeuferprofil.h"
#include "erstellen/erstellen_modell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kontorello;
using namespace kontorello::domain;

namespace {

struct Umgebung {
    QTemporaryDir ordner;
    SpeicherEinstellungen einstellungen;
    std::shared_ptr<FesteUhr> uhr =
        std::make_shared<FesteUhr>(QDateTime(QDate(2026, 2, 3), QTime(10, 15)));
    ui::AppSpeicher speicher{[this] { return ordner.path(); }, uhr};
    ui::ErstellenModell modell;

    Umgebung() {
        Verkaeuferprofil p;
        p.name = QStringLiteral("Kontor Lehmann");
        p.strasse = QStringLiteral("Hafenweg 3");
        p.plz = QStringLiteral("20457");
        p.ort = QStringLiteral("Hamburg");
        p.ustId = QStringLiteral("DE123456788");
        p.iban = QStringLiteral("DE02120300000000202051");
        p.speichere(einstellungen);
        modell.setzeUhr(uhr);
        modell.setzeOeffner([](const QString &) { return true; });
        modell.verbinde(
            speicher, einstellungen, [this] { return ordner.path(); }, nullptr);
        modell.laden();
    }

    // A filled form, asked up to the confirmation; false when another question stays open.
    bool bisZurBestaetigung() {
        modell.neueRechnungBeginnen();
        modell.setze("kName", "Muster GmbH");
        modell.setze("kStrasse", "Marktplatz 1");
        modell.setze("kPlz", "12345");
        modell.setze("kOrt", "Musterhausen");
        modell.setzeZeile(0, "bezeichnung", "Beratung");
        modell.setzeZeile(0, "menge", "1,5");
        modell.setzeZeile(0, "preis", "80");
        modell.ausstellen();
        // Questions before the confirmation (keep the new customer, and the like) get "yes".
        for (int i = 0; i < 4; ++i) {
            const QString art = modell.frage().value(QStringLiteral("art")).toString();
            if (art == QLatin1String("bestaetigung"))
                return true;
            if (art.isEmpty())
                return false;
            modell.antworte(1);
        }
        return false;
    }
};

// True once the result band holds the read-back verdict; false after ten seconds.
bool wartetAufGegenlesen(ui::ErstellenModell &modell) {
    QElapsedTimer uhr;
    uhr.start();
    while (modell.zustand().value(QStringLiteral("liestZurueck")).toBool()) {
        if (uhr.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return modell.ergebnis().has_value();
}

// Confirm → result view: the answer returns with the invoice filed and the view's data ready.
void bestaetigtBisErgebnisansicht(benchmark::State &state) {
    Umgebung u;
    for (auto _ : state) {
        state.PauseTiming();
        if (!u.bisZurBestaetigung()) {
            state.SkipWithError("Formular kam nicht bis zur Bestätigung");
            return;
        }
        const auto vorher = u.modell.ausgestellt() ? u.modell.ausgestellt()->nummer : std::nullopt;
        state.ResumeTiming();
        u.modell.antworte(1);
        state.PauseTiming();
        if (!u.modell.ausgestellt() || u.modell.ausgestellt()->nummer == vorher) {
            state.SkipWithError("Rechnung wurde nicht ausgestellt");
            return;
        }
        // The read-back of this run ends outside the measured time, so it does not share the
        // processor with the next run.
        if (!wartetAufGegenlesen(u.modell)) {
            state.SkipWithError("Gegenlesen kam nicht an");
            return;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(bestaetigtBisErgebnisansicht)->Unit(benchmark::kMillisecond)->Iterations(10);

// Confirm → band filled in: up to the read-back verdict arriving on the UI thread.
void bestaetigtBisGegengelesen(benchmark::State &state) {
    Umgebung u;
    for (auto _ : state) {
        state.PauseTiming();
        if (!u.bisZurBestaetigung()) {
            state.SkipWithError("Formular kam nicht bis zur Bestätigung");
            return;
        }
        state.ResumeTiming();
        u.modell.antworte(1);
        if (!wartetAufGegenlesen(u.modell)) {
            state.SkipWithError("Gegenlesen kam nicht an");
            return;
        }
    }
}
BENCHMARK(bestaetigtBisGegengelesen)->Unit(benchmark::kMillisecond)->Iterations(10);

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

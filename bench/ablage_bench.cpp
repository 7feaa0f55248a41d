// Issuing into and opening an archive that already holds 10,000 filed invoices. Every change
// rewrites the whole index (atomically, via a temporary file), so the index size dominates.
#include "bestand.h"
#include "domain/ausgang/ablage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kontorello::domain;

namespace {

constexpr int BESTAND = 10000;

// The archive folder with BESTAND records in the index and as filed XML files.
const QString &bestand() {
    static QTemporaryDir dir;
    static const QString ordner = [] {
        const QString o = dir.filePath(QStringLiteral("ausgang"));
        kontorello::bench::schreibeArchiv(o, BESTAND);
        return o;
    }();
    return ordner;
}

void oeffnen(benchmark::State &state) {
    const QString &ordner = bestand();
    for (auto _ : state) {
        Ablage ablage = Ablage::oeffnen(ordner);
        benchmark::DoNotOptimize(ablage.rechnungen().size());
    }
}
BENCHMARK(oeffnen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Each iteration issues one invoice: UBL generation, the XML file and the whole index rewritten.
void ausstellen(benchmark::State &state) {
    Ablage ablage = Ablage::oeffnen(bestand());
    int i = 0;
    for (auto _ : state) {
        Rechnung r = kontorello::bench::beispielrechnung(++i);
        benchmark::DoNotOptimize(ablage.ausstellenUndAblegen(r));
    }
    state.counters["Rechnungen"] = double(ablage.rechnungen().size());
}
BENCHMARK(ausstellen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What one run of the CLI's "ausstellen" costs: open, then the first change, which writes the
// records read from the index back as their text stood.
void oeffnenUndErstesAusstellen(benchmark::State &state) {
    int i = 0;
    for (auto _ : state) {
        Ablage ablage = Ablage::oeffnen(bestand());
        Rechnung r = kontorello::bench::beispielrechnung(++i);
        benchmark::DoNotOptimize(ablage.ausstellenUndAblegen(r));
    }
}
BENCHMARK(oeffnenUndErstesAusstellen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

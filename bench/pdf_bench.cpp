// Time to build a hybrid invoice: the printed page, the CII XML and the container.

#include "beleg/schriften.h"
#include "beleg/sicht_pdf.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/zugferd.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace kontorello::domain;

namespace {

// Builds a test invoice with a fixed seller, buyer, date, IBAN and number, plus `positionen` lines
// that are identical except for their numbered description. The benchmark argument sets the count,
// so Arg(3) and Arg(40) show how the output grows with the number of lines.
Rechnung rechnung(int positionen) {
    Rechnung r;
    r.verkaeufer = {"Grünwald Webdesign",
                    "Lindenstraße 12",
                    "10115",
                    "Berlin",
                    "DE",
                    "DE123456789",
                    "30/123/45678",
                    "rechnung@gruenwald-web.de",
                    "+49 30 1234567",
                    std::nullopt,
                    std::nullopt};
    r.kaeufer = {"Bäckerei Schmidt GmbH",
                 "Hauptstraße 3",
                 "80331",
                 "München",
                 "DE",
                 std::nullopt,
                 std::nullopt,
                 "buchhaltung@example.de",
                 std::nullopt,
                 "KD-0007",
                 std::nullopt};
    r.datum = QDate(2025, 3, 5);
    r.iban = "DE02120300000000202051";
    r.nummer = "RE-2025-0005";
    QList<Position> liste;
    for (int i = 1; i <= positionen; ++i)
        liste << Position{
            QStringLiteral("Leistung %1 laut Auftrag").arg(i), 1500, "HUR", 8550, 1900, "S"};
    r.setzePositionen(liste);
    return r;
}

// The invoice is built once, outside the timed loop. Each iteration then renders the visible PDF
// and the CII XML from it and packs both with baueZugferd, so all three steps are timed together.
void hybrideRechnung(benchmark::State &state) {
    const Rechnung r = rechnung(int(state.range(0)));
    // Fonts load once per run; the first call pays for it, as in the program.
    kontorello::beleg::ladeSchriften(Belegschrift::serifenlos);
    // Holds the size of the last container built, reported once as the "bytes" counter after the
    // loop.
    qint64 groesse = 0;
    for (auto _ : state) {
        const QByteArray pdf =
            baueZugferd(kontorello::beleg::baueSichtPdf(r, std::nullopt), erzeugeCii(r));
        groesse = pdf.size();
        // Handing the data pointer to DoNotOptimize keeps the compiler from discarding the unused
        // result.
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(groesse);
}
BENCHMARK(hybrideRechnung)->Arg(3)->Arg(40)->Unit(benchmark::kMillisecond);

// Times only the packing step: the view PDF and the XML of a 3-line invoice are made before the
// loop. Its time subtracted from hybrideRechnung at Arg(3) leaves roughly the rendering and XML
// cost.
void nurContainer(benchmark::State &state) {
    const Rechnung r = rechnung(3);
    const QByteArray sicht = kontorello::beleg::baueSichtPdf(r, std::nullopt);
    const QByteArray cii = erzeugeCii(r);
    for (auto _ : state)
        benchmark::DoNotOptimize(baueZugferd(sicht, cii).constData());
}
BENCHMARK(nurContainer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // Falls back to the offscreen platform unless the caller chose one, so the benchmark runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only argv[0], so benchmark flags such as --benchmark_filter pass unconsumed to
    // benchmark::Initialize.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

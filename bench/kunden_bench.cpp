// Opening a customer master of 10,000 customers and checking names for duplicates: the
// issuing flow does both before every invoice to a new buyer. Targets: under 50 ms to open,
// under 1 ms per check.
#include "domain/stamm/kunden.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kontorello::domain;

namespace {

constexpr int ANZAHL = 10'000;

// A store folder with ANZAHL customers, written once per process.
const QString &stammOrdner() {
    static QTemporaryDir dir;
    static const QString ordner = [] {
        const QString o = dir.filePath(QStringLiteral("stamm"));
        Kundenstamm stamm = Kundenstamm::oeffnen(o);
        QList<Kunde> kunden;
        for (int i = 0; i < ANZAHL; ++i) {
            Kunde k;
            k.name = QStringLiteral("Müller & Söhne Handelsgesellschaft mbH Nr. %1").arg(i);
            k.strasse = QStringLiteral("Hauptstraße %1").arg(i % 200);
            k.plz = QStringLiteral("%1").arg(10000 + i % 89999, 5, 10, QLatin1Char('0'));
            k.ort = QStringLiteral("Musterstadt");
            if (i % 3 == 0)
                k.ustId = QStringLiteral("DE%1").arg(100000000 + i);
            k.email = QStringLiteral("buchhaltung%1@example.de").arg(i);
            kunden.append(k);
        }
        stamm.uebernehmen(kunden);
        return o;
    }();
    return ordner;
}

void BM_OeffnenZehntausend(benchmark::State &state) {
    const QString &ordner = stammOrdner();
    for (auto _ : state) {
        Kundenstamm stamm = Kundenstamm::oeffnen(ordner);
        benchmark::DoNotOptimize(stamm.stand());
    }
}
BENCHMARK(BM_OeffnenZehntausend)->Unit(benchmark::kMillisecond);

void BM_DuplikatVerdacht(benchmark::State &state) {
    const Kundenstamm stamm = Kundenstamm::oeffnen(stammOrdner());
    const QString name = state.range(0) ? QStringLiteral("MÜLLER & SÖHNE HANDELSGESELLSCHAFT "
                                                         "MBH NR. 9999")
                                        : QStringLiteral("Neue Kundin GmbH & Co. KG");
    for (auto _ : state)
        benchmark::DoNotOptimize(stamm.duplikatVerdacht(name));
}
// 0: a new name (no match), 1: the last customer written differently.
BENCHMARK(BM_DuplikatVerdacht)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Backup of a large data folder: time per backup and the peak memory of the process.
// The folder (about 1 GB by default, KONTORELLO_BENCH_MB overrides) is made once: filed XML,
// store files, and large PDF-like files of random bytes.

#include "domain/export/sicherung.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace kontorello::domain;

namespace {

qint64 spitzeKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

void schreibe(const QString &pfad, const QByteArray &inhalt) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly))
        f.write(inhalt);
}

// Mixed files: many small XML invoices and JSON stores, a few large received PDFs.
qint64 legeDatenordnerAn(const QString &ordner, qint64 zielBytes) {
    QRandomGenerator zufall(42);
    qint64 summe = 0;
    QByteArray xml;
    for (int i = 0; i < 200; ++i)
        xml += "<cbc:Note>Zeile " + QByteArray::number(i) + " einer Rechnung</cbc:Note>\n";
    for (int i = 0; i < 5000; ++i) {
        schreibe(ordner + QString("/ausgang/rechnungen/RE-2026-%1.xml").arg(i, 5, 10, QChar('0')),
                 xml);
        summe += xml.size();
    }
    schreibe(ordner + "/ausgang/index.json", QByteArray(2'000'000, '{'));
    summe += 2'000'000;
    QByteArray block(8 * 1024 * 1024, Qt::Uninitialized);
    for (int n = 0; summe < zielBytes; ++n) {
        zufall.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        schreibe(ordner + QString("/eingang/belege/EB-%1.pdf").arg(n, 4, 10, QChar('0')), block);
        summe += block.size();
    }
    return summe;
}

void BM_Sicherung(benchmark::State &state) {
    QTemporaryDir temp;
    const qint64 mb = qEnvironmentVariableIntValue("KONTORELLO_BENCH_MB") > 0
                          ? qEnvironmentVariableIntValue("KONTORELLO_BENCH_MB")
                          : 1024;
    const qint64 bytes = legeDatenordnerAn(temp.filePath("daten"), mb * 1024 * 1024);
    const qint64 vorher = spitzeKb();
    for (auto _ : state) {
        const auto e =
            baueSicherung(temp.filePath("daten"), Json::object(),
                          QDateTime(QDate(2026, 12, 15), QTime(10, 0)), temp.filePath("ziel"));
        benchmark::DoNotOptimize(e.dateien);
    }
    state.counters["MB_Daten"] = double(bytes) / 1048576.0;
    state.counters["Spitze_MB"] = double(spitzeKb()) / 1024.0;
    state.counters["Zuwachs_MB"] = double(spitzeKb() - vorher) / 1024.0;
}
BENCHMARK(BM_Sicherung)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

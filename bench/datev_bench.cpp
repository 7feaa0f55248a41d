// The DATEV export of 1,000 archive entries: rebuild from the blueprints, booking batch,
// document index and ZIP. The bench links only the domain layer, so each invoice gets a
// stand-in PDF of 25 KB (the size of a rendered one-page invoice) instead of a rendered page.
#include "domain/ausgang/ablage.h"
#include "domain/export/datev_export.h"
#include "domain/rechnung/bauplan.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

using namespace kontorello::domain;

namespace {

constexpr int ANZAHL = 1000;

QList<AbgelegteRechnung> archiv() {
    QList<AbgelegteRechnung> liste;
    for (int i = 1; i <= ANZAHL; ++i) {
        Rechnung r;
        r.verkaeufer.name = QStringLiteral("Muster GmbH");
        r.verkaeufer.ustId = QStringLiteral("DE123456789");
        r.kaeufer.name = QStringLiteral("Kunde %1 GmbH & Co. KG").arg(i % 97);
        r.kaeufer.kennung = QStringLiteral("KD-%1").arg(i % 97, 4, 10, QLatin1Char('0'));
        r.datum = QDate(2025, 1, 1).addDays(i % 365);
        QList<Position> positionen;
        for (int p = 0; p < 5; ++p) {
            Position pos;
            pos.bez = QStringLiteral("Leistung %1").arg(p);
            pos.menge = 1000 + p * 250;
            pos.preis = 1999 + i * 7 + p;
            pos.satz = p % 2 ? 700 : 1900;
            positionen.append(pos);
        }
        r.setzePositionen(positionen);
        AbgelegteRechnung a;
        a.nummer = QStringLiteral("RE-2025-%1").arg(i, 4, 10, QLatin1Char('0'));
        a.datum = r.datum;
        a.kunde = r.kaeufer.name;
        a.typ = Belegart::rechnung;
        a.bauplan = bauplanVon(r);
        liste.append(std::move(a));
    }
    return liste;
}

// Half random bytes (embedded fonts and images do not compress), half repetitive page text.
QByteArray ersatzPdf() {
    QByteArray pdf(12 * 1024, Qt::Uninitialized);
    QRandomGenerator zufall(7);
    zufall.fillRange(reinterpret_cast<quint32 *>(pdf.data()), pdf.size() / 4);
    while (pdf.size() < 25 * 1024)
        pdf += "BT /F1 10 Tf 56 700 Td (Rechnung Position Menge Preis) Tj ET\n";
    return "%PDF-1.4\n" + pdf;
}

void datevExport(benchmark::State &state) {
    const QList<AbgelegteRechnung> eintraege = archiv();
    const QByteArray pdf = ersatzPdf();
    DatevEinstellungen einstellungen;
    einstellungen.beraternummer = QStringLiteral("1234567");
    einstellungen.mandantennummer = QStringLiteral("12345");
    const QDateTime jetzt(QDate(2026, 1, 10), QTime(12, 0));
    qint64 bytes = 0;
    for (auto _ : state) {
        const DatevPaket paket = datevExportAusAblage(eintraege, einstellungen, jetzt,
                                                      [&](const Rechnung &) { return pdf; });
        bytes = paket.bytes.size();
        benchmark::DoNotOptimize(paket.bytes.constData());
    }
    state.counters["ZIP_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["Rechnungen"] = ANZAHL;
}
BENCHMARK(datevExport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

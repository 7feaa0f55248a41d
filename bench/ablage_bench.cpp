// Issuing into and opening an archive that already holds 10,000 filed invoices. Every change
// rewrites the whole index (atomically, via a temporary file), so the index size dominates.
#include "domain/ausgang/ablage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kontorello::domain;
namespace js = kontorello::domain::json_speicher;

namespace {

constexpr int BESTAND = 10000;

Rechnung beispiel(int i) {
    Rechnung r;
    r.verkaeufer = {QStringLiteral("Muster & Söhne GmbH"),
                    QStringLiteral("Hauptstraße 1"),
                    QStringLiteral("10115"),
                    QStringLiteral("Berlin"),
                    QStringLiteral("DE"),
                    QStringLiteral("DE123456789"),
                    QStringLiteral("30/123/45678"),
                    QStringLiteral("rechnung@muster.de"),
                    QStringLiteral("+49 30 123456"),
                    std::nullopt,
                    std::nullopt};
    r.kaeufer.name = QStringLiteral("Kunde %1 AG").arg(i % 300);
    r.kaeufer.strasse = QStringLiteral("Weg 2");
    r.kaeufer.plz = QStringLiteral("20095");
    r.kaeufer.ort = QStringLiteral("Hamburg");
    r.kaeufer.kennung = js::kennung(QStringLiteral("KD-"), i % 300 + 1);
    Position beratung;
    beratung.bez = QStringLiteral("Beratung Projekt %1").arg(i);
    beratung.menge = 2500;
    beratung.einheit = QStringLiteral("HUR");
    beratung.preis = 12000;
    beratung.satz = 1900;
    r.setzePositionen({beratung});
    r.datum = QDate(2025, 1, 1).addDays(i % 300);
    r.iban = QStringLiteral("DE02120300000000202051");
    return r;
}

// The archive folder with BESTAND records in the index and as filed XML files.
const QString &bestand() {
    static QTemporaryDir dir;
    static const QString ordner = [] {
        const QString o = dir.filePath(QStringLiteral("ausgang"));
        js::legeOrdnerAn(o + QStringLiteral("/rechnungen"));
        const Nummernformat format{QStringLiteral("RE-%jahr%-%nr%"), 5, QStringLiteral("AR")};
        Json rechnungen = Json::array();
        for (int i = 1; i <= BESTAND; ++i) {
            Rechnung r = beispiel(i);
            AbgelegteRechnung e;
            e.nummer = format.bilde(2025, i);
            e.datum = r.datum;
            e.kunde = r.kaeufer.name;
            e.netto = r.nettoCent();
            e.ust = r.ustCent();
            e.brutto = e.netto + e.ust;
            e.typ = Belegart::rechnung;
            e.kundennummer = r.kaeufer.kennung;
            if (i % 2 == 0)
                e.bezahltAm = r.datum.addDays(10);
            e.datei = e.nummer + QStringLiteral(".xml");
            const QByteArray xml = "<Invoice>" + e.nummer.toUtf8() + "</Invoice>";
            e.sha256 = QString::fromLatin1(
                QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toHex());
            e.bauplan = bauplanVon(r);
            QFile datei(o + QStringLiteral("/rechnungen/") + e.datei);
            if (!datei.open(QIODevice::WriteOnly) || datei.write(xml) != xml.size())
                qFatal("cannot write %s", qPrintable(datei.fileName()));
            rechnungen.push_back(e.alsJson());
        }
        Json index = Json::object();
        index["nummernformat"] = format.alsJson();
        index["nummernstand"] = Json::object({{"2025", BESTAND}});
        index["rechnungen"] = std::move(rechnungen);
        js::schreibeJson(o + QStringLiteral("/index.json"), index, Schreibart::ErsetzenUeberTemp);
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
        Rechnung r = beispiel(++i);
        benchmark::DoNotOptimize(ablage.ausstellenUndAblegen(r));
    }
    state.counters["Rechnungen"] = double(ablage.rechnungen().size());
}
BENCHMARK(ausstellen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The first change after opening also serialises every record once for the index cache.
void oeffnenUndErstesAusstellen(benchmark::State &state) {
    int i = 0;
    for (auto _ : state) {
        Ablage ablage = Ablage::oeffnen(bestand());
        Rechnung r = beispiel(++i);
        benchmark::DoNotOptimize(ablage.ausstellenUndAblegen(r));
    }
}
BENCHMARK(oeffnenUndErstesAusstellen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

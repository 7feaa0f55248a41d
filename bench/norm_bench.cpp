// The norm layer of the check: compiling the official schemas once per process, then per file a
// typical XRechnung in UBL and in CII through the whole check (own rules, schema, EN 16931 rules)
// and through the schema step alone. The compile runs first, in a fresh process, exactly once.
#include "domain/eingang/eingang.h"
#include "domain/eingang/norm/en16931.h"
#include "domain/eingang/norm/schema.h"
#include "domain/eingang/norm/warnungen.h"
#include "domain/eingang/norm/xrechnung.h"

#include <benchmark/benchmark.h>

#include <QFile>

using namespace kontorello::domain;

namespace {

QByteArray lies(const char *name) {
    QFile f(QStringLiteral(KONTORELLO_SHARED "/corpus/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return f.readAll();
}

const char *const UBL = "xrts__src__test__business-cases__standard__01.02a-INVOICE_ubl.xml";
const char *const CII = "xrts__src__test__business-cases__standard__01.02a-INVOICE_uncefact.xml";

// Each syntax's schema compiles on first use; invoice and credit note share the UBL compile, so
// the credit note after the invoice costs nothing.
void schemaKompilieren(benchmark::State &state, std::initializer_list<Schemaart> arten) {
    for (auto _ : state) {
        for (Schemaart art : arten)
            if (!schemaBereit(art))
                state.SkipWithError("schema not compiled");
    }
}

void ganzePruefung(benchmark::State &state, const char *name, Quelle erwartet) {
    const QByteArray datei = lies(name);
    if (liesEingang(datei, QStringLiteral("x")).quelle != erwartet) {
        state.SkipWithError("unexpected kind");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(liesEingang(datei, QStringLiteral("beleg")));
    state.counters["KB"] = double(datei.size()) / 1024.0;
}

void nurSchema(benchmark::State &state, const char *name) {
    const auto dokument = XmlDokument::lies(lies(name));
    if (!dokument || schemaPruefung(*dokument)) {
        state.SkipWithError("fixture does not fit its schema");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(schemaPruefung(*dokument));
}

void nurEn16931(benchmark::State &state, const char *name) {
    const auto dokument = XmlDokument::lies(lies(name));
    if (!dokument) {
        state.SkipWithError("fixture not readable");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(en16931Pruefung(*dokument));
}

void nurXrechnung(benchmark::State &state, const char *name) {
    const auto dokument = XmlDokument::lies(lies(name));
    if (!dokument) {
        state.SkipWithError("fixture not readable");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(xrechnungPruefung(*dokument));
}

// The walk for the official warnings alone, its share of the EN 16931 rules.
void nurWarnungen(benchmark::State &state, const char *name, norm::Syntax syntax) {
    const auto dokument = XmlDokument::lies(lies(name));
    if (!dokument) {
        state.SkipWithError("fixture not readable");
        return;
    }
    for (auto _ : state) {
        norm::Syntaxfunde funde;
        norm::warnungenPruefen(*dokument, syntax, funde);
        benchmark::DoNotOptimize(funde);
    }
}

} // namespace

BENCHMARK_CAPTURE(schemaKompilieren, ublRechnungUndGutschrift,
                  {Schemaart::ublRechnung, Schemaart::ublGutschrift})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(schemaKompilieren, cii, {Schemaart::cii})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ganzePruefung, xrechnungUbl, UBL, Quelle::xmlUbl)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ganzePruefung, xrechnungCii, CII, Quelle::xmlCii)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(nurSchema, ubl, UBL)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(nurSchema, cii, CII)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(nurEn16931, ubl, UBL)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(nurEn16931, cii, CII)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(nurXrechnung, ubl, UBL)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(nurXrechnung, cii, CII)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(nurWarnungen, ubl, UBL, norm::Syntax::ubl)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(nurWarnungen, cii, CII, norm::Syntax::cii)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

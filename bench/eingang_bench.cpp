// Time per received file: a typical XRechnung, hybrid PDFs padded to 5 MB with images, and
// crafted PDFs full of stream keywords next to ordinary PDFs of the same size (the scan must stay
// linear: the crafted ones within a small factor of the ordinary ones).
#include "domain/eingang/eingang.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>

using namespace kontorello::domain;

namespace {

QByteArray lies(const char *name) {
    QFile f(QStringLiteral(KONTORELLO_SHARED "/corpus/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return f.readAll();
}

// Image XObjects of random bytes (like JPEG data) plus a few deflated ones, inserted after the
// header so that the scan has to pass them all.
QByteArray mitBildern(const QByteArray &pdf, qsizetype zielgroesse) {
    QRandomGenerator zufall(42);
    QByteArray bilder;
    int nr = 9000;
    while (pdf.size() + bilder.size() < zielgroesse) {
        QByteArray daten(400 * 1024, Qt::Uninitialized);
        zufall.fillRange(reinterpret_cast<quint32 *>(daten.data()), daten.size() / 4);
        const bool flate = nr % 4 == 0;
        if (flate)
            daten = qCompress(daten).mid(4);
        bilder += QByteArray::number(nr++) +
                  " 0 obj\n<< /Type /XObject /Subtype /Image /Width 800 /Height 600 "
                  "/BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter " +
                  (flate ? "/FlateDecode" : "/DCTDecode") + " /Length " +
                  QByteArray::number(daten.size()) + " >>\nstream\n" + daten +
                  "\nendstream\nendobj\n";
    }
    const qsizetype kopfEnde = pdf.indexOf('\n') + 1;
    return pdf.left(kopfEnde) + bilder + pdf.mid(kopfEnde);
}

void lauf(benchmark::State &state, const QByteArray &datei, Quelle erwartet) {
    if (liesEingang(datei, QStringLiteral("x")).quelle != erwartet) {
        state.SkipWithError("unexpected kind");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(liesEingang(datei, QStringLiteral("beleg")));
    state.SetBytesProcessed(state.iterations() * datei.size());
    state.counters["KB"] = double(datei.size()) / 1024.0;
}

void xrechnungUbl(benchmark::State &state) {
    static const QByteArray datei = lies("cen__ubl__examples__ubl-tc434-example1.xml");
    lauf(state, datei, Quelle::xmlUbl);
}

void rechnungCii(benchmark::State &state) {
    static const QByteArray datei =
        lies("xrts__src__test__business-cases__standard__01.14a-INVOICE_uncefact.xml");
    lauf(state, datei, Quelle::xmlCii);
}

void hybridPdf5Mb(benchmark::State &state) {
    static const QByteArray datei =
        mitBildern(lies("zfx__XML-Rechnung__FX__EN16931_Einfach_DueDate.pdf"), 5 << 20);
    lauf(state, datei, Quelle::pdfZugferd);
}

// Without an embedded invoice every stream costs an inflate attempt: the slow path.
void pdfOhneRechnung5Mb(benchmark::State &state) {
    static const QByteArray datei = mitBildern(lies("mut-plain-pdf-no-xml.pdf"), 5 << 20);
    lauf(state, datei, Quelle::pdfOhne);
}

// Crafted files as a hostile sender would make them, repeated up to the wanted size.
enum Gebaut { streamZeilen, xmlStroeme, kleineStroeme, gewoehnlich };

QByteArray gebaut(Gebaut art, qsizetype groesse) {
    if (art == gewoehnlich)
        return mitBildern(lies("mut-plain-pdf-no-xml.pdf"), groesse);
    const QByteArray muster = art == streamZeilen ? QByteArray("stream\n")
                              : art == xmlStroeme ? QByteArray("stream\n<?xml ")
                                                  : QByteArray("stream\nx\nendstream\n");
    QByteArray datei = "%PDF-1.4\n";
    datei.reserve(groesse + 16);
    while (datei.size() < groesse - 10)
        datei += muster;
    return datei + "endstream\n";
}

void pdfGebaut(benchmark::State &state) {
    const QByteArray datei =
        gebaut(static_cast<Gebaut>(state.range(0)), qsizetype(state.range(1)) << 20);
    lauf(state, datei, Quelle::pdfOhne);
}

void groessen(benchmark::internal::Benchmark *b) {
    for (int art : {gewoehnlich, streamZeilen, xmlStroeme, kleineStroeme})
        for (int mb : {1, 8, 60})
            b->Args({art, mb});
    b->ArgNames({"art", "MB"});
}

} // namespace

BENCHMARK(pdfGebaut)->Apply(groessen)->Unit(benchmark::kMillisecond);
BENCHMARK(xrechnungUbl)->Unit(benchmark::kMicrosecond);
BENCHMARK(rechnungCii)->Unit(benchmark::kMicrosecond);
BENCHMARK(hybridPdf5Mb)->Unit(benchmark::kMillisecond);
BENCHMARK(pdfOhneRechnung5Mb)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

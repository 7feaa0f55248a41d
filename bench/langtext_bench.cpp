// Long input must not stall the pages: a one-megabyte description on our own invoice (laid
// out alone and as the whole PDF, as words and as one unbroken run), and a received invoice of
// 50,000 lines (read and composed for the window, shown in "Rechnung ansehen", as the readable
// PDF, and that PDF straight from the XML). Every case grows linearly with the text; the layout
// cases stay under a second.
#include "beleg/lesefassung.h"
#include "beleg/lesefassung_pdf.h"
#include "beleg/schriften.h"
#include "beleg/sicht_pdf.h"
#include "beleg/textsatz.h"
#include "domain/eingang/eingang.h"
#include "domain/eingang/rechnungsansicht.h"
#include "domain/rechnung/ubl_namensraum.h"
#include "oberflaeche.h"
#include "pruefen/ansicht_modell.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kontorello;

namespace {

constexpr qsizetype MEGABYTE = 1 << 20;

// A text of `groesse` characters: words of seven letters, or one word without any break.
QString text(qsizetype groesse, bool einWort) {
    if (einWort)
        return QString(groesse, u'x');
    QString t;
    t.reserve(groesse);
    while (t.size() < groesse)
        t += QStringLiteral("abcdefg ");
    return t.left(groesse);
}

domain::Rechnung rechnungMit(const QString &beschreibung) {
    domain::Rechnung r;
    r.verkaeufer.name = QStringLiteral("Grünwald Webdesign");
    r.verkaeufer.ustId = QStringLiteral("DE123456789");
    r.kaeufer.name = QStringLiteral("Bäckerei Schmidt GmbH");
    r.datum = QDate(2025, 3, 5);
    r.nummer = QStringLiteral("RE-2025-0005");
    domain::Position p;
    p.bez = beschreibung;
    p.menge = 1000;
    p.preis = 250000;
    p.satz = 1900;
    r.setzePositionen({p});
    return r;
}

// The description wrapped into the width of the table's description column: the layout alone.
void beschreibungSetzen(benchmark::State &state) {
    const QString t = text(state.range(1) * 1024, state.range(0) != 0);
    const beleg::Schriftsatz schriften = beleg::ladeSchriften(domain::Belegschrift::serifenlos);
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    QPdfWriter schreiber(&puffer);
    schreiber.setResolution(72);
    QFont f = schriften.normal.font;
    f.setPointSizeF(9);
    int zeilen = 0;
    for (auto _ : state) {
        const beleg::Textsatz satz(f, 230, t, &schreiber);
        zeilen = satz.zeilenzahl();
        benchmark::DoNotOptimize(satz.hoehe());
    }
    state.counters["zeilen"] = zeilen;
    state.SetBytesProcessed(state.iterations() * t.size());
}

// The whole invoice page with that description: layout and painting of every page.
void seiteMitBeschreibung(benchmark::State &state) {
    const domain::Rechnung r = rechnungMit(text(state.range(1) * 1024, state.range(0) != 0));
    beleg::ladeSchriften(domain::Belegschrift::serifenlos);
    for (auto _ : state)
        benchmark::DoNotOptimize(beleg::baueSichtPdf(r, std::nullopt).constData());
}

void groessen(benchmark::internal::Benchmark *b) {
    for (int einWort : {0, 1})
        for (int kb : {160, 1024})
            b->Args({einWort, kb});
    b->ArgNames({"einWort", "KB"});
}

// A received UBL invoice of `zeilen` lines.
QByteArray empfangen(int zeilen) {
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Invoice xmlns=\"" KONTORELLO_UBL_XSD "Invoice-2\" "
                   "xmlns:cac=\"" KONTORELLO_UBL_XSD "CommonAggregateComponents-2\" "
                   "xmlns:cbc=\"" KONTORELLO_UBL_XSD "CommonBasicComponents-2\">"
                   "<cbc:ID>EB-50000</cbc:ID><cbc:IssueDate>2025-03-05</cbc:IssueDate>"
                   "<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>"
                   "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>"
                   "<cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity>"
                   "<cbc:RegistrationName>Lieferant GmbH</cbc:RegistrationName>"
                   "</cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>"
                   "<cac:AccountingCustomerParty><cac:Party><cac:PartyLegalEntity>"
                   "<cbc:RegistrationName>Kunde AG</cbc:RegistrationName>"
                   "</cac:PartyLegalEntity></cac:Party></cac:AccountingCustomerParty>";
    for (int i = 1; i <= zeilen; ++i)
        x += "<cac:InvoiceLine><cbc:ID>" + QByteArray::number(i) +
             "</cbc:ID><cbc:InvoicedQuantity unitCode=\"C62\">2</cbc:InvoicedQuantity>"
             "<cbc:LineExtensionAmount currencyID=\"EUR\">20.00</cbc:LineExtensionAmount>"
             "<cac:Item><cbc:Name>Schrauben M4 verzinkt, Packung " +
             QByteArray::number(i) +
             "</cbc:Name><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19"
             "</cbc:Percent></cac:ClassifiedTaxCategory></cac:Item><cac:Price>"
             "<cbc:PriceAmount currencyID=\"EUR\">10.00</cbc:PriceAmount></cac:Price>"
             "</cac:InvoiceLine>";
    x += "<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"EUR\">"
         "1190000.00</cbc:PayableAmount></cac:LegalMonetaryTotal></Invoice>";
    return x;
}

domain::Eingangsergebnis eingang(int zeilen) {
    domain::Eingangsergebnis e;
    e.dateiname = QStringLiteral("gross.xml");
    e.xml = empfangen(zeilen);
    return e;
}

// Reading the XML and composing every line for "Rechnung ansehen".
void ansichtLaden(benchmark::State &state) {
    const domain::Eingangsergebnis e = eingang(int(state.range(0)));
    for (auto _ : state) {
        ui::AnsichtModell modell;
        if (!modell.lade(e))
            state.SkipWithError("Rechnung nicht lesbar");
        benchmark::DoNotOptimize(modell.positionenModell()->rowCount());
    }
}

// "Rechnung ansehen" on a stored received file: the invoice taken from the file as the
// invoices list does it, then composed for the window.
void ansichtAusAblage(benchmark::State &state) {
    const QByteArray bytes = empfangen(int(state.range(0)));
    for (auto _ : state) {
        ui::AnsichtModell modell;
        if (!modell.lade(domain::eingangZumAnsehen(bytes, QStringLiteral("gross.xml"))))
            state.SkipWithError("Rechnung nicht lesbar");
        benchmark::DoNotOptimize(modell.positionenModell()->rowCount());
    }
}

// The whole check of the received file (own checks, schema, rules), as the check page runs it.
void eingangPruefen(benchmark::State &state) {
    const QByteArray bytes = empfangen(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(domain::liesEingang(bytes, QStringLiteral("gross.xml")).ampel);
}

// Reading the XML into the terms a person reads, nothing composed yet.
void rechnungLesen(benchmark::State &state) {
    const QByteArray xml = empfangen(int(state.range(0)));
    for (auto _ : state) {
        const auto a = domain::leseRechnungsansicht(xml);
        if (!a)
            state.SkipWithError("Rechnung nicht lesbar");
        benchmark::DoNotOptimize(a->positionen.size());
    }
}

// "Rechnung ansehen" opened in a window and drawn once, the model already loaded.
void ansichtZeigen(benchmark::State &state) {
    ui::AnsichtModell modell;
    if (!modell.lade(eingang(int(state.range(0))))) {
        state.SkipWithError("Rechnung nicht lesbar");
        return;
    }
    QTemporaryDir ordner;
    const QString qml = ordner.filePath(QStringLiteral("fenster.qml"));
    QFile datei(qml);
    if (!datei.open(QIODevice::WriteOnly))
        return;
    datei.write("import QtQuick\nimport Kontorello.Ui\n"
                "Item { width: 900; height: 800\n"
                "  RechnungsAnsicht { modell: ansichtModell; visible: true } }\n");
    datei.close();
    for (auto _ : state) {
        QQuickView fenster;
        ui::richteEngineEin(*fenster.engine());
        fenster.engine()->rootContext()->setContextProperty(QStringLiteral("ansichtModell"),
                                                            &modell);
        fenster.resize(900, 800);
        fenster.setSource(QUrl::fromLocalFile(qml));
        fenster.show();
        if (fenster.status() != QQuickView::Ready)
            state.SkipWithError("RechnungsAnsicht lässt sich nicht laden");
        benchmark::DoNotOptimize(fenster.grabWindow());
    }
}

// The readable PDF of all lines.
void ansichtAlsPdf(benchmark::State &state) {
    ui::AnsichtModell modell;
    if (!modell.lade(eingang(int(state.range(0))))) {
        state.SkipWithError("Rechnung nicht lesbar");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(beleg::baueLesefassungPdf(*modell.fassung()).constData());
}

// The readable PDF straight from the XML, as a package carries it beside the original:
// reading, composing and the PDF together.
void lesefassungAusXml(benchmark::State &state) {
    const QByteArray xml = empfangen(int(state.range(0)));
    qint64 groesse = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf =
            beleg::eingangLesefassung(xml, QStringLiteral("gross.xml"));
        if (!pdf)
            state.SkipWithError("Rechnung nicht lesbar");
        groesse = pdf ? pdf->size() : 0;
    }
    state.counters["bytes"] = double(groesse);
}

} // namespace

BENCHMARK(beschreibungSetzen)->Apply(groessen)->Unit(benchmark::kMillisecond);
BENCHMARK(seiteMitBeschreibung)->Apply(groessen)->Unit(benchmark::kMillisecond);
BENCHMARK(ansichtLaden)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ansichtAusAblage)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(eingangPruefen)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(rechnungLesen)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ansichtZeigen)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ansichtAlsPdf)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(lesefassungAusXml)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Search on the invoices page: one keystroke filters the search texts of 10,000 filed invoices
// (number, customer, amount), as the page does while the user types.

#include "rechnungen/rechnungen_modell.h"

#include <benchmark/benchmark.h>

using namespace kontorello;

namespace {

// Makes `anzahl` synthetic filed invoices. i % 6 picks both the year and the customer, i % 97 adds
// a numeric suffix, and month and day cycle independently. For example, i = 10 gives number
// "RE-2024-0010", customer "Fischer IT 10", date 11.11.2024 and brutto 1000 + 79190 = 80190.
QList<domain::AbgelegteRechnung> archiv(int anzahl) {
    static const char *kunden[] = {"Müller GmbH",  "Schmidt & Partner", "Bäckerei Korn",
                                   "Weber Bau KG", "Fischer IT",        "Meyer Logistik"};
    QList<domain::AbgelegteRechnung> liste;
    for (int i = 0; i < anzahl; ++i) {
        domain::AbgelegteRechnung r;
        r.nummer = QStringLiteral("RE-%1-%2").arg(2020 + i % 6).arg(i, 4, 10, QLatin1Char('0'));
        r.datum = QDate(2020 + i % 6, 1 + i % 12, 1 + i % 28);
        r.kunde = QString::fromUtf8(kunden[i % 6]) + QStringLiteral(" %1").arg(i % 97);
        // Keeps brutto between 1000 and 5000999 and spreads the values so the amounts in the
        // search texts vary.
        r.brutto = 1000 + (i * 7919) % 5000000;
        liste.append(r);
    }
    return liste;
}

// Each keystroke of "müller 4" narrows the same 10,000 texts once.
void BM_TippenInDerSuche(benchmark::State &state) {
    // The search texts are built once before the loop, so only the filtering per keystroke is
    // timed.
    const auto liste = archiv(static_cast<int>(state.range(0)));
    QList<QString> texte;
    for (const auto &r : liste)
        texte.append(ui::rechnungstexte::suchtext(r));
    const QString eingabe = QStringLiteral("müller 4");
    qsizetype treffer = 0;
    for (auto _ : state) {
        // Replays typing: each prefix "m", "mü", … "müller 4" is normalised with suchbegriff and
        // tested with contains against every text. That makes 8 full passes over the 10,000 texts
        // per iteration.
        for (qsizetype n = 1; n <= eingabe.size(); ++n) {
            const QString q = ui::rechnungstexte::suchbegriff(eingabe.left(n));
            treffer = 0;
            for (const QString &t : texte)
                treffer += t.contains(q) ? 1 : 0;
        }
        benchmark::DoNotOptimize(treffer);
    }
    // The counter value 8 (keystrokes) is multiplied by the iterations and divided by the elapsed
    // time. kInvert turns that rate into the time per keystroke.
    state.counters["je_taste"] = benchmark::Counter(static_cast<double>(eingabe.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_TippenInDerSuche)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

// Needs no QGuiApplication, because only strings are filtered.
BENCHMARK_MAIN();

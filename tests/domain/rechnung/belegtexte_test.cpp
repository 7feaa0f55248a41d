/*
 * Tests the localized text helpers used on printed documents. They cover keyed phrase lookup with
 * placeholder filling and an optional German second half, number formatting of thousandths per
 * language, unit words with plural rules, and combined quantity columns. The discount sentence,
 * country names and the language list are covered too. Each data table pairs inputs with the exact
 * expected string, so a change in wording, separator or spacing in any language fails a row.
 * Languages travel through the tables as int and are cast back to Belegsprache::Wert in each test.
 */
#include "domain/rechnung/belegtexte.h"
#include "domain/rechnung/belegtexte_laender.h"

#include <QTest>

#include <limits>

using namespace kontorello::domain;

class BelegtexteTest : public QObject {
    Q_OBJECT

private slots:
    void texte_data() {
        QTest::addColumn<QString>("schluessel");
        QTest::addColumn<int>("sprache");
        QTest::addColumn<Belegwerte>("werte");
        QTest::addColumn<QString>("einsprachig");
        QTest::addColumn<QString>("zweisprachig");
        // An empty value set, for phrases without placeholders.
        const Belegwerte keine;
        // The bilingual form appends " / " and the German text after the chosen language.
        QTest::newRow("faellig fr")
            << "kopf.faellig" << int(Belegsprache::fr) << keine << "Échéance"
            << "Échéance / Fällig am";
        // When the chosen language's text equals the German one, the bilingual form prints it once
        // instead of "Netto / Netto".
        QTest::newRow("netto it gleich")
            << "kopf.netto" << int(Belegsprache::it) << keine << "Netto"
            << "Netto";
        QTest::newRow("kontakt pl gleich")
            << "fuss.kontakt" << int(Belegsprache::pl) << keine << "Kontakt"
            << "Kontakt";
        // For German itself the bilingual form is not doubled.
        QTest::newRow("deutsch einmal")
            << "titel.rechnung" << int(Belegsprache::de) << keine << "RECHNUNG"
            << "RECHNUNG";
        QTest::newRow("polnische Zeichen")
            << "titel.gutschrift" << int(Belegsprache::pl) << keine << "FAKTURA KORYGUJĄCA"
            << "FAKTURA KORYGUJĄCA / GUTSCHRIFT";
        // The {tage} placeholder is filled with the same value in both halves.
        QTest::newRow("ziel en")
            << "zahlung.ziel" << int(Belegsprache::en) << Belegwerte{{"tage", "14"}}
            << "Payable within 14 days of the invoice date."
            << "Payable within 14 days of the invoice date. / Zahlbar innerhalb von 14 Tagen ab "
               "Rechnungsdatum.";
        // Values without a matching placeholder, such as tage here, are ignored.
        QTest::newRow("gueltig bis nl") << "angebot.gueltigBis" << int(Belegsprache::nl)
                                        << Belegwerte{{"datum", "31.03.2025"}, {"tage", "x"}}
                                        << "Deze offerte is geldig tot 31.03.2025."
                                        << "Deze offerte is geldig tot 31.03.2025. / Dieses "
                                           "Angebot gilt bis zum 31.03.2025.";
        // Values apply in the given order, so a value may itself bring a later placeholder.
        QTest::newRow("Reihenfolge der Werte")
            << "zahlung.ziel" << int(Belegsprache::de)
            << Belegwerte{{"tage", "{zahl}"}, {"zahl", "30"}}
            << "Zahlbar innerhalb von 30 Tagen ab Rechnungsdatum."
            << "Zahlbar innerhalb von 30 Tagen ab Rechnungsdatum.";
        // An unknown key comes back as the key itself in both forms.
        QTest::newRow("fehlender Schluessel")
            << "kopf.gibtsnicht" << int(Belegsprache::fr) << Belegwerte{{"gibtsnicht", "x"}}
            << "kopf.gibtsnicht"
            << "kopf.gibtsnicht";
        // Even a key that looks like a placeholder is returned as is, so values only fill texts
        // that were found.
        QTest::newRow("fehlender Schluessel mit Klammern")
            << "{tage}" << int(Belegsprache::en) << Belegwerte{{"tage", "14"}} << "{tage}"
            << "{tage}";
    }
    void texte() {
        QFETCH(QString, schluessel);
        QFETCH(int, sprache);
        QFETCH(Belegwerte, werte);
        QFETCH(QString, einsprachig);
        QFETCH(QString, zweisprachig);
        const auto s = static_cast<Belegsprache::Wert>(sprache);
        // belegtext gives the chosen language only; belegtextZweisprachig adds the German text
        // where it differs.
        QCOMPARE(belegtext(schluessel, s, werte), einsprachig);
        QCOMPARE(belegtextZweisprachig(schluessel, s, werte), zweisprachig);
    }

    // Quantities as each language writes numbers; thousandths without trailing zeros.
    void mengen_data() {
        // Quantities are integers in thousandths, so 1500 means one and a half.
        QTest::addColumn<qint64>("tausendstel");
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("text");
        const QString nbsp(QChar(0x00A0));
        QTest::newRow("de Bruch") << qint64(1500) << int(Belegsprache::de) << "1,5";
        QTest::newRow("de unter eins") << qint64(125) << int(Belegsprache::de) << "0,125";
        // 12345678 thousandths is 12345.678: the integer part is grouped in threes with the
        // language's separator, and the fraction keeps only its significant digits.
        QTest::newRow("de gruppiert") << qint64(12345678) << int(Belegsprache::de) << "12.345,678";
        QTest::newRow("de ganz") << qint64(2000) << int(Belegsprache::de) << "2";
        QTest::newRow("de null") << qint64(0) << int(Belegsprache::de) << "0";
        QTest::newRow("de negativ") << qint64(-1234500) << int(Belegsprache::de) << "-1.234,5";
        // 999999 is 999.999; with only three integer digits no group separator appears.
        QTest::newRow("de drei Stellen ohne Gruppe")
            << qint64(999999) << int(Belegsprache::de) << "999,999";
        QTest::newRow("en Bruch") << qint64(1500) << int(Belegsprache::en) << "1.5";
        QTest::newRow("en gruppiert") << qint64(12345678) << int(Belegsprache::en) << "12,345.678";
        // French and Polish group with a non-breaking space, so the number cannot be split across
        // lines.
        QTest::newRow("fr gruppiert")
            << qint64(12345678) << int(Belegsprache::fr) << "12" + nbsp + "345,678";
        QTest::newRow("pl Millionen")
            << qint64(1234567000) << int(Belegsprache::pl) << "1" + nbsp + "234" + nbsp + "567";
        QTest::newRow("it") << qint64(12345678) << int(Belegsprache::it) << "12.345,678";
        // The smallest qint64 has no positive counterpart in the same type; this row checks that
        // sign and digits still come out right for -9223372036854775808 thousandths.
        QTest::newRow("kleinste Menge") << std::numeric_limits<qint64>::min()
                                        << int(Belegsprache::de) << "-9.223.372.036.854.775,808";
    }
    void mengen() {
        QFETCH(qint64, tausendstel);
        QFETCH(int, sprache);
        QFETCH(QString, text);
        QCOMPARE(mengeText(tausendstel, static_cast<Belegsprache::Wert>(sprache)), text);
    }

    // Unit words follow the language and, where it has them, its plural forms.
    void einheiten_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("tausendstel");
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("text");
        // German uses the singular only for exactly one: 1000 gives Stunde, while 500 and 12000
        // both give Stunden.
        QTest::newRow("de eine Stunde")
            << "HUR" << qint64(1000) << int(Belegsprache::de) << "Stunde";
        QTest::newRow("de Stunden") << "HUR" << qint64(12000) << int(Belegsprache::de) << "Stunden";
        QTest::newRow("de halbe Stunde")
            << "HUR" << qint64(500) << int(Belegsprache::de) << "Stunden";
        QTest::newRow("de Tage") << "DAY" << qint64(2000) << int(Belegsprache::de) << "Tage";
        QTest::newRow("de Stück") << "C62" << qint64(3000) << int(Belegsprache::de) << "Stück";
        // The sign does not count for the plural, so -1000 still takes the singular.
        QTest::newRow("de Gutschrift eine Stunde")
            << "HUR" << qint64(-1000) << int(Belegsprache::de) << "Stunde";
        // Some units print a symbol that does not change with the number, as t for TNE here and m²
        // for MTK below.
        QTest::newRow("de Tonnen") << "TNE" << qint64(3500) << int(Belegsprache::de) << "t";
        QTest::newRow("de pauschal") << "LS" << qint64(1000) << int(Belegsprache::de) << "pauschal";
        QTest::newRow("en pauschal") << "LS" << qint64(1000) << int(Belegsprache::en) << "lump sum";
        QTest::newRow("en eins") << "C62" << qint64(1000) << int(Belegsprache::en) << "piece";
        QTest::newRow("en mehrere") << "HUR" << qint64(3000) << int(Belegsprache::en) << "hours";
        QTest::newRow("en Bruch") << "HUR" << qint64(1500) << int(Belegsprache::en) << "hours";
        QTest::newRow("en negativ eins")
            << "DAY" << qint64(-1000) << int(Belegsprache::en) << "day";
        // French keeps the singular below two, so 1500 reads heure and 2000 reads heures.
        QTest::newRow("fr unter zwei") << "HUR" << qint64(1500) << int(Belegsprache::fr) << "heure";
        QTest::newRow("fr zwei") << "HUR" << qint64(2000) << int(Belegsprache::fr) << "heures";
        QTest::newRow("it") << "DAY" << qint64(5000) << int(Belegsprache::it) << "giorni";
        QTest::newRow("es") << "C62" << qint64(2000) << int(Belegsprache::es) << "unidades";
        // Dutch uses uur here for three hours, the same word as for one.
        QTest::newRow("nl Stunden ohne Plural")
            << "HUR" << qint64(3000) << int(Belegsprache::nl) << "uur";
        // Polish has three forms in these rows: dzień for one, dni for five and dnia for the
        // fraction 1.5.
        QTest::newRow("pl ein Tag") << "DAY" << qint64(1000) << int(Belegsprache::pl) << "dzień";
        QTest::newRow("pl Tage") << "DAY" << qint64(5000) << int(Belegsprache::pl) << "dni";
        QTest::newRow("pl halber Tag") << "DAY" << qint64(1500) << int(Belegsprache::pl) << "dnia";
        QTest::newRow("pl Stück") << "C62" << qint64(7000) << int(Belegsprache::pl) << "szt.";
        QTest::newRow("Zeichen bleibt") << "MTK" << qint64(2000) << int(Belegsprache::en) << "m²";
        // An unknown code falls back to the code itself.
        QTest::newRow("unbekannt") << "XPP" << qint64(2000) << int(Belegsprache::fr) << "XPP";
    }
    void einheiten() {
        QFETCH(QString, code);
        QFETCH(qint64, tausendstel);
        QFETCH(int, sprache);
        QFETCH(QString, text);
        QCOMPARE(einheitText(code, tausendstel, static_cast<Belegsprache::Wert>(sprache)), text);
    }

    // What a line's quantity column reads; a flat fee of one is just "pauschal".
    void mengeMitEinheit_data() {
        QTest::addColumn<qint64>("tausendstel");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("text");
        // The quantity is formatted as mengeText does and joined by a space to the unit word,
        // which takes its plural from the same quantity.
        QTest::newRow("12 Stunden")
            << qint64(12000) << "HUR" << int(Belegsprache::de) << "12 Stunden";
        QTest::newRow("1 Stunde") << qint64(1000) << "HUR" << int(Belegsprache::de) << "1 Stunde";
        QTest::newRow("2,5 Tage") << qint64(2500) << "DAY" << int(Belegsprache::de) << "2,5 Tage";
        // Only exactly one flat fee drops the number; two, or minus one, show it.
        QTest::newRow("pauschal") << qint64(1000) << "LS" << int(Belegsprache::de) << "pauschal";
        QTest::newRow("zwei Pauschalen")
            << qint64(2000) << "LS" << int(Belegsprache::de) << "2 pauschal";
        QTest::newRow("Storno pauschal")
            << qint64(-1000) << "LS" << int(Belegsprache::de) << "-1 pauschal";
        QTest::newRow("en") << qint64(3000) << "C62" << int(Belegsprache::en) << "3 pieces";
    }
    void mengeMitEinheit() {
        QFETCH(qint64, tausendstel);
        QFETCH(QString, code);
        QFETCH(int, sprache);
        QFETCH(QString, text);
        QCOMPARE(kontorello::domain::mengeMitEinheit(tausendstel, code,
                                                     static_cast<Belegsprache::Wert>(sprache)),
                 text);
    }

    // The discount offer names rate, amount and what is left to pay, as the language writes
    // money; the discount is rounded half away from zero.
    void skonto_data() {
        QTest::addColumn<int>("bp");
        QTest::addColumn<bool>("mitDatum");
        QTest::addColumn<qint64>("basis");
        QTest::addColumn<QString>("waehrung");
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("text");
        // 200 basis points is 2 %: 2 % of 142800 cents is 2856, printed 28,56 €, leaving 139944,
        // printed 1.399,44 €.
        QTest::newRow("deutsch") << 200 << true << qint64(142800) << "EUR" << int(Belegsprache::de)
                                 << "Bei Zahlung bis zum 25.12.2026 2 % Skonto (28,56 €), zu "
                                    "zahlen 1.399,44 €.";
        // The same sums in English put the euro sign first and use comma grouping with a decimal
        // point.
        QTest::newRow("englisch")
            << 200 << true << qint64(142800) << "EUR" << int(Belegsprache::en)
            << "If paid by 25.12.2026: 2% early-payment discount (€28.56), amount payable "
               "€1,399.44.";
        // 250 basis points of 1020 cents is 25.5, rounded half away from zero to 26, leaving 994,
        // so 0,26 € and 9,94 €.
        QTest::newRow("halber Cent rundet auf")
            << 250 << true << qint64(1020) << "EUR" << int(Belegsprache::de)
            << "Bei Zahlung bis zum 25.12.2026 2,5 % Skonto (0,26 €), zu zahlen 9,94 €.";
        // French has no sentence of its own here and gets the German sentence and number format.
        QTest::newRow("französisch deutsch")
            << 300 << true << qint64(100000) << "EUR" << int(Belegsprache::fr)
            << "Bei Zahlung bis zum 25.12.2026 3 % Skonto (30,00 €), zu zahlen 970,00 €.";
        // Without a date the sentence names the day count, the 10 passed by the test, instead of a
        // deadline.
        QTest::newRow("ohne Datum")
            << 100 << false << qint64(50000) << "EUR" << int(Belegsprache::de)
            << "Bei Zahlung innerhalb von 10 Tagen 1 % Skonto (5,00 €), zu "
               "zahlen 495,00 €.";
        // Currencies other than EUR print their code: before the amount in English, after it in
        // German.
        QTest::newRow("Dollar") << 200 << true << qint64(142800) << "USD" << int(Belegsprache::en)
                                << "If paid by 25.12.2026: 2% early-payment discount (USD "
                                   "28.56), amount payable USD 1,399.44.";
        QTest::newRow("Franken deutsch")
            << 200 << true << qint64(142800) << "CHF" << int(Belegsprache::de)
            << "Bei Zahlung bis zum 25.12.2026 2 % Skonto (28,56 "
               "CHF), zu zahlen 1.399,44 CHF.";
    }
    void skonto() {
        QFETCH(int, bp);
        QFETCH(bool, mitDatum);
        QFETCH(qint64, basis);
        QFETCH(QString, waehrung);
        QFETCH(int, sprache);
        QFETCH(QString, text);
        const auto datum = mitDatum ? std::optional(QDate(2026, 12, 25)) : std::nullopt;
        QCOMPARE(
            skontoText(bp, datum, 10, basis, waehrung, static_cast<Belegsprache::Wert>(sprache)),
            text);
    }

    // Country lines in the document language; codes are matched exactly, and the list holds
    // each code once, two capitals or the two special codes of the e-invoice code list.
    void laender() {
        // landName falls back to the code for unknown countries, and for French returns the German
        // name.
        QCOMPARE(landName("AT", Belegsprache::de), QString("Österreich"));
        QCOMPARE(landName("AT", Belegsprache::en), QString("Austria"));
        QCOMPARE(landName("AT", Belegsprache::fr), QString("Österreich"));
        QCOMPARE(landName("CH", Belegsprache::de), QString("Schweiz"));
        QCOMPARE(landName("ZZ", Belegsprache::de), QString("ZZ"));
        // Lookup is exact: lower case, three letters, a full name, an empty code and a leading
        // space all fail.
        for (const char *falsch : {"at", "AUT", "Österreich", "", " AT"})
            QVERIFY2(!landAusCode(falsch), falsch);
        // Collects codes in list order to check uniqueness, length and that both names are filled.
        QStringList codes;
        for (const Land &l : kontorello::domain::laender()) {
            QVERIFY2(!codes.contains(l.code), qPrintable(l.code));
            QVERIFY2(l.code.size() == 2 && !l.deutsch.isEmpty() && !l.englisch.isEmpty(),
                     qPrintable(l.code));
            codes << l.code;
        }
        // The count pins the list size, so adding or dropping a country must update it.
        QCOMPARE(codes.size(), 251);
        QVERIFY(codes.contains("XI") && codes.contains("1A") && codes.contains("DE"));
        // Ordered by the German name: Ägypten before Albanien, Österreich after Oman.
        QVERIFY(codes.indexOf("EG") < codes.indexOf("AL"));
        QVERIFY(codes.indexOf("OM") < codes.indexOf("AT"));
    }

    // The closing notes are whole sentences in every language, none of them German elsewhere.
    void schlussnotizen() {
        // Each note must differ from its key, showing it was found, and end with a period. Outside
        // German it must differ from the German text, and it must be unique among all languages.
        for (const char *schluessel : {"fuss.maschinenlesbar", "fuss.angebot"}) {
            const QString deutsch = belegtext(schluessel, Belegsprache::de);
            QStringList texte;
            for (const Belegsprache s : Belegsprache::alle()) {
                const QString t = belegtext(schluessel, s);
                QVERIFY2(t != schluessel && t.endsWith(u'.'), qPrintable(t));
                QVERIFY2(s == Belegsprache::de || t != deutsch, qPrintable(s.code()));
                QVERIFY(!texte.contains(t));
                texte << t;
            }
        }
        QCOMPARE(belegtext("fuss.maschinenlesbar", Belegsprache::de),
                 QString("Enthält eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, EN 16931)."));
        QCOMPARE(belegtextZweisprachig("fuss.maschinenlesbar", Belegsprache::en),
                 QString("Contains a machine-readable electronic invoice (ZUGFeRD/Factur-X, EN "
                         "16931). / Enthält eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, "
                         "EN 16931)."));
    }

    void spracheAusCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("sprache");
        QTest::newRow("en") << "en" << int(Belegsprache::en);
        QTest::newRow("pl") << "pl" << int(Belegsprache::pl);
        // Codes match case-sensitively; an upper-case, unknown or empty code falls back to German.
        QTest::newRow("gross geschrieben") << "EN" << int(Belegsprache::de);
        QTest::newRow("unbekannt") << "da" << int(Belegsprache::de);
        QTest::newRow("keiner") << QString() << int(Belegsprache::de);
    }
    void spracheAusCode() {
        QFETCH(QString, code);
        QFETCH(int, sprache);
        // aus returns a Belegsprache; going through Wert to int compares the plain enum values.
        QCOMPARE(int(Belegsprache::Wert(Belegsprache::aus(code))), sprache);
    }

    void sprachlisteInTabellenreihenfolge() {
        QStringList codes, namen;
        for (const Belegsprache s : Belegsprache::alle()) {
            codes << s.code();
            namen << s.bezeichnung();
            // aus must invert code for every language in alle().
            QCOMPARE(Belegsprache::aus(s.code()), s);
        }
        // alle() yields the languages in this fixed order, each with its name in its own language.
        QCOMPARE(codes, (QStringList{"de", "en", "fr", "it", "es", "nl", "pl"}));
        QCOMPARE(namen, (QStringList{"Deutsch", "English", "Français", "Italiano", "Español",
                                     "Nederlands", "Polski"}));
    }
};

QTEST_GUILESS_MAIN(BelegtexteTest)
#include "belegtexte_test.moc"

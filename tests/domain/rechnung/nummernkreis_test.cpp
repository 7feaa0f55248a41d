/*
 * Data-driven Qt tests for the invoice number format and its per-year counter. Each `*_data` slot
 * fills a table that the slot of the same name reads row by row with QFETCH. The format side
 * covers building numbers from the `%jahr%`, `%nr%` and `%kunde%` placeholders, validation
 * messages, the matching regular expression with its capture groups, JSON round trips, and
 * equality with hashing. The counter side checks that `naechste` advances only the requested year,
 * that `vorschau` only reads, and that `setzeStand` never lowers a year's count.
 */
#include "domain/rechnung/nummernkreis.h"

#include <QTest>

using namespace kontorello::domain;

class NummernkreisTest : public QObject {
    Q_OBJECT

private slots:
    // In the `kuerzel` column, `ohne` is an empty optional: the customer code is absent, so
    // `bilde` falls back to the substitute code given when the format is built in `bilde()`.
    void bilde_data() {
        QTest::addColumn<QString>("muster");
        QTest::addColumn<int>("stellen");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<qint64>("nr");
        QTest::addColumn<std::optional<QString>>("kuerzel");
        QTest::addColumn<QString>("nummer");
        const std::optional<QString> ohne;
        // `%nr%` is zero-padded to `stellen` digits, so 1 with 4 digits becomes 0001.
        QTest::newRow("erste") << "RE-%jahr%-%nr%" << 4 << 2025 << qint64(1) << ohne
                               << "RE-2025-0001";
        // The padding is a minimum width, not a cut: 10000 with 4 digits stays 10000.
        QTest::newRow("zehntausendste")
            << "RE-%jahr%-%nr%" << 4 << 2025 << qint64(10000) << ohne << "RE-2025-10000";
        // The year is padded to four digits whatever `stellen` is, so 999 becomes 0999, while 7
        // with 2 digits becomes 07.
        QTest::newRow("Jahr aufgefuellt")
            << "%jahr%/%nr%" << 2 << 999 << qint64(7) << ohne << "0999/07";
        // Cleaning "Müller & Co" drops the ü, the spaces and the &, which leaves "MllerCo". That
        // is cut to six characters, "MllerC", and 5 with 3 digits gives 005.
        QTest::newRow("Kuerzel gesaeubert und gekuerzt")
            << "%jahr%-%kunde%-%nr%" << 3 << 2025 << qint64(5)
            << std::optional<QString>("Müller & Co") << "2025-MllerC-005";
        QTest::newRow("Kuerzel behaelt Schreibweise")
            << "%kunde%.%jahr%.%nr%" << 1 << 2025 << qint64(12) << std::optional<QString>("ab1")
            << "ab1.2025.12";
        QTest::newRow("ohne Kuerzel")
            << "%jahr%%kunde%-%nr%" << 4 << 2025 << qint64(1) << ohne << "2025AR-0001";
        // "&-ä " keeps no character after cleaning, so the substitute "AR" is used just as for an
        // absent code.
        QTest::newRow("Kuerzel nur Zeichen") << "%jahr%-%kunde%-%nr%" << 4 << 2025 << qint64(1)
                                             << std::optional<QString>("&-ä ") << "2025-AR-0001";
        // Every occurrence of a placeholder is replaced, not only the first.
        QTest::newRow("mehrfach") << "%jahr%-%nr%-%jahr%" << 4 << 2025 << qint64(3) << ohne
                                  << "2025-0003-2025";
    }
    void bilde() {
        QFETCH(QString, muster);
        QFETCH(int, stellen);
        QFETCH(int, jahr);
        QFETCH(qint64, nr);
        QFETCH(std::optional<QString>, kuerzel);
        QFETCH(QString, nummer);
        // "AR" is the substitute code that the `ohne` rows and the fully cleaned code row expect
        // to see.
        const Nummernformat f{muster, stellen, "AR"};
        QCOMPARE(f.bilde(jahr, nr, kuerzel), nummer);
    }

    // Only one message comes back per format. The row with neither `%jahr%` nor `%nr%`, zero
    // digits and an empty substitute reports only the missing `%jahr%`, so that check runs before
    // the others.
    void fehler_data() {
        QTest::addColumn<QString>("muster");
        QTest::addColumn<int>("stellen");
        QTest::addColumn<QString>("ersatz");
        QTest::addColumn<QString>("meldung"); // empty: valid
        QTest::newRow("Vorgabe") << "RE-%jahr%-%nr%" << 4 << "AR"
                                 << "";
        // `%kunde%` straight after `%jahr%` is accepted; only `%kunde%` touching `%nr%` is
        // rejected, in either order (see "Kunde vor Nr" and "Nr vor Kunde").
        QTest::newRow("Kunde direkt nach Jahr") << "%jahr%%kunde%-%nr%" << 4 << "AR"
                                                << "";
        QTest::newRow("Punkt und Unterstrich") << "R.E_%jahr%-%nr%" << 9 << "AR"
                                               << "";
        // The substitute code is checked only when the pattern uses `%kunde%`, so an empty one
        // passes here.
        QTest::newRow("ohne Kunde braucht kein Ersatz") << "%jahr%-%nr%" << 1 << ""
                                                        << "";
        QTest::newRow("ohne Jahr, ohne Nr") << "%kunde%" << 0 << ""
                                            << "Das Muster braucht %jahr%.";
        QTest::newRow("ohne Nr") << "RE-%jahr%" << 4 << "AR"
                                 << "Das Muster braucht %nr%.";
        // `stellen` must lie in 1..9; both 0 and 10 fall outside.
        QTest::newRow("null Stellen") << "RE-%jahr%-%nr%" << 0 << "AR"
                                      << "Stellen müssen zwischen 1 und 9 liegen.";
        QTest::newRow("zehn Stellen") << "RE-%jahr%-%nr%" << 10 << "AR"
                                      << "Stellen müssen zwischen 1 und 9 liegen.";
        QTest::newRow("Blank") << "RE %jahr%-%nr%" << 4 << "AR"
                               << "Erlaubt sind Buchstaben, Ziffern, Bindestrich, Punkt und "
                                  "Unterstrich.";
        QTest::newRow("Schraegstrich") << "%jahr%/%nr%" << 4 << "AR"
                                       << "Erlaubt sind Buchstaben, Ziffern, Bindestrich, Punkt "
                                          "und Unterstrich.";
        // "Ä" is rejected, so the letters allowed in the literal text do not include umlauts.
        QTest::newRow("Umlaut") << "RÄ-%jahr%-%nr%" << 4 << "AR"
                                << "Erlaubt sind Buchstaben, Ziffern, Bindestrich, Punkt und "
                                   "Unterstrich.";
        QTest::newRow("Kunde vor Nr") << "%jahr%-%kunde%%nr%" << 4 << "AR"
                                      << "Zwischen %kunde% und %nr% gehört ein Trennzeichen.";
        QTest::newRow("Nr vor Kunde") << "%jahr%-%nr%%kunde%" << 4 << "AR"
                                      << "Zwischen %kunde% und %nr% gehört ein Trennzeichen.";
        // With `%kunde%` in the pattern, the substitute needs 1 to 6 characters, letters or digits
        // only: "", "ABCDEFG" and "A-B" each fail.
        QTest::newRow("Ersatz leer") << "%jahr%-%kunde%-%nr%" << 4 << ""
                                     << "Das Ersatzkürzel braucht 1 bis 6 Buchstaben oder Ziffern.";
        QTest::newRow("Ersatz zu lang")
            << "%jahr%-%kunde%-%nr%" << 4 << "ABCDEFG"
            << "Das Ersatzkürzel braucht 1 bis 6 Buchstaben oder Ziffern.";
        QTest::newRow("Ersatz mit Zeichen")
            << "%jahr%-%kunde%-%nr%" << 4 << "A-B"
            << "Das Ersatzkürzel braucht 1 bis 6 Buchstaben oder Ziffern.";
        // Every number names a file: no hidden files, no device names Windows reserves.
        QTest::newRow("Punkt am Anfang") << ".%jahr%-%nr%" << 4 << "AR"
                                         << "Ein Punkt am Anfang ergäbe versteckte Dateien.";
        // With 1 digit, the first number is COM0.2026, and the part before the dot is a reserved
        // device name.
        QTest::newRow("Gerätename vor dem Punkt")
            << "COM%nr%.%jahr%" << 1 << "AR"
            << "Mit diesem Muster entstünden Nummern wie COM0.2026, die unter Windows kein "
               "Dateiname sein dürfen.";
        // The message shows a sample number built with CON in place of the customer code, because
        // a customer code could produce that name.
        QTest::newRow("Kundenkürzel als Gerätename")
            << "%kunde%.%jahr%-%nr%" << 4 << "AR"
            << "Mit diesem Muster entstünden Nummern wie CON.2026-0000, die unter Windows kein "
               "Dateiname sein dürfen.";
        // With no dot following, COM0-2026 is not a device name, so this pattern passes.
        QTest::newRow("Gerätename mitten im Namen ist frei") << "COM%nr%-%jahr%" << 1 << "AR"
                                                             << "";
        // A dot is refused only at the start of the pattern, not at its end.
        QTest::newRow("Punkt am Ende ist frei") << "RE.%jahr%.%nr%." << 4 << "AR"
                                                << "";
        // The 14-character default pattern plus 90 x's gives 104 characters, over the limit of
        // 100.
        QTest::newRow("zu lang") << "RE-%jahr%-%nr%" + QString(90, u'x') << 4 << "AR"
                                 << "Das Muster darf höchstens 100 Zeichen lang sein.";
    }
    void fehler() {
        QFETCH(QString, muster);
        QFETCH(int, stellen);
        QFETCH(QString, ersatz);
        QFETCH(QString, meldung);
        const Nummernformat f{muster, stellen, ersatz};
        // `fehler()` yields an optional message; `value_or` turns "no fault" into the empty string
        // that marks valid rows, and `istGueltig` must agree with it.
        QCOMPARE(f.fehler().value_or(QString()), meldung);
        QCOMPARE(f.istGueltig(), meldung.isEmpty());
    }

    // These rows show the expression is anchored at both ends, case-sensitive, takes exactly
    // `stellen` digits for `%nr%` (both 42 and 10000 fail with 4 digits), treats dots literally,
    // and accepts 1 to 6 ASCII letters or digits for `%kunde%`.
    void erkennung_data() {
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<bool>("erkannt");
        QTest::newRow("passt") << "RE-%jahr%-%nr%"
                               << "RE-2025-0042" << true;
        QTest::newRow("zu kurz") << "RE-%jahr%-%nr%"
                                 << "RE-2025-42" << false;
        QTest::newRow("Gross-/Kleinschreibung") << "RE-%jahr%-%nr%"
                                                << "re-2025-0042" << false;
        QTest::newRow("entwachsen") << "RE-%jahr%-%nr%"
                                    << "RE-2025-10000" << false;
        QTest::newRow("Zusatz hinten") << "RE-%jahr%-%nr%"
                                       << "RE-2025-0042x" << false;
        QTest::newRow("Punkt ist woertlich") << "RE.%jahr%.%nr%"
                                             << "REx2025x0042" << false;
        QTest::newRow("Punkt passt") << "RE.%jahr%.%nr%"
                                     << "RE.2025.0042" << true;
        QTest::newRow("Kuerzel") << "%jahr%-%kunde%-%nr%"
                                 << "2025-MllerC-0001" << true;
        QTest::newRow("Kuerzel zu lang") << "%jahr%-%kunde%-%nr%"
                                         << "2025-ABCDEFG-0001" << false;
        QTest::newRow("Kuerzel mit Umlaut") << "%jahr%-%kunde%-%nr%"
                                            << "2025-Mü-0001" << false;
    }
    void erkennung() {
        QFETCH(QString, muster);
        QFETCH(QString, nummer);
        QFETCH(bool, erkannt);
        // Every pattern here is built with 4 digits; `isValid` is checked first so a broken
        // expression reports its own error rather than a mismatch.
        const QRegularExpression ausdruck = Nummernformat{muster, 4, "AR"}.erkennung();
        QVERIFY2(ausdruck.isValid(), qPrintable(ausdruck.errorString()));
        QCOMPARE(ausdruck.match(nummer).hasMatch(), erkannt);
    }

    // The archive reads year and running number back out of filed numbers through gruppe().
    void gruppenLesenDieTeileZurueck() {
        // `gruppe` gives the 1-based capture group of a placeholder in pattern order. It gives 0
        // when the placeholder is absent, as the default pattern shows for `%kunde%`.
        const Nummernformat f{"%kunde%-%jahr%-%nr%", 3, "AR"};
        QCOMPARE(f.gruppe(Platzhalter::kunde), 1);
        QCOMPARE(f.gruppe(Platzhalter::jahr), 2);
        QCOMPARE(f.gruppe(Platzhalter::nr), 3);
        const auto treffer = f.erkennung().match(f.bilde(2024, 57, QStringLiteral("KD7")));
        QVERIFY(treffer.hasMatch());
        QCOMPARE(treffer.captured(f.gruppe(Platzhalter::kunde)), QStringLiteral("KD7"));
        QCOMPARE(treffer.captured(f.gruppe(Platzhalter::jahr)), QStringLiteral("2024"));
        // The captured number keeps its padding: 57 with 3 digits reads back as "057".
        QCOMPARE(treffer.captured(f.gruppe(Platzhalter::nr)), QStringLiteral("057"));
        QCOMPARE(Nummernformat().gruppe(Platzhalter::kunde), 0);
        QCOMPARE(Nummernformat().gruppe(Platzhalter::nr), 2);
    }

    // Counts are kept per year. The customer code only changes the text, `naechste` raises the
    // count of its year alone, and `vorschau` shows the next number without using it up, so it
    // returns 0003 twice.
    void nummernkreisZaehltJeJahr() {
        Nummernkreis kreis(Nummernformat{"%jahr%-%kunde%-%nr%", 4, "AR"});
        QCOMPARE(kreis.vorschau(2025), QStringLiteral("2025-AR-0001"));
        QCOMPARE(kreis.naechste(2025, QStringLiteral("KAG")), QStringLiteral("2025-KAG-0001"));
        QCOMPARE(kreis.naechste(2025), QStringLiteral("2025-AR-0002"));
        QCOMPARE(kreis.naechste(2026), QStringLiteral("2026-AR-0001"));
        QCOMPARE(kreis.vorschau(2025), QStringLiteral("2025-AR-0003"));
        QCOMPARE(kreis.vorschau(2025), QStringLiteral("2025-AR-0003"));
        const QMap<int, qint64> erwartet{{2025, 2}, {2026, 1}};
        QCOMPARE(kreis.stand(), erwartet);
    }

    // A default counter uses the default pattern with 4 digits, as the number RE-2025-0058 shows.
    void standSinktNie() {
        Nummernkreis kreis;
        kreis.setzeStand(2025, 57);
        QCOMPARE(kreis.vorschau(2025), QStringLiteral("RE-2025-0058"));
        // Lowering from 57 to 10 is ignored, so the next number is still 58.
        kreis.setzeStand(2025, 10);
        QCOMPARE(kreis.stand().value(2025), 57);
        QCOMPARE(kreis.naechste(2025), QStringLiteral("RE-2025-0058"));
        // The copy handed out does not reach into the range.
        auto kopie = kreis.stand();
        kopie[2025] = 1;
        QCOMPARE(kreis.stand().value(2025), 58);
    }

    // `alsJson` writes the keys in the order muster, stellen, ersatzKuerzel, and `ausJson`
    // reverses it exactly.
    void json() {
        const Nummernformat f{"%jahr%-%kunde%-%nr%", 5, "XY"};
        QCOMPARE(
            QString::fromStdString(f.alsJson().dump()),
            QStringLiteral(R"({"muster":"%jahr%-%kunde%-%nr%","stellen":5,"ersatzKuerzel":"XY"})"));
        QCOMPARE(Nummernformat::ausJson(f.alsJson()), f);
        QCOMPARE(Nummernformat::ausJson(Json::object()), Nummernformat());
        // Missing keys take the default format's values.
        const Nummernformat teil = Nummernformat::ausJson(Json{{"stellen", 6}});
        QCOMPARE(teil.stellen, 6);
        QCOMPARE(teil.muster, QStringLiteral("RE-%jahr%-%nr%"));
        // A wrong value type or a non-object input throws `SpeicherFehler` rather than falling
        // back to defaults.
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Nummernformat::ausJson(Json{{"stellen", "4"}}));
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Nummernformat::ausJson(Json::array()));
    }

    // Each of the three fields takes part in equality, and equal formats hash equally.
    void gleichheitUndHash() {
        const Nummernformat a;
        QCOMPARE(qHash(a), qHash(Nummernformat()));
        QVERIFY(a != (Nummernformat{"RE-%jahr%-%nr%", 5, "AR"}));
        QVERIFY(a != (Nummernformat{"RE-%jahr%-%nr%", 4, "XY"}));
        QVERIFY(a != (Nummernformat{"%jahr%-%nr%", 4, "AR"}));
    }
};

// The tests run without a GUI application; the `.moc` include is needed because the `Q_OBJECT`
// class is declared in this source file.
QTEST_GUILESS_MAIN(NummernkreisTest)
#include "nummernkreis_test.moc"

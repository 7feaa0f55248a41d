/*
 * Checks how betragText turns an optional amount in cents and a currency code into display text.
 * The text is German style: a dot for thousands and a comma before the cents. The euro is the
 * default currency.
 */
#include "domain/basis/format.h"

#include <QTest>
#include <limits>

using namespace kontorello::domain;

class FormatTest : public QObject {
    Q_OBJECT
private slots:
    // One amount reads one way on every screen: the euro as "€", other currencies by code.
    void betragText_data() {
        QTest::addColumn<qint64>("cent");
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<QString>("waehrung");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Euro mit Tausenderpunkt") << qint64(151130) << true << "EUR"
                                                 << "1.511,30 €";
        // The currency code is trimmed and compared regardless of case. Five cents print with a
        // leading zero as 0,05.
        QTest::newRow("Euro klein geschrieben, mit Blank") << qint64(5) << true << " eur "
                                                           << "0,05 €";
        QTest::newRow("negativ") << qint64(-119000) << true << "EUR"
                                 << "-1.190,00 €";
        QTest::newRow("Dollar behält den Code") << qint64(150000) << true << "USD"
                                                << "1.500,00 USD";
        // An empty currency code gives the plain number with no suffix at all.
        QTest::newRow("Währung unbekannt") << qint64(100) << true << ""
                                           << "1,00";
        // An absent amount prints as an en dash, whatever the currency.
        QTest::newRow("kein Betrag") << qint64(0) << false << "EUR"
                                     << "–";
        // The smallest qint64 has no positive counterpart in that type, yet its full digits must
        // appear after the minus sign.
        QTest::newRow("kleinster Wert") << std::numeric_limits<qint64>::min() << true << "EUR"
                                        << "-92.233.720.368.547.758,08 €";
    }
    void betragText() {
        QFETCH(qint64, cent);
        QFETCH(bool, vorhanden);
        QFETCH(QString, waehrung);
        QFETCH(QString, erwartet);
        // Rows marked absent pass std::nullopt and all others pass the cent value, so one table
        // covers amounts that are there and amounts that are not.
        QCOMPARE(kontorello::domain::betragText(vorhanden ? std::optional(cent) : std::nullopt,
                                                waehrung),
                 erwartet);
    }

    void betragTextOhneWaehrungIstEuro() {
        QCOMPARE(kontorello::domain::betragText(4200), QStringLiteral("42,00 €"));
    }
};

QTEST_GUILESS_MAIN(FormatTest)
#include "format_test.moc"
